// Static exchange evaluation: what a capture wins once every piece bearing on its square has recaptured.
#pragma once

#include "games/chess/chess_position.h"

namespace kavo::chess {

// Centipawns the side to move gains by the move and the best sequence of recaptures on its destination,
// each side free to stop when going on would lose; the least valuable attacker always takes first, and
// pins are not looked at. A quiet move scores what it loses when the piece is taken there.
[[nodiscard]] Value staticExchange(const ChessPosition& position, Move move) noexcept;

} // namespace kavo::chess
