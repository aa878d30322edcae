// The reversi registration.
#include "games/reversi/reversi_registration.h"

#include "games/reversi/reversi_ai_page.h"
#include "games/reversi/reversi_online_view.h"
#include "games/reversi/reversi_rules_sheet.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"

namespace kavo::reversi {

void registerReversiGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    games.rulesSheets.add(QStringLiteral("reversi"), [](QWidget* context, GameRulesRequest) { return showReversiRules(context); });
    ReversiAiServices services;
    services.feedback = &games.feedback;
    services.clock = &games.clock;
    services.store = std::move(store);
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openReversiAi(context, services); };
    entry.computerSubtitle = [](QWidget* context) { return gameText(context, QStringLiteral("levels_offline"), {{QStringLiteral("n"), 6}}); };
    games.hallEntries.add(QStringLiteral("reversi"), entry);
    registerReversiOnlineView(games.onlineViews, BoardRoomFrame::Services{services.feedback, services.store, services.clock});
}

} // namespace kavo::reversi
