// Conversions from the byte board and the move-tree count that checks the bitboard rules.
#include "games/reversi/reversi_bitboard.h"

namespace kavo::reversi {
namespace {

// Counts the leaves of the move tree on two 64-bit words, and packs a byte board into such words.
// Each ply swaps the two arguments, so the side to move comes first.
std::uint64_t perft(ReversiBits own, ReversiBits opp, int depth) noexcept
{
    if (depth <= 0) return 1;
    ReversiBits moves = reversiMoveBits(own, opp);
    if (moves == 0) {
        // Neither side can move: one leaf, whatever depth remains.
        if (reversiMoveBits(opp, own) == 0) return 1;
        return perft(opp, own, depth - 1);
    }
    // Last-ply moves are counted without being played.
    if (depth == 1) return static_cast<std::uint64_t>(reversiCount(moves));
    std::uint64_t leaves = 0;
    while (moves) {
        const int point = reversiLowPoint(moves);
        // Clears the lowest set bit, the point just read.
        moves &= moves - 1;
        const ReversiBits flips = reversiFlipBits(own, opp, point);
        leaves += perft(opp & ~flips, own | flips | (ReversiBits{1} << point), depth - 1);
    }
    return leaves;
}

} // namespace

ReversiBits reversiBitsOf(const ReversiBoard& board, int disc) noexcept
{
    ReversiBits bits = 0;
    for (int point = 0; point < 64; ++point) {
        if (board[point] == disc) bits |= ReversiBits{1} << point;
    }
    return bits;
}

std::uint64_t reversiPerft(ReversiBits own, ReversiBits opp, int depth) noexcept
{
    return perft(own, opp, depth);
}

} // namespace kavo::reversi
