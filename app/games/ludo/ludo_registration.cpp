// The ludo registration.
#include "games/ludo/ludo_registration.h"

#include "base/async.h"
#include "games/ludo/ludo_online_view.h"
#include "games/ludo/ludo_rules_sheet.h"
#include "games/ludo/ludo_settings.h"
#include "games/ludo/ludo_setup.h"
#include "games/shell/game_services.h"

#include <QPointer>

namespace kavo::ludo {
namespace {

// The hall's own sheet for ludo: the mode sheet. The computer tile opens the game against the computer
// itself; friends answers the room setup's options; the rules open the sheet registered for "ludo".
QCoro::Task<std::optional<Json>> askLudoMode(QWidget* context, LudoAiServices services, GameRulesSheets* rules, Json game)
{
    const QPointer<QWidget> caller(context);
    auto chosen = std::make_shared<std::optional<Json>>();
    auto showing = showLudoModeSheet(
        context,
        [caller, services] {
            if (caller) fireAndForget(openLudoAi(caller, services), "the ludo game against the computer");
        },
        [chosen](Json options) { *chosen = std::move(options); },
        [caller, rules, game] {
            const GameRulesSheet* sheet = rules != nullptr ? rules->find(QStringLiteral("ludo")) : nullptr;
            if (caller && sheet != nullptr) fireAndForget((*sheet)(caller, GameRulesRequest{gameFamilyMember(QStringLiteral("ludo")), std::nullopt}), "the ludo rules");
        });
    co_await std::move(showing);
    co_return *chosen;
}

} // namespace

void registerLudoGame(GameServices& games, LudoAiServices services)
{
    if (services.clock == nullptr) services.clock = &games.clock;
    if (services.feedback == nullptr) services.feedback = &games.feedback;
    // One switch holder for the process: it reads the preferences once, whichever page opens first.
    if (!services.settings) services.settings = std::make_shared<LudoSettings>(services.store);
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { fireAndForget(openLudoAi(context, services), "the ludo game against the computer"); };
    GameRulesSheets* rules = &games.rulesSheets;
    entry.ownSheet = [services, rules](QWidget* context, const Json& game) { return askLudoMode(context, services, rules, game); };
    games.hallEntries.add(QStringLiteral("ludo"), std::move(entry));
    registerLudoRules(games.rulesSheets);
    registerLudoSeatFill(games.preStartPanels, services.feedback);
    registerLudoComputerSeats(games.computerSeats);
    registerLudoOnlineView(games.onlineViews, LudoOnlineView::Services{services.clock, services.feedback, services.settings.get(), services.store});
}

} // namespace kavo::ludo
