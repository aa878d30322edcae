// The gomoku registration.
#include "games/gomoku/gomoku_registration.h"

#include "games/gomoku/gomoku_ai_page.h"
#include "games/gomoku/gomoku_online_view.h"
#include "games/gomoku/gomoku_rules_sheet.h"
#include "games/shell/board_game_registration.h"

namespace kavo::gomoku {

void registerGomokuGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    // One sheet for both rule sets: it teaches freestyle and the renju restrictions alike.
    games.rulesSheets.add(QStringLiteral("gomoku"), [](QWidget* context, GameRulesRequest) { return showGomokuRules(context); });
    const GomokuAiServices services = boardGameServicesOn<GomokuAiServices>(games, std::move(store));
    // Both ids of the family open the same entry; the sheet holds the rule.
    const GameHallEntry entry = boardComputerEntry<GomokuAiServices>(services, openGomokuAi, gomokuAiDescription().levels);
    games.hallEntries.add(QStringLiteral("gomoku"), entry);
    games.hallEntries.add(QStringLiteral("renju"), entry);
    // One view for both ids; the room page hands it the rule.
    registerGomokuOnlineView(games.onlineViews, boardRoomServices(services));
}

} // namespace kavo::gomoku
