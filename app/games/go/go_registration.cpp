// The go registration.
#include "games/go/go_registration.h"

#include "games/go/go_ai_page.h"
#include "games/go/go_online_view.h"
#include "games/go/go_room_options.h"
#include "games/go/go_rules_sheet.h"
#include "games/go/go_strings.h"
#include "games/shell/board_game_registration.h"

namespace kavo::go {

void registerGoGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    // One sheet for every board size.
    for (const QString& id : {QStringLiteral("go"), QStringLiteral("go_9")})
        games.rulesSheets.add(id, [](QWidget* context, GameRulesRequest) { return showGoRules(context); });
    const GoAiServices services = boardGameServicesOn<GoAiServices>(games, std::move(store));
    // The sheet holds the board size, so every size's id opens the same entry.
    GameHallEntry entry = boardComputerEntry<GoAiServices>(services, openGoAi, goAiDescription().levels);
    // New rooms: the board size as the sheet's variant, the handicap and the own colour beside the clock.
    entry.timeControl = true;
    entry.variantTitle = [](QWidget* context) { return goText(context, QStringLiteral("board_size")); };
    entry.variants = goSizeVariants(nullptr);
    entry.extras = goInviteExtras(nullptr);
    entry.options = [](const Json& answer) { return goInviteOptions(answer); };
    for (const QString& id : {QStringLiteral("go_9"), QStringLiteral("go_13"), QStringLiteral("go_19")}) games.hallEntries.add(id, entry);
    // One view for the three sizes; the room page hands it the size.
    registerGoOnlineView(games.onlineViews, boardRoomServices(services));
}

} // namespace kavo::go
