// How gomoku makes itself known to the hall and the room page: its pieces in the games' registries under
// the family's first id, "gomoku" (renju rooms find them through the family table).
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {
class GameServices;
}

namespace kavo::gomoku {

// The pages against the computer keep their choices, records and switches in the store.
void registerGomokuGame(GameServices& games, GameAiRecord::StoreOpener store = {});

} // namespace kavo::gomoku
