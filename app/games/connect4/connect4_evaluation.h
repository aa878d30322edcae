// The static score of an undecided connect four position, from the side to move.
#pragma once

#include "games/connect4/connect4_bitboard.h"

namespace kavo::connect4 {

// Open windows, threats weighted by the row parity that favours their owner, and the middle column.
// Made for both boards (Connect4Bitboard and Connect4WideBitboard).
template <class Bits>
[[nodiscard]] int connect4Evaluate(const Connect4BoardOf<Bits>& board, Bits current, Bits mask, int moves) noexcept;

} // namespace kavo::connect4
