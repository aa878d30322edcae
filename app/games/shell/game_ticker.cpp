// The time a table's countdowns are read at.
#include "games/shell/game_ticker.h"

namespace kavo {

void GameTickerSignal::listen(QObject* listener, std::function<void()> onChange)
{
    connect(this, &GameTickerSignal::changed, listener, std::move(onChange));
}

int GameTickerSignal::listeners() const { return receivers(SIGNAL(changed())); }

} // namespace kavo
