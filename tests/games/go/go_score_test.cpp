// Area scoring and the estimate read from an ownership map: regions, dead stones, lead.
#include "games/go/go_estimate.h"
#include "games/go/go_position.h"
#include "games/go/go_score.h"

#include "base/errors.h"
#include "go_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kavo::go;
using kavo::go::testing::cells;

namespace {

TEST(GoScore, EmptyBoardIsNeutral)
{
    const GoScore score = goScore(GoCells(81, 0), 9, {}, 6.5);
    EXPECT_EQ(score.black, 0);
    EXPECT_EQ(score.white, 0);
    EXPECT_EQ(score.owner, GoCells(81, 0));
    EXPECT_EQ(score.margin(), 6.5);
    EXPECT_FALSE(score.blackWins());
}

TEST(GoScore, RegionsBelongToTheOnlyColourTheyTouch)
{
    // Black's wall on column 1 owns column 0; the point on column 3 touches both colours.
    const GoCells board = cells({".X.O.", ".X.O.", ".X.O.", ".X.O.", ".X.O."});
    const GoScore score = goScore(board, 5, {}, 0.5);
    EXPECT_EQ(score.black, 10);
    EXPECT_EQ(score.white, 10);
    EXPECT_EQ(score.owner[0], kGoBlack);
    EXPECT_EQ(score.owner[2], 0);
    EXPECT_EQ(score.owner[4], kGoWhite);
    EXPECT_EQ(score.komi, 0.5);
    EXPECT_EQ(score.margin(), 0.5);
}

TEST(GoScore, DeadStonesAreEmptiedBeforeCounting)
{
    // The white stone on 0 sits in Black's corner.
    const GoCells board = cells({"O.X..", ".X...", "X....", ".....", "....."});
    const GoScore alive = goScore(board, 5, {}, 0);
    EXPECT_EQ(alive.white, 1);
    const GoScore dead = goScore(board, 5, {0}, 0);
    EXPECT_EQ(dead.white, 0);
    EXPECT_EQ(dead.black, 25);
    EXPECT_EQ(dead.owner[0], kGoBlack);
    EXPECT_EQ(dead.margin(), 25);
    EXPECT_TRUE(dead.blackWins());
    EXPECT_EQ(GoPosition::setup(5, board, -1, kGoBlack, 0).score({0}).black, 25);
}

TEST(GoScore, EqualCountsHaveAZeroMargin)
{
    const GoScore score = goScore(cells({"X.", ".O"}), 2, {}, 0);
    EXPECT_EQ(score.margin(), 0.0);
    EXPECT_FALSE(std::signbit(score.margin()));
    EXPECT_FALSE(score.blackWins());
}

TEST(GoScore, MalformedBoardsAreRefused)
{
    EXPECT_THROW((void)goScore(GoCells(80, 0), 9, {}, 6.5), kavo::ArgumentError);
    EXPECT_THROW((void)goScore(GoCells(81, 0), 9, {81}, 6.5), kavo::ArgumentError);
}

// A living black group with five one-point eyes and a white stone on 6 in its upper-left area.
const GoCells kInvaded = cells({"...X.", ".O.XX", "...X.", "XXXXX", ".X.X."});

// Black owns everything; the upper-left area (rows and columns 0 to 2) only by the given amount.
std::vector<float> blackOwns(float upperLeft)
{
    std::vector<float> map(25, 1.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) map[static_cast<std::size_t>(row * 5 + col)] = upperLeft;
    return map;
}

TEST(GoEstimate, GroupsTheSimulationsGiveAwayAreDead)
{
    const GoPosition position = GoPosition::setup(5, kInvaded, -1, kGoWhite, 0.5);
    const GoEstimate estimate = goEstimateFrom(position, blackOwns(0.5f));
    EXPECT_EQ(estimate.dead, std::vector<int>{6});
    EXPECT_EQ(estimate.score.black, 25);
    EXPECT_EQ(estimate.score.white, 0);
    EXPECT_NEAR(estimate.lead, 9 * 0.5 + 16 - 0.5, 1e-6);
    EXPECT_THROW((void)goEstimateFrom(position, std::vector<float>(24, 0.0f)), kavo::ArgumentError);
}

TEST(GoEstimate, EnclosedWeakStonesDieOnlyAfterAPass)
{
    // Black holds the area only slightly (0.2 < 0.35 from White's side it is -0.2): the invader dies
    // after a pass, though the -0.3 margin alone does not give it away.
    const std::vector<float> map = blackOwns(0.2f);
    const GoPosition noPass = GoPosition::setup(5, kInvaded, -1, kGoWhite, 0.5);
    EXPECT_TRUE(goEstimateFrom(noPass, map).dead.empty());

    GoPosition passed = noPass;
    passed.pass();
    EXPECT_EQ(goEnclosedDead(passed, map), std::vector<int>{6});
    EXPECT_EQ(goEstimateFrom(passed, map).dead, std::vector<int>{6});
    // An area the simulations give clearly to White keeps the stone.
    EXPECT_TRUE(goEnclosedDead(passed, blackOwns(-0.5f)).empty());
}

TEST(GoEstimate, GroupsWithRoomToLiveAreNotWeak)
{
    // Black's wall has one region of its own of 15 points below; the white corner stone is weak.
    GoPosition position =
        GoPosition::setup(5, cells({"O....", "XXXXX", ".....", ".....", "....."}), -1, kGoWhite, 0.5);
    position.pass();
    EXPECT_EQ(goEnclosedDead(position, std::vector<float>(25, -0.1f)), std::vector<int>{0});
}

} // namespace
