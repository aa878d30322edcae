// What guandan gives the games module: the hall entry with its room options, the rules sheet, the
// waiting room's seat fill and the online table.
#pragma once

#include "games/shell/game_coach_tip.h"

namespace kavo {
class GameServices;
}

namespace kavo::guandan {

// The store keeps the coaching tip and the table's two switches; empty: no tip, the defaults.
void registerGuandanGame(GameServices& games, GameCoachTip::StoreOpener store = {});

} // namespace kavo::guandan
