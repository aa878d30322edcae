// The static score of an undecided connect four position, from the side to move.
#pragma once

#include "games/connect4/connect4_bitboard.h"

namespace kavo::connect4 {

// Open windows, threats weighted by the row parity that favours their owner, and the middle column.
[[nodiscard]] int connect4Evaluate(const Connect4Bitboard& board, Connect4Bits current, Connect4Bits mask,
                                   int moves) noexcept;

} // namespace kavo::connect4
