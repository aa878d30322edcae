// Static score of a chess position: tapered material and piece-square tables with a bishop pair.
#pragma once

#include "games/chess/chess_position.h"

namespace kavo::chess {

// Material by piece type 0..6 (none, pawn, knight, bishop, rook, queen, king).
inline constexpr std::array<Value, 7> kPieceValues{0, 100, 320, 330, 500, 900, 0};

// Middle-game and end-game sums from White's side, and the game phase (0 bare kings, 24 and more full).
struct TaperedScore {
    int middle = 0;
    int end = 0;
    int phase = 0;
};

// Material, piece-square tables and the bishop pair, before the blend.
[[nodiscard]] TaperedScore materialAndTables(const ChessPosition& position) noexcept;
// The two sums weighted by the phase (capped at full), truncated toward zero, from the mover's side.
[[nodiscard]] Value blendPhases(const TaperedScore& score, int turn) noexcept;

// Centipawns from the point of view of the side to move; reads only the board and the turn.
[[nodiscard]] Value evaluate(const ChessPosition& position) noexcept;

} // namespace kavo::chess
