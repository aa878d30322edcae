// How go makes itself known to the hall and the room page: its rules sheet in the games' registries under
// "go" (the room page's id) and "go_9" (the hall's one go card; 13 and 19 lines are its variants), and the
// match against the computer as the hall entry of the three go ids.
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {
class GameServices;
}

namespace kavo::go {

void registerGoGame(GameServices& games, GameAiRecord::StoreOpener store = {});

} // namespace kavo::go
