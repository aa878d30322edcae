// How connect four makes itself known to the hall and the room page: its page against the computer, its
// rules sheet and its online view in the games' registries under "connect_four".
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {
class GameServices;
}

namespace kavo::connect4 {

// The page against the computer keeps its choices, records and switch in the store.
void registerConnect4Game(GameServices& games, GameAiRecord::StoreOpener store = {});

} // namespace kavo::connect4
