// Doudizhu's pieces in the registries: the rules sheet, the online table, the waiting room's seat panel
// and the hall's entry.
#pragma once

#include "games/shell/game_coach_tip.h"

namespace kavo {
class GameServices;
}

namespace kavo::doudizhu {

void registerDoudizhuGame(GameServices& games, GameCoachTip::StoreOpener store = {});

} // namespace kavo::doudizhu
