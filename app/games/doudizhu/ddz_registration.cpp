// The doudizhu registration.
#include "games/doudizhu/ddz_registration.h"

#include "games/doudizhu/ddz_online_view.h"
#include "games/doudizhu/ddz_rules_sheet.h"
#include "games/doudizhu/ddz_seat_fill.h"
#include "games/doudizhu/ddz_strings.h"
#include "games/shell/game_services.h"

namespace kavo::doudizhu {

void registerDoudizhuGame(GameServices& games, GameCoachTip::StoreOpener store)
{
    games.rulesSheets.add(QStringLiteral("doudizhu"), [](QWidget* context, GameRulesRequest) { return showDdzRules(context); });
    // The hall makes the rooms from its own table (with two computer seats or for friends): the entry only
    // names the mode sheet.
    GameHallEntry entry;
    entry.modeTitle = [](QWidget* context) { return ddzText(context, QStringLiteral("doudizhu")); };
    games.hallEntries.add(QStringLiteral("doudizhu"), std::move(entry));
    registerDdzOnlineView(games.onlineViews, DdzOnlineServices{&games.feedback, &games.clock, std::move(store)});
    registerDdzSeatFill(games.preStartPanels, &games.feedback, &games.clock);
    registerDdzComputerSeats(games.computerSeats);
}

} // namespace kavo::doudizhu
