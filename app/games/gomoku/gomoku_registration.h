// How gomoku makes itself known to the hall and the room page: its pieces in the games' registries under
// the family's first id, "gomoku" (renju rooms find them through the family table).
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::gomoku {

void registerGomokuGame(GameServices& games);

} // namespace kavo::gomoku
