// What guandan gives the games module: its rules-sheet and online-table entries arrive with the online
// table; the table pieces themselves need no registry entry.
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::guandan {

void registerGuandanGame(GameServices& games);

} // namespace kavo::guandan
