// How reversi makes itself known to the hall and the room page: its rules sheet, its entry against the
// computer and its online view in the games' registries under the game id "reversi".
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {
class GameServices;
}

namespace kavo::reversi {

// The store keeps the choices, records, switches and tips of the pages against the computer.
void registerReversiGame(GameServices& games, GameAiRecord::StoreOpener store = {});

} // namespace kavo::reversi
