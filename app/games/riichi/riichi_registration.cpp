#include "games/riichi/riichi_registration.h"

#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_room_options.h"
#include "games/riichi/riichi_rules_sheet.h"
#include "games/riichi/riichi_seat_fill.h"
#include "games/riichi/riichi_strings.h"
#include "games/shell/game_services.h"

namespace kavo::riichi {

GameHallEntry riichiHallEntry()
{
    GameHallEntry entry;
    entry.modeTitle = [](QWidget* context) { return riichiText(context, QStringLiteral("title")); };
    entry.variantTitle = [](QWidget* context) { return riichiText(context, QStringLiteral("game_length")); };
    // The sheet's labels are read once, like the other games' variants.
    entry.variants = {{QStringLiteral("east"), riichiText(nullptr, QStringLiteral("len_east"))},
                      {QStringLiteral("half"), riichiText(nullptr, QStringLiteral("len_half"))}};
    entry.computerAsBots = true;
    entry.botOptions = riichiRoomOptions(QStringLiteral("east"), 3);
    return entry;
}

void registerRiichiGame(GameServices& games, RiichiPrefs::StoreOpener store)
{
    // Read the text table now, on the interface thread, so the first panel that shows finds it ready.
    (void)riichiTextTable();
    games.hallEntries.add(QStringLiteral("mahjong_riichi"), riichiHallEntry());
    registerRiichiRulesSheet(games.rulesSheets);
    registerRiichiSeatFill(games.preStartPanels, &games.feedback, &games.clock);
    registerRiichiComputerSeats(games.computerSeats);
    registerRiichiOnlineView(games.onlineViews, RiichiOnlineServices{&games.feedback, &games.clock, std::move(store), &games.rulesSheets});
}

} // namespace kavo::riichi
