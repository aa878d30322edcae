// The static evaluation of xiangqi positions on small, hand-counted boards.
#include "games/xiangqi/xiangqi_evaluation.h"

#include "xiangqi_test_support.h"

using namespace kavo::xiangqi;

namespace {

TEST(XiangqiEvaluation, StartIsBalancedForEitherSide)
{
    EXPECT_EQ(evaluate(positionFromFen()), 12);
    EXPECT_EQ(evaluate(positionFromFen("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1")), 12);
}

TEST(XiangqiEvaluation, LoneHorseGainsAndLoneCannonLosesInTheEndgame)
{
    // Placed value, mobility, the endgame term of 33, king safety +24, king on d0 -4, side to move +12.
    EXPECT_EQ(evaluate(positionFromFen("4k4/9/9/9/9/9/9/9/9/3K4N w - - 0 1")), 427);
    EXPECT_EQ(evaluate(positionFromFen("4k4/9/9/9/9/9/9/9/9/3K4C w - - 0 1")), 449);
    EXPECT_EQ(evaluate(positionFromFen("4k4/9/9/9/9/9/9/9/9/3K4N b - - 0 1")), -427 + 24);
}

TEST(XiangqiEvaluation, CannonPressureOnTheKingsFile)
{
    // Red cannon e2 against the black king on e9, black to move: open file, one red screen, two.
    // 476 placed, -33 endgame, +24 king safety, -4 red king, screens 106 (e3) and 114 (e4).
    EXPECT_EQ(evaluate(positionFromFen("4k4/9/9/9/9/9/9/4C4/9/3K5 b - - 0 1")), -(476 + 60 - 33 + 24 - 4) + 12);
    EXPECT_EQ(evaluate(positionFromFen("4k4/9/9/9/9/9/4P4/4C4/9/3K5 b - - 0 1")), -(476 + 24 + 106 - 33 + 24 - 4) + 12);
    EXPECT_EQ(evaluate(positionFromFen("4k4/9/9/9/9/4P4/4P4/4C4/9/3K5 b - - 0 1")),
              -(476 + 0 + 106 + 114 - 33 + 24 - 4) + 12);
}

TEST(XiangqiEvaluation, MissingGuardsCostAgainstAttackers)
{
    // Red: rook a0 (888 placed, mobility 2 * 10), pawn e3 (106, own half) and a full guard, as black.
    EXPECT_EQ(evaluate(positionFromFen("2bakab2/9/9/9/9/9/4P4/9/9/R1BAKAB2 w - - 0 1")), 888 + 20 + 106 + 12);
    // Without the elephant on c9 black loses 200 and pays 4 * 1 missing * 2 attack units of the rook.
    EXPECT_EQ(evaluate(positionFromFen("3akab2/9/9/9/9/9/4P4/9/9/R1BAKAB2 w - - 0 1")), 888 + 20 + 106 + 200 + 8 + 12);
}

} // namespace
