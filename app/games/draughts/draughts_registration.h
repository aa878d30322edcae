// The draughts registration: the rules sheet of the four variants and the way against the computer, under
// the family's id.
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {
class GameServices;
}

namespace kavo::draughts {

void registerDraughtsGame(GameServices& games, GameAiRecord::StoreOpener store = {});

} // namespace kavo::draughts
