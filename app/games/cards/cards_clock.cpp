// The clock a table's countdowns are read at.
#include "games/cards/cards_clock.h"

namespace kavo::cards {

void CardsClockSignal::listen(QObject* listener, std::function<void()> onChange)
{
    connect(this, &CardsClockSignal::changed, listener, std::move(onChange));
}

int CardsClockSignal::listeners() const { return receivers(SIGNAL(changed())); }

} // namespace kavo::cards
