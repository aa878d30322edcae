// Static score of a chess position: tapered material and piece-square tables with a bishop pair.
#pragma once

#include "games/chess/chess_position.h"

namespace kavo::chess {

// Material by piece type 0..6 (none, pawn, knight, bishop, rook, queen, king).
inline constexpr std::array<Value, 7> kPieceValues{0, 100, 320, 330, 500, 900, 0};

// Centipawns from the point of view of the side to move; reads only the board and the turn.
[[nodiscard]] Value evaluate(const ChessPosition& position) noexcept;

} // namespace kavo::chess
