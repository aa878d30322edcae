// The connect four registration.
#include "games/connect4/connect4_registration.h"

#include "games/connect4/connect4_ai_page.h"
#include "games/connect4/connect4_online_view.h"
#include "games/connect4/connect4_rules_sheet.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"

namespace kavo::connect4 {

void registerConnect4Game(GameServices& games, GameAiRecord::StoreOpener store)
{
    games.rulesSheets.add(QStringLiteral("connect_four"), [](QWidget* context, GameRulesRequest) { return showConnect4Rules(context); });
    Connect4AiServices services;
    services.feedback = &games.feedback;
    services.clock = &games.clock;
    services.store = std::move(store);
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openConnect4Ai(context, services); };
    entry.computerSubtitle = [](QWidget* context) { return gameText(context, QStringLiteral("levels_offline"), {{QStringLiteral("n"), 6}}); };
    games.hallEntries.add(QStringLiteral("connect_four"), entry);
    registerConnect4OnlineView(games.onlineViews, BoardRoomFrame::Services{services.feedback, services.store, services.clock});
}

} // namespace kavo::connect4
