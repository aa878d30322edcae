// The Chinese checkers registration.
#include "games/chinese_checkers/chinese_checkers_registration.h"

#include "games/chinese_checkers/chinese_checkers_ai_page.h"
#include "games/chinese_checkers/chinese_checkers_online_view.h"
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"
#include "games/chinese_checkers/chinese_checkers_seat_fill.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/board_game_registration.h"

namespace kavo::chinese_checkers {

// Runs at registration time and leaves callbacks and service bundles in the registries of games,
// so no page or sheet is created here. The hall entry and the rules sheet share the key
// "chinese_checkers", while the online view, the seat fill and the computer seats go through
// helpers that receive their registry.
void registerChineseCheckersGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    games.rulesSheets.add(QStringLiteral("chinese_checkers"), [](QWidget* context, GameRulesRequest) { return showCcRules(context); });
    // Uses up store, so it can't be read again below. The callback for the computer page holds its
    // own copy of services.
    const CcAiServices services = boardGameServicesOn<CcAiServices>(games, std::move(store));
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openCcAi(context, services); };
    entry.computerSubtitle = [](QWidget* context) { return ccText(context, QStringLiteral("ai_sub")); };
    entry.ownSheet = [](QWidget* context, const Json&) { return showCcInviteSheet(context); };
    games.hallEntries.add(QStringLiteral("chinese_checkers"), entry);
    registerCcOnlineView(games.onlineViews, CcOnlineView::Services{services.feedback, services.store, services.clock});
    registerCcSeatFill(games.preStartPanels, CcSeatFill::Services{services.feedback, services.clock});
    registerCcComputerSeats(games.computerSeats);
}

} // namespace kavo::chinese_checkers
