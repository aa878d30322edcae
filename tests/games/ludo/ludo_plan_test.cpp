// Ludo move planning under both rule sets: walking, bouncing, barring stacks, hits, crashes, jumps and the flight.
#include <gtest/gtest.h>

#include "games/ludo/ludo_plan.h"
#include "ludo_test_support.h"

namespace kavo::ludo {
namespace {

using test::onCell;

// Seat 0 has colour 0, seat 1 colour 2 (two players): a seat 1 piece on seat 0's progress p stands at
// onCell(2, p - 1).
int across(int p)
{
    // Progress 1 is a colour's first cell on the ring, so seat 0 at progress p stands on cell p -
    // 1. For example `across(6)` gives the progress at which colour 2 stands on cell 5, where seat
    // 0's piece is after reaching 6.
    return onCell(2, p - 1);
}

// One row of the table below. `mine` and `theirs` hold the progress of each piece of seats 0 and
// 1: -1 is in base, 0 is the take-off square of the flight rules, and 57 is home. `captured` lists
// seat, piece, the progress it was taken from and the way it was taken.
struct PlanCase {
    const char* name;
    const char* rule;
    std::array<int, 4> mine;
    std::array<int, 4> theirs;
    int piece;
    int die;
    std::optional<int> to; // none: no plan
    std::vector<LudoStep> path;
    std::vector<LudoCapture> captured;
    // Left out in rows without a crash. In a crash the moving piece is lost too, so its `to` is
    // -1, which differs from an empty `to`, where the move isn't possible at all.
    bool crash = false;
};

TEST(LudoPlanTest, PlansOfBothRuleSets)
{
    const int none = -1;
    // The stack rows share one setup: a piece on 4 and two opposing pieces on 6. Under flight a 1
    // stops short on 5, a 2 lands on the stack and crashes, and a 4 would have to pass it and has
    // no plan. Under ludo the same pair is hit by a 2 and passed by a 3. The jump rows add 4 and
    // the flight goes from 19 to 31: 13 + 2 = 15 jumps to 19 and flies to 31, while 17 + 2 = 19
    // flies to 31 and then jumps to 35.
    const std::vector<PlanCase> cases{
        {"home never moves", "flight", {57, none, none, none}, {none, none, none, none}, 0, 3, {}, {}, {}},
        {"base needs a six", "flight", {none, none, none, none}, {none, none, none, none}, 0, 5, {}, {}, {}},
        {"takeoff", "flight", {none, none, none, none}, {none, none, none, none}, 0, 6, 0, {{0, "takeoff"}}, {}},
        {"enter", "ludo", {none, none, none, none}, {none, none, none, none}, 0, 6, 1, {{1, "enter"}}, {}},
        {"bounce 55 + 4", "flight", {55, none, none, none}, {none, none, none, none}, 0, 4, 55,
         {{56, "step"}, {57, "step"}, {56, "bounce"}, {55, "bounce"}}, {}},
        {"exact goal", "ludo", {55, none, none, none}, {none, none, none, none}, 0, 2, 57, {{56, "step"}, {57, "step"}}, {}},
        {"overshoot", "ludo", {55, none, none, none}, {none, none, none, none}, 0, 3, {}, {}, {}},
        {"short of a stack", "flight", {4, none, none, none}, {across(6), across(6), none, none}, 0, 1, 5, {{5, "step"}}, {}},
        {"crash on a stack", "flight", {4, none, none, none}, {across(6), across(6), none, none}, 0, 2, -1,
         {{5, "step"}, {6, "step"}}, {{1, 0, across(6), "crash"}, {1, 1, across(6), "crash"}}, true},
        {"stack bars the way", "flight", {4, none, none, none}, {across(6), across(6), none, none}, 0, 4, {}, {}, {}},
        {"ludo hits a pair", "ludo", {4, none, none, none}, {across(6), across(6), none, none}, 0, 2, 6,
         {{5, "step"}, {6, "step"}}, {{1, 0, across(6), "hit"}, {1, 1, across(6), "hit"}}},
        {"ludo passes a pair", "ludo", {4, none, none, none}, {across(6), across(6), none, none}, 0, 3, 7,
         {{5, "step"}, {6, "step"}, {7, "step"}}, {}},
        {"single piece hit", "flight", {4, none, none, none}, {across(6), none, none, none}, 0, 2, 6,
         {{5, "step"}, {6, "step"}}, {{1, 0, across(6), "hit"}}},
        {"safe square", "ludo", {4, none, none, none}, {across(9), none, none, none}, 0, 5, 9,
         {{5, "step"}, {6, "step"}, {7, "step"}, {8, "step"}, {9, "step"}}, {}},
        {"jump 3 to 7", "flight", {1, none, none, none}, {across(3), across(7), none, none}, 0, 2, 7,
         {{2, "step"}, {3, "step"}, {7, "jump"}}, {{1, 0, across(3), "hit"}, {1, 1, across(7), "hit"}}},
        {"ludo never jumps", "ludo", {1, none, none, none}, {none, none, none, none}, 0, 2, 3, {{2, "step"}, {3, "step"}}, {}},
        {"jump 15 to 19 then fly", "flight", {13, none, none, none}, {none, none, none, none}, 0, 2, 31,
         {{14, "step"}, {15, "step"}, {19, "jump"}, {31, "fly"}}, {}},
        {"flight with its shot", "flight", {17, none, none, none}, {across(19), 56, none, none}, 0, 2, 35,
         {{18, "step"}, {19, "step"}, {31, "fly"}, {35, "jump"}}, {{1, 0, across(19), "hit"}, {1, 1, 56, "shot"}}},
        {"flight barred from 35", "flight", {17, none, none, none}, {across(33), across(33), none, none}, 0, 2, 31,
         {{18, "step"}, {19, "step"}, {31, "fly"}}, {}},
        {"47 jumps to 51", "flight", {45, none, none, none}, {none, none, none, none}, 0, 2, 51,
         {{46, "step"}, {47, "step"}, {51, "jump"}}, {}},
        {"51 does not jump", "flight", {49, none, none, none}, {none, none, none, none}, 0, 2, 51, {{50, "step"}, {51, "step"}}, {}},
        {"27 jumps to 31 only", "flight", {25, none, none, none}, {none, none, none, none}, 0, 2, 31,
         {{26, "step"}, {27, "step"}, {31, "jump"}}, {}},
        {"barred jump", "flight", {5, none, none, none}, {across(9), across(9), none, none}, 0, 2, 7,
         {{6, "step"}, {7, "step"}}, {}},
        {"own stack never bars", "flight", {4, 5, 5, none}, {none, none, none, none}, 0, 2, 6, {{5, "step"}, {6, "step"}}, {}},
        {"own pieces never captured", "ludo", {4, 6, none, none}, {none, none, none, none}, 0, 2, 6, {{5, "step"}, {6, "step"}}, {}},
    };
    for (const PlanCase& c : cases) {
        // The rows share the same assertions, so the row's name is needed to tell which one
        // failed.
        SCOPED_TRACE(c.name);
        const LudoState state = test::match(c.rule, 2, {c.mine, c.theirs});
        const auto plan = ludoPlan(state, 0, c.piece, c.die);
        // Both sides must agree on whether a plan exists before either is read. Past this line and
        // the `continue`, `plan` and `c.to` both hold a value, which makes the dereferences below
        // valid. A mismatch ends the whole test, so later rows aren't run.
        ASSERT_EQ(plan.has_value(), c.to.has_value());
        if (!plan) continue;
        EXPECT_EQ(plan->piece, c.piece);
        EXPECT_EQ(plan->to, *c.to);
        EXPECT_EQ(plan->path, c.path);
        EXPECT_EQ(plan->captured, c.captured);
        EXPECT_EQ(plan->crash, c.crash);
    }
}

TEST(LudoPlanTest, OccupancyStacksAndLegalOrder)
{
    // Seat 0 has two pieces on progress 3, which is ring cell 2, and seat 1's first piece is
    // placed on that same cell through its own colour's progress.
    LudoState state = test::match("flight", 3, {{3, 3, -1, 57}, {onCell(1, 2), 0, 52, -1}});
    const LudoOccupancy occupancy = ludoOccupancy(state);
    // Occupancy is indexed by ring cell and lists pairs of seat and piece, in order of seat and
    // then piece.
    EXPECT_EQ(occupancy[2], (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}}));
    // The last argument is the seat that asks. Seat 0's pair is a stack for seat 1, but not for
    // seat 0 itself, which sees just one foreign piece there; cell 5 is empty and has none.
    EXPECT_TRUE(ludoStackAt(occupancy, 2, 1));
    EXPECT_FALSE(ludoStackAt(occupancy, 2, 0));
    EXPECT_FALSE(ludoStackAt(occupancy, 5, 1));

    // With a 6 the two pieces on 3 can walk and the piece in base can take off, while the one on
    // 57 is home and drops out. The two pieces on one cell keep separate plans with equal paths,
    // and the plans come in piece order.
    const std::vector<LudoPlan> legal = ludoLegal(state, 0, 6);
    ASSERT_EQ(legal.size(), 3u);
    EXPECT_EQ(legal[0].piece, 0);
    EXPECT_EQ(legal[1].piece, 1);
    EXPECT_EQ(legal[2].piece, 2);
    EXPECT_EQ(legal[0].to, legal[1].to);
    EXPECT_EQ(legal[0].path, legal[1].path);
}

TEST(LudoPlanTest, FlightShootsOnlyTheOppositeColour)
{
    // Four seats: colour 2 is seat 2; seat 1's piece on its own lane cell 5 is never shot.
    LudoState state = test::match("flight", 4, {{17, -1, -1, -1}, {56, -1, -1, -1}, {56, 56, -1, -1}});
    // The piece walks 17 + 2 = 19 and flies from there. Both pieces of seat 2 on 56 are shot, so a
    // pair there neither bars the flight nor makes it crash, and seat 1's piece with the same
    // progress is left alone.
    const auto plan = ludoPlan(state, 0, 0, 2);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->captured, (std::vector<LudoCapture>{{2, 0, 56, "shot"}, {2, 1, 56, "shot"}}));
}

} // namespace
} // namespace kavo::ludo
