// What riichi gives the games module: the hall entry with its room options, the rules sheet, the waiting
// room's seat fill and the online table.
#pragma once

#include "games/riichi/riichi_prefs.h"

namespace kavo {
class GameServices;
struct GameHallEntry;
}

namespace kavo::riichi {

// The hall's way in: the mode sheet's title, the length sheet's heading and variants, and the room of
// three computers; the friends' road and its length answer are the hall's own.
[[nodiscard]] GameHallEntry riichiHallEntry();

// The store keeps the table's two switches; empty: the defaults.
void registerRiichiGame(GameServices& games, RiichiPrefs::StoreOpener store = {});

} // namespace kavo::riichi
