// Heuristic scores of reversi positions for the computer opponent: discs, square weights, full evaluation.
#pragma once

#include "games/reversi/reversi_bitboard.h"

namespace kavo::reversi {

// The ordinal matters: a level names its evaluation by it.
enum class ReversiEval { greedy, squares, full };

[[nodiscard]] int reversiSquareWeight(int point) noexcept;
// The sum of the square weights of the set bits.
[[nodiscard]] int reversiSquares(ReversiBits x) noexcept;
// The own discs that can never be flipped again, grown from the corners.
[[nodiscard]] ReversiBits reversiStable(ReversiBits own, ReversiBits opp) noexcept;
// The score of an unfinished position from own's side, well below the decided range.
[[nodiscard]] int reversiEvaluate(ReversiBits own, ReversiBits opp, ReversiEval eval) noexcept;

} // namespace kavo::reversi
