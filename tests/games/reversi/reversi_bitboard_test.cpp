// Reversi bitboards: move generation and flips agree with the byte-board rules; perft from the start.
#include <gtest/gtest.h>

#include "games/reversi/reversi_bitboard.h"
#include "games/reversi/reversi_evaluation.h"
#include "reversi_test_positions.h"

namespace kavo::reversi {
namespace {

TEST(ReversiBitboardTest, PerftFromTheStartPosition)
{
    const ReversiBoard start = reversiStartBoard();
    const ReversiBits black = reversiBitsOf(start, kReversiBlack);
    const ReversiBits white = reversiBitsOf(start, kReversiWhite);
    const std::uint64_t expected[] = {1, 4, 12, 56, 244, 1396, 8200};
    for (int depth = 0; depth <= 6; ++depth) EXPECT_EQ(reversiPerft(black, white, depth), expected[depth]) << depth;
}

TEST(ReversiBitboardTest, MovesAndFlipsAgreeWithTheByteBoard)
{
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (int empties : {55, 40, 25, 12, 4}) {
            const auto random = testing::randomPosition(seed, empties);
            if (!random) continue;
            for (int disc : {kReversiBlack, kReversiWhite}) {
                const ReversiBits own = reversiBitsOf(random->board, disc);
                const ReversiBits opp = reversiBitsOf(random->board, 3 - disc);
                const ReversiBits moves = reversiMoveBits(own, opp);
                for (int point = 0; point < 64; ++point) {
                    const std::vector<int> flips = reversiFlips(random->board, disc, point);
                    ReversiBits expected = 0;
                    for (int f : flips) expected |= ReversiBits{1} << f;
                    ASSERT_EQ((moves >> point) & 1, flips.empty() ? 0u : 1u) << seed << " " << point;
                    if (!flips.empty()) {
                        ASSERT_EQ(reversiFlipBits(own, opp, point), expected) << seed << " " << point;
                    }
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 300);
}

TEST(ReversiBitboardTest, SquareSumsAndStableDiscs)
{
    EXPECT_EQ(reversiSquares(kReversiCorners), 80);
    EXPECT_EQ(reversiSquares(~ReversiBits{0}), [] {
        int sum = 0;
        for (int p = 0; p < 64; ++p) sum += reversiSquareWeight(p);
        return sum;
    }());
    // Without a corner nothing is stable.
    EXPECT_EQ(reversiStable(0x0000001818000000ull, 0), 0u);
    // A full first row owned from corner to corner is stable along the edge.
    const ReversiBits firstRow = 0xffull;
    EXPECT_EQ(reversiStable(firstRow, 0), firstRow);
    // a1 and b1 with the rest of the first row empty: b1 leans on the stable corner.
    EXPECT_EQ(reversiStable(0x3ull, 0), 0x3ull);
    // b1 between the own corner and an opponent disc on c1, the row not full: only the corner
    // and b1 (leaning on it along the row, on the border for the other lines) stay.
    EXPECT_EQ(reversiStable(0x3ull, 0x4ull), 0x3ull);
}

} // namespace
} // namespace kavo::reversi
