#include "games/guandan/gd_registration.h"

#include "games/guandan/gd_rules_sheet.h"
#include "games/guandan/gd_seat_fill.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_online_view.h"
#include "games/guandan/guandan_room_options.h"
#include "games/shell/game_services.h"

namespace kavo::guandan {

void registerGuandanGame(GameServices& games, GameCoachTip::StoreOpener store)
{
    // Read the text table now, on the interface thread, so the first table that shows finds it ready.
    (void)gdTexts();
    GameHallEntry entry;
    entry.modeTitle = [](QWidget* context) { return gdText(context, QStringLiteral("guandan")); };
    entry.computerAsBots = true;
    entry.botOptions = guandanRoomOptions(3);
    entry.friendOptions = guandanRoomOptions(0);
    games.hallEntries.add(QStringLiteral("guandan"), std::move(entry));
    registerGdRulesSheet(games.rulesSheets);
    registerGuandanSeatFill(games.preStartPanels, &games.feedback, &games.clock);
    registerGuandanComputerSeats(games.computerSeats);
    registerGuandanOnlineView(games.onlineViews, GdOnlineServices{&games.feedback, games.clock, std::move(store), &games.rulesSheets});
}

} // namespace kavo::guandan
