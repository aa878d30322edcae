// Ludo computer players: the weights of the score, the threat count and the deterministic choice.
#include <gtest/gtest.h>

#include "games/ludo/ludo_ai.h"
#include "ludo_test_support.h"

namespace kavo::ludo {
namespace {

using test::match;
using test::onCell;

double scoreOf(const LudoState& state, int piece, int die)
{
    const auto plan = ludoPlan(state, 0, piece, die);
    EXPECT_TRUE(plan);
    return plan ? ludoScore(state, 0, *plan) : 0;
}

TEST(LudoAiTest, ScoresOfSingleMoves)
{
    EXPECT_DOUBLE_EQ(scoreOf(match("ludo", 2), 0, 6), 15);
    EXPECT_DOUBLE_EQ(scoreOf(match("flight", 2), 0, 6), 14);
    EXPECT_DOUBLE_EQ(scoreOf(match("ludo", 2, {{52, -1, -1, -1}}), 0, 5), 20);
    EXPECT_DOUBLE_EQ(scoreOf(match("ludo", 2, {{51, -1, -1, -1}}), 0, 6), 27);
}

TEST(LudoAiTest, CaptureOfAPieceAtThirtyAddsTwentyNine)
{
    // Seat 1 (colour 2) at its progress 30 stands on seat 0's progress 4.
    const LudoState state = match("ludo", 2, {{1, -1, -1, -1}, {30, -1, -1, -1}});
    ASSERT_EQ(onCell(2, 3), 30);
    auto plan = ludoPlan(state, 0, 0, 3);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->captured.size(), 1u);
    const double with = ludoScore(state, 0, *plan);
    plan->captured.clear();
    EXPECT_DOUBLE_EQ(with - ludoScore(state, 0, *plan), 29);
}

TEST(LudoAiTest, Threats)
{
    // Four pieces of seat 1 stand one to four cells behind seat 0's piece on t11.
    const LudoState crowd = match("ludo", 2, {{12, -1, -1, -1}, {onCell(2, 7), onCell(2, 8), onCell(2, 9), onCell(2, 10)}});
    EXPECT_EQ(ludoThreat(crowd, 0, 0), 3);
    const LudoState one = match("ludo", 2, {{12, -1, -1, -1}, {onCell(2, 7), -1, -1, -1}});
    EXPECT_EQ(ludoThreat(one, 0, 0), 1);
    // A safe square, the base, the lane and the goal are never threatened.
    const LudoState safe = match("ludo", 2, {{9, 52, 57, -1}, {onCell(2, 5), 50, -1, -1}});
    for (int piece = 0; piece < 4; ++piece) EXPECT_EQ(ludoThreat(safe, 0, piece), 0) << piece;
    // Under "flight" the same cell is open, and resigned seats threaten nothing.
    LudoState flight = safe;
    flight.rule = "flight";
    EXPECT_EQ(ludoThreat(flight, 0, 0), 1);
    flight.retired = {1};
    EXPECT_EQ(ludoThreat(flight, 0, 0), 0);
}

TEST(LudoAiTest, PickIsDeterministicAndPrefersTheLowerPieceOnTies)
{
    const LudoState base = match("flight", 2);
    EXPECT_EQ(ludoBotPick(base, 0, 6).piece, 0);

    const LudoState pair = match("ludo", 2, {{20, 20, -1, -1}});
    EXPECT_EQ(ludoBotPick(pair, 0, 3).piece, 0);

    // Capturing beats a plain step.
    const LudoState state = match("ludo", 2, {{2, 20, -1, -1}, {onCell(2, 22), -1, -1, -1}});
    EXPECT_EQ(ludoBotPick(state, 0, 3).piece, 1);
    const std::vector<LudoPlan> legal = ludoLegal(state, 0, 3);
    EXPECT_EQ(ludoBotPick(state, 0, 3, &legal), ludoBotPick(state, 0, 3));
    const std::vector<LudoPlan> one{legal.front()};
    EXPECT_EQ(ludoBotPick(state, 0, 3, &one).piece, 0);
}

} // namespace
} // namespace kavo::ludo
