// How reversi makes itself known to the hall and the room page: its pieces in the games' registries under
// the game id "reversi".
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::reversi {

void registerReversiGame(GameServices& games);

} // namespace kavo::reversi
