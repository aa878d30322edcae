// The evaluation: piece values, advance table, symmetry and one worked example.
#include "games/draughts/draughts_evaluation.h"

#include "base/seeded_random.h"
#include "draughts_test_support.h"

#include <gtest/gtest.h>

using namespace kavo::draughts;
using namespace kavo::draughts::testing;

namespace {

// Each advance table has as many entries as its board has rows, so the loops run to 10 and to 8; a
// mismatch prints the index where it occurs.
TEST(DraughtsEvaluation, PieceValuesAndAdvance)
{
    const DraughtsEvaluator ten(DraughtsRules::of(DraughtsVariant::international));
    const DraughtsEvaluator english(DraughtsRules::of(DraughtsVariant::english));
    const DraughtsEvaluator russian(DraughtsRules::of(DraughtsVariant::russian));
    EXPECT_EQ(ten.kingValue(), 330);
    EXPECT_EQ(russian.kingValue(), 290);
    EXPECT_EQ(english.kingValue(), 155);
    const std::vector<int> tenAdvance{0, 0, 2, 4, 7, 10, 15, 21, 27, 34};
    const std::vector<int> eightAdvance{0, 1, 2, 5, 9, 14, 21, 28};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ten.advance(i), tenAdvance[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(english.advance(i), eightAdvance[i]) << i;
}

TEST(DraughtsEvaluation, StartIsLevelAndColoursMirror)
{
    // A fixed seed gives the same boards on each run, so a failing board can be met again.
    kavo::SeededRandom random(7);
    for (DraughtsVariant v : kDraughtsVariants) {
        const DraughtsRules& rules = DraughtsRules::of(v);
        const DraughtsEvaluator eval(rules);
        // Zero for both colours also rules out a bonus for being asked first: a bonus of 5 would
        // show as 5 on both lines.
        EXPECT_EQ(eval.evaluate(draughtsStartBoard(v), kWhite), 0);
        EXPECT_EQ(eval.evaluate(draughtsStartBoard(v), kBlack), 0);
        for (int i = 0; i < 20; ++i) {
            DraughtsBoard board(static_cast<std::size_t>(rules.size * rules.size), 0);
            for (int sq = 0; sq < rules.size * rules.size; ++sq) {
                // An odd sum of row and column marks a dark square. On a board of 10, square 12 is
                // row 1, column 2, sum 3, so it may get a piece; square 11 has sum 2 and stays
                // empty.
                if ((sq / rules.size + sq % rules.size) % 2 == 1 && random.nextInt(3) == 0) {
                    const std::uint8_t codes[] = {1, 2, 5, 6};
                    board[static_cast<std::size_t>(sq)] = codes[random.nextInt(4)];
                }
            }
            EXPECT_EQ(eval.evaluate(board, kWhite), -eval.evaluate(board, kBlack));
        }
    }
}

TEST(DraughtsEvaluation, WorkedExample)
{
    // A white man in the corner of its back row against a black king on the long diagonal:
    // 97 - 344 for the pieces, and (100 - 330) * (4000 - 430) / 12000 = -68 for trading.
    const DraughtsBoard board = boardOf(DraughtsVariant::international, {{9, 0, kWhite}, {0, 9, kBlack | kKingBit}});
    const DraughtsEvaluator eval(DraughtsRules::of(DraughtsVariant::international));
    // The trading term is -821100 / 12000 = -68.4, cut towards zero to -68. Rounding down would
    // give -69 for White but 68 for Black, and the two results would no longer mirror. The totals
    // are -315 and 315.
    EXPECT_EQ(eval.evaluate(board, kWhite), 97 - 344 - 68);
    EXPECT_EQ(eval.evaluate(board, kBlack), 344 - 97 + 68);
}

} // namespace
