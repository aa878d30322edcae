// The ludo registration.
#include "games/ludo/ludo_registration.h"

#include "base/async.h"
#include "games/ludo/ludo_settings.h"
#include "games/shell/game_services.h"

namespace kavo::ludo {

void registerLudoGame(GameServices& games, LudoAiServices services)
{
    if (services.clock == nullptr) services.clock = &games.clock;
    if (services.feedback == nullptr) services.feedback = &games.feedback;
    // One switch holder for the process: it reads the preferences once, whichever page opens first.
    if (!services.settings) services.settings = std::make_shared<LudoSettings>(services.store);
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { fireAndForget(openLudoAi(context, services), "the ludo game against the computer"); };
    games.hallEntries.add(QStringLiteral("ludo"), std::move(entry));
}

} // namespace kavo::ludo
