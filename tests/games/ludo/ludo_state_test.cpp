// Ludo board geometry, colours, match creation, deadlines and the small queries over a match.
#include <gtest/gtest.h>

#include "games/ludo/ludo_state.h"
#include "ludo_test_support.h"

#include <set>

namespace kavo::ludo {
namespace {

using test::kNow;

// The expected place of one piece. The track index t is empty wherever the piece is off the shared
// ring: in the base, on takeoff, in the lane and at the goal.
struct PosCase {
    int colour, piece, progress;
    std::optional<int> t;
    int row, col;
    const char* zone;
};

TEST(LudoStateTest, PlacesOfPieces)
{
    // Progress runs from -1 in the base through 0 on takeoff, 1 to 51 on the track and 52 to 56 in
    // the lane to 57 at the goal. Each colour enters the ring 13 cells after the one before, so t
    // is (progress - 1 + 13 * colour) mod 52. For colour 1 at progress 51 that is 50 + 13 = 63,
    // which wraps round to 11.
    const std::vector<PosCase> cases{
        {0, 0, -1, {}, 2, 2, "base"},     {0, 1, -1, {}, 2, 4, "base"},    {0, 2, -1, {}, 4, 2, "base"},
        {0, 3, -1, {}, 4, 4, "base"},     {2, 0, -1, {}, 12, 12, "base"},  {2, 1, -1, {}, 12, 10, "base"},
        {2, 2, -1, {}, 10, 12, "base"},   {2, 3, -1, {}, 10, 10, "base"},  {1, 1, -1, {}, 4, 12, "base"},
        {3, 2, -1, {}, 12, 4, "base"},    {0, 0, 0, {}, 5, 0, "takeoff"},  {1, 0, 0, {}, 0, 9, "takeoff"},
        {2, 0, 0, {}, 9, 14, "takeoff"},  {3, 0, 0, {}, 14, 5, "takeoff"}, {0, 0, 1, 0, 6, 1, "track"},
        {1, 0, 1, 13, 1, 8, "track"},     {2, 0, 1, 26, 8, 13, "track"},   {3, 0, 1, 39, 13, 6, "track"},
        {0, 0, 51, 50, 7, 0, "track"},    {1, 0, 51, 11, 0, 7, "track"},   {3, 0, 51, 37, 14, 7, "track"},
        {0, 0, 52, {}, 7, 1, "lane"},     {0, 0, 56, {}, 7, 5, "lane"},    {1, 0, 52, {}, 1, 7, "lane"},
        {2, 0, 56, {}, 7, 9, "lane"},     {3, 0, 52, {}, 13, 7, "lane"},   {0, 0, 57, {}, 7, 6, "goal"},
        {1, 0, 57, {}, 6, 7, "goal"},     {2, 0, 57, {}, 7, 8, "goal"},    {3, 0, 57, {}, 8, 7, "goal"},
    };
    for (const PosCase& c : cases) {
        const LudoPos pos = ludoPos(c.colour, c.piece, c.progress);
        SCOPED_TRACE(pos.toString());
        EXPECT_EQ(pos.p, c.progress);
        EXPECT_EQ(pos.t, c.t);
        EXPECT_EQ(pos.row, c.row);
        EXPECT_EQ(pos.col, c.col);
        EXPECT_EQ(pos.zone, c.zone);
    }
}

TEST(LudoStateTest, TrackCellsCircleTheBoard)
{
    const std::vector<std::pair<int, LudoCell>> named{{0, {6, 1}},   {10, {0, 6}},  {12, {0, 8}},  {13, {1, 8}},
                                                      {18, {6, 9}},  {24, {7, 14}}, {30, {8, 9}},  {37, {14, 7}},
                                                      {50, {7, 0}},  {51, {6, 0}}};
    for (const auto& [t, cell] : named) EXPECT_EQ(ludoTrackCell(t), cell) << t;
    std::set<std::pair<int, int>> cells;
    for (int t = 0; t < 52; ++t) {
        const LudoCell cell = ludoTrackCell(t);
        cells.emplace(cell.row, cell.col);
        // Neighbouring cells touch, the ring closes.
        const LudoCell next = ludoTrackCell((t + 1) % 52);
        // A distance of 2 is allowed because the ring cuts some corners diagonally: cells 13 and
        // 18 lie five steps apart but differ by five rows and one column.
        EXPECT_LE(std::abs(cell.row - next.row) + std::abs(cell.col - next.col), 2) << t;
    }
    // The set drops duplicates, so 52 entries mean that no two indices share a cell.
    EXPECT_EQ(cells.size(), 52u);
    // Colour 3 starts at 39, and 13 steps further on it reaches 52, which wraps to 0.
    EXPECT_EQ(ludoT(3, 14), 0);
    EXPECT_EQ(ludoT(1, 51), 11);
    // Takeoff at 0 and the lane from 52 on lie just outside the two ends of the track, so neither
    // has an index.
    EXPECT_EQ(ludoT(0, 0), std::nullopt);
    EXPECT_EQ(ludoT(0, 52), std::nullopt);
}

TEST(LudoStateTest, SafeSquares)
{
    // The four entry cells 0, 13, 26 and 39, and the cell eight further on from each of them.
    const std::set<int> safe{0, 8, 13, 21, 26, 34, 39, 47};
    for (int t = 0; t < 52; ++t) EXPECT_EQ(ludoSafe(t), safe.count(t) == 1) << t;
}

TEST(LudoStateTest, PositionsCompareWithoutTrackCell)
{
    LudoPos a = ludoPos(0, 0, 5);
    LudoPos b = a;
    // Gives two equal positions different track indices, which neither the comparison nor the hash
    // may notice. Equal keys must hash alike, or a lookup in a hashed container would miss them.
    b.t = 40;
    EXPECT_EQ(a, b);
    EXPECT_EQ(LudoPosHash{}(a), LudoPosHash{}(b));
    b.p = 6;
    EXPECT_NE(a, b);
}

TEST(LudoStateTest, NewMatchesTakeColoursByPlayers)
{
    // Two players take colours 0 and 2 and leave out the one between; with three or four the
    // colours simply count up.
    EXPECT_EQ(ludoNew("flight", 2, {false, true}, 0, kNow).colors, (std::vector<int>{0, 2}));
    EXPECT_EQ(ludoNew("ludo", 3, {false, true, true}, 0, kNow).colors, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ludoNew("ludo", 4, {false, true, true, true}, 0, kNow).colors, (std::vector<int>{0, 1, 2, 3}));
    // A true flag marks a computer, so one false among three leaves one person.
    EXPECT_EQ(ludoNew("ludo", 3, {false, true, true}, 0, kNow).humans, 1);
    EXPECT_EQ(ludoColourNames("flight")[1], "yellow");
    EXPECT_EQ(ludoColourNames("ludo")[1], "green");

    // The last two arguments carry the round and the sequence number over from an earlier match;
    // the new one must not start them afresh.
    const LudoState state = ludoNew("flight", 3, {true, false, true}, 1, kNow, 3, 40);
    EXPECT_EQ(state.turn, 1);
    EXPECT_EQ(state.first, 1);
    EXPECT_EQ(state.phase, "roll");
    EXPECT_EQ(state.status, "playing");
    EXPECT_EQ(state.round, 3);
    EXPECT_EQ(state.seq, 40);
    EXPECT_EQ(state.pieces, (std::vector<std::array<int, 4>>(3, {-1, -1, -1, -1})));
    // Seat 1 begins and is a person, so the full 15 seconds apply.
    EXPECT_EQ(state.deadline, kNow + 15000);
    EXPECT_TRUE(state.events.empty());
    EXPECT_FALSE(state.ranking.has_value());
}

TEST(LudoStateTest, NewRefusesBadArguments)
{
    EXPECT_THROW((void)ludoNew("chess", 2, {false, true}, 0, kNow), LudoRuleError);
    EXPECT_THROW((void)ludoNew("ludo", 1, {false}, 0, kNow), LudoRuleError);
    EXPECT_THROW((void)ludoNew("ludo", 5, {false, true, true, true, true}, 0, kNow), LudoRuleError);
    // Four players need four flags; a short list is refused, not filled up.
    EXPECT_THROW((void)ludoNew("ludo", 4, {false, true, true}, 0, kNow), LudoRuleError);
    // Seats count from 0, so with two players the first seat can only be 0 or 1.
    EXPECT_THROW((void)ludoNew("ludo", 2, {false, true}, 2, kNow), LudoRuleError);
    EXPECT_THROW((void)ludoNew("ludo", 2, {false, true}, -1, kNow), LudoRuleError);
    try {
        (void)ludoNew("ludo", 2, {false, true}, 5, kNow);
    } catch (const LudoRuleError& error) {
        EXPECT_EQ(error.describe(), "LudoRuleError: Illegal game action");
    }
}

TEST(LudoStateTest, DeadlinesForComputersAndPeople)
{
    LudoState state = ludoNew("ludo", 2, {false, true}, 1, kNow);
    // A computer gets one second from the first time given; the later second time has no effect.
    EXPECT_EQ(_deadline(state, kNow, kNow + 5000), kNow + 1000);
    state.turn = 0;
    // A person gets 15 seconds from the later of the two times: here 5000 + 15000, and in the next
    // check 9000 + 15000.
    EXPECT_EQ(_deadline(state, kNow, kNow + 5000), kNow + 20000);
    EXPECT_EQ(_deadline(state, kNow + 9000, kNow), kNow + 24000);
    // A trusted seat is timed like a computer, although a person sits there.
    state.trusted[0] = true;
    EXPECT_EQ(_deadline(state, kNow, kNow + 5000), kNow + 1000);
    state.status = "finished";
    // A finished match has nothing left to wait for, so there is no deadline.
    EXPECT_EQ(_deadline(state, kNow, kNow), std::nullopt);
}

TEST(LudoStateTest, HomeProgressAndActiveSeats)
{
    LudoState state = test::match("flight", 4, {{-1, 0, 5, 57}});
    // A piece in the base counts as 0 and not as -1: 0 + 0 + 5 + 57 = 62.
    EXPECT_EQ(ludoProgress(state, 0), 62);
    EXPECT_EQ(ludoHome(state, 0), 1);
    state.finished = {2};
    state.retired = {1};
    // Seats that have finished and seats that have retired both drop out, which leaves 0 and 3 of
    // the four.
    EXPECT_EQ(ludoActive(state), (std::vector<int>{0, 3}));

    // The copy must share nothing with its source, so changes to its nested lists may not show in
    // the original.
    LudoState copy = state.copy();
    copy.pieces[0][0] = 10;
    copy.finished.push_back(3);
    EXPECT_EQ(state.pieces[0][0], -1);
    EXPECT_EQ(state.finished, (std::vector<int>{2}));
}

} // namespace
} // namespace kavo::ludo
