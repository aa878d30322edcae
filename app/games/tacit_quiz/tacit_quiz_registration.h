// How the tacit quiz makes itself known to the hall and the room page: its pieces in the games' registries
// under the game's id, "tacit_quiz".
#pragma once

namespace kavo {
class GameServices;
}

namespace kavo::tacit {

void registerTacitQuizGame(GameServices& games);

} // namespace kavo::tacit
