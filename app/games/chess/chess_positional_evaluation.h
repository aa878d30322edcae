// The timed levels' static score: the plain evaluation plus pawn structure, passed pawns, king safety,
// mobility, rooks on open files and the knowledge of won and drawn endings.
#pragma once

#include "games/chess/chess_position.h"

namespace kavo::chess {

// Centipawns from the point of view of the side to move; reads the board, the turn and the castling rights.
[[nodiscard]] Value evaluatePositional(const ChessPosition& position) noexcept;

} // namespace kavo::chess
