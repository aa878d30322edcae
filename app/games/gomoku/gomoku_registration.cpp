// The gomoku registration.
#include "games/gomoku/gomoku_registration.h"

#include "games/gomoku/gomoku_ai_page.h"
#include "games/gomoku/gomoku_online_view.h"
#include "games/gomoku/gomoku_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::gomoku {

void registerGomokuGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    // One sheet for both rule sets: it teaches freestyle and the renju restrictions alike.
    games.rulesSheets.add(QStringLiteral("gomoku"), [](QWidget* context, GameRulesRequest) { return showGomokuRules(context); });
    GomokuAiServices services;
    services.feedback = &games.feedback;
    services.clock = &games.clock;
    services.store = std::move(store);
    // Both ids of the family open the same entry; the sheet holds the rule.
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openGomokuAi(context, services); };
    games.hallEntries.add(QStringLiteral("gomoku"), entry);
    games.hallEntries.add(QStringLiteral("renju"), entry);
    // One view for both ids; the room page hands it the rule.
    registerGomokuOnlineView(games.onlineViews, BoardRoomFrame::Services{services.feedback, services.store, services.clock});
}

} // namespace kavo::gomoku
