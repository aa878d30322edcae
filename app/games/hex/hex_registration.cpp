// The hex registration.
#include "games/hex/hex_registration.h"

#include "games/hex/hex_ai_page.h"
#include "games/hex/hex_online_view.h"
#include "games/hex/hex_rules_sheet.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"

namespace kavo::hex {

void registerHexGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    games.rulesSheets.add(QStringLiteral("hex"), [](QWidget* context, GameRulesRequest) { return showHexRules(context); });
    HexAiServices services;
    services.feedback = &games.feedback;
    services.clock = &games.clock;
    services.store = std::move(store);
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openHexAi(context, services); };
    entry.computerSubtitle = [](QWidget* context) { return gameText(context, QStringLiteral("levels_offline"), {{QStringLiteral("n"), 6}}); };
    games.hallEntries.add(QStringLiteral("hex"), entry);
    registerHexOnlineView(games.onlineViews, BoardRoomFrame::Services{services.feedback, services.store, services.clock});
}

} // namespace kavo::hex
