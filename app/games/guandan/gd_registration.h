// What guandan gives the games module: the hall entry with its room options; the rules-sheet and online-table
// entries arrive with the online table.
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::guandan {

void registerGuandanGame(GameServices& games);

} // namespace kavo::guandan
