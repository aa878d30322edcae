// The ludo registration.
#include "games/ludo/ludo_registration.h"

#include "base/async.h"
#include "games/shell/game_services.h"

namespace kavo::ludo {

void registerLudoGame(GameServices& games, LudoAiServices services)
{
    if (services.clock == nullptr) services.clock = &games.clock;
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { fireAndForget(openLudoAi(context, services), "the ludo game against the computer"); };
    games.hallEntries.add(QStringLiteral("ludo"), std::move(entry));
}

} // namespace kavo::ludo
