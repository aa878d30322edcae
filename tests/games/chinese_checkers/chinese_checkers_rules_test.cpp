// Chinese checkers star board and rules: holes, camps, reach, opening moves, finishing, the end and
// its ranking, retiring and refusals.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/chinese_checkers/chinese_checkers_game.h"
#include "games/chinese_checkers/chinese_checkers_geo.h"

#include <algorithm>
#include <set>

namespace kavo::chinese_checkers {
namespace {

// Camp 3 (the bottom point, seat 0's target) without its hole 225, which 208 steps into.
const std::vector<int> kBottomButOne{226, 227, 228, 242, 243, 244, 259, 260, 276};

// Takes the list by value, so adding holes to kBottomButOne leaves the shared constant as it is.
// The new holes go to the end, unsorted.
std::vector<int> with(std::vector<int> holes, std::initializer_list<int> more)
{
    holes.insert(holes.end(), more);
    return holes;
}

// Keeps only the seats, in order of place, so that a whole ranking can be compared in one line.
std::vector<int> seatsOf(const std::vector<CcRank>& ranking)
{
    std::vector<int> seats;
    for (const CcRank& row : ranking) seats.push_back(row.seat);
    return seats;
}

TEST(CcGeoTest, HolesCampsAndDistances)
{
    const CcGeo& geo = CcGeo::instance();
    EXPECT_EQ(&geo, &CcGeo::instance());
    EXPECT_EQ(geo.holes.size(), 121u);
    int outside = 0;
    for (int hole : geo.holes) outside += geo.camp[static_cast<std::size_t>(hole)] < 0 ? 1 : 0;
    // 121 holes less six camps of ten leave 61 that belong to no camp.
    EXPECT_EQ(outside, 61);
    // The rows of a camp, counted from its tip, hold 1, 2, 3 and 4 holes.
    for (const auto& camp : geo.camps) EXPECT_EQ(camp.size(), 10u);
    EXPECT_EQ(geo.camps[0], (std::vector<int>{12, 28, 29, 44, 45, 46, 60, 61, 62, 63}));
    EXPECT_EQ(geo.camps[4], (std::vector<int>{156, 172, 173, 188, 189, 190, 204, 205, 206, 207}));
    EXPECT_EQ(geo.apex, (std::array<int, 6>{12, 84, 216, 276, 204, 72}));
    EXPECT_EQ(geo.dist(12, 276), 16);
    EXPECT_EQ(geo.dist(84, 204), 16);
    EXPECT_EQ(geo.toApex[3][12], 16);
    // A cell outside the star reads 0, the same as a tip's distance to itself, so a distance means
    // something only for a cell known to be a hole.
    EXPECT_EQ(geo.toApex[0][0], 0); // not a hole
    EXPECT_EQ(geo.inside[static_cast<std::size_t>(ccIndex(8, 8))], 1);
    // -1 says that the star ends in that direction. Direction 4 leads one row down and one column
    // left, which from 12 is 28.
    EXPECT_EQ(geo.neighbour(12, 0), -1);
    EXPECT_EQ(geo.neighbour(12, 4), 28);
    // Each camp is the holes within 3 of its tip.
    for (int c = 0; c < 6; ++c) {
        for (int hole : geo.holes) {
            EXPECT_EQ(geo.camp[static_cast<std::size_t>(hole)] == c, geo.toApex[static_cast<std::size_t>(c)][static_cast<std::size_t>(hole)] <= 3);
        }
    }
}

TEST(CcRulesTest, OpeningMovesOfSeatZeroInOrder)
{
    // Moves are listed by marble in rising order. 44 hops over 60 to 76 and over 61 to 78, while
    // 60 steps to 76 and 77. The three marbles at the back, 12, 28 and 29, are shut in by their
    // own side.
    const std::vector<std::pair<int, int>> expected{{44, 76}, {44, 78}, {45, 77}, {45, 79}, {46, 78}, {46, 80}, {60, 76},
                                                    {60, 77}, {61, 77}, {61, 78}, {62, 78}, {62, 79}, {63, 79}, {63, 80}};
    // No other camp is near enough to matter, so the opening moves are the same for each table
    // size.
    for (int players : {2, 3, 4, 6}) {
        const CcGame game(players, std::vector<bool>(static_cast<std::size_t>(players), false), 0);
        std::vector<std::pair<int, int>> moves;
        for (const CcMove& move : game.movesOf(0)) moves.emplace_back(move.from, move.to);
        EXPECT_EQ(moves, expected) << players;
        // Targets are grouped by marble: fourteen moves, but only seven marbles that can make
        // them.
        EXPECT_EQ(game.targets().size(), 7u);
    }
    const std::vector<CcMove> moves = CcGame(2, {false, true}, 0).movesOf(0);
    EXPECT_EQ(moves[0].path, std::vector<int>{76});
    EXPECT_TRUE(moves[0].isHop());
    EXPECT_EQ(moves[0].hops(), 1);
    EXPECT_EQ(moves[1].path, std::vector<int>{78});
    // The seventh move is 60 to 76, a step to a neighbouring hole, so it has no hops although its
    // path has one entry too.
    EXPECT_FALSE(moves[6].isHop());
    EXPECT_EQ(moves[6].hops(), 0);
    EXPECT_EQ(toString(moves[0]), "CcMove(44->76 via [76])");
}

TEST(CcRulesTest, MovesAreEqualByTheirEndsWhateverThePath)
{
    const CcMove a{44, 76, {76}};
    const CcMove b{44, 76, {60, 76}};
    EXPECT_EQ(a, b);
    // The value fits 44 * 1000 + 76. Equal moves have to hash alike, so the path may not enter the
    // hash either.
    EXPECT_EQ(a.hash(), 44076u);
    EXPECT_FALSE(a == (CcMove{44, 78, {78}}));
}

TEST(CcRulesTest, StepsComeFirstThenChainsWithTheirLandings)
{
    // Marble on the centre with a marble above it: five steps in direction order, then the hop.
    const std::set<int> occupied{144, 127};
    // 127 is taken, which blocks the step there but lets the marble hop over it to 110.
    const CcReach reach = ccReach([&](int hole) { return occupied.count(hole) > 0; }, 144);
    std::vector<int> targets;
    for (const CcTarget& target : reach) targets.push_back(target.to);
    EXPECT_EQ(targets, (std::vector<int>{128, 143, 145, 160, 161, 110}));
    EXPECT_EQ(reach.back().path, std::vector<int>{110});
    // A second marble two rows further up makes a chain of two hops.
    const std::set<int> ladder{144, 127, 93};
    const CcReach two = ccReach([&](int hole) { return ladder.count(hole) > 0; }, 144);
    ASSERT_NE(ccPathTo(two, 76), nullptr);
    // A path lists the landings without the start and ends on the target: over 127 to 110, then
    // over 93 to 76.
    EXPECT_EQ(*ccPathTo(two, 76), (std::vector<int>{110, 76}));
    // The start hole is no target of its own, so no path leads back to it.
    EXPECT_EQ(ccPathTo(two, 144), nullptr);
}

TEST(CcRulesTest, LegacyReachCountsOnlyBlackAndWhite)
{
    std::vector<std::string> board(kCcCells);
    // 128 holds neither of the two known colours and counts as free: the marble may step onto it
    // but cannot hop over it, which leaves 112 out of reach.
    board[144] = "black";
    board[127] = "white";
    board[128] = "red"; // not a marble of the old two-seat table
    const CcReach reach = ccLegacyReach(board, 144);
    EXPECT_NE(ccPathTo(reach, 110), nullptr); // over white
    EXPECT_NE(ccPathTo(reach, 128), nullptr); // a step onto "red"
    EXPECT_EQ(ccPathTo(reach, 112), nullptr);
    // A hop parity keeps chains off the start hole's neighbours, so the start hole is never a pivot and
    // the legacy search agrees with the standard one on every opening marble.
    const CcGame game(6, std::vector<bool>(6, false), 0);
    // The occupancy is kept in a local because the lambda below refers to it during both searches.
    const CcOccupancy occupancy = game.occupancy();
    const auto occupied = [&](int hole) { return occupancy[static_cast<std::size_t>(hole)] >= 0; };
    for (int hole : game.pieces()[0]) {
        const CcReach normal = ccReach(occupied, hole);
        const CcReach legacy = ccReach(occupied, hole, true);
        // Equal lengths are required first, since the loop reads both lists by the same index.
        ASSERT_EQ(normal.size(), legacy.size());
        for (std::size_t i = 0; i < normal.size(); ++i) EXPECT_EQ(normal[i].path, legacy[i].path);
    }
}

TEST(CcRulesTest, FinishingWithForeignMarblesInTheCamp)
{
    // Seat 0 fills the last hole of a camp holding nine marbles of seat 1: it has finished.
    CcGame game = CcGame::arranged(2, {false, true}, 0, {{144, 208}, kBottomButOne});
    // With 225 filled, camp 3 holds nine marbles of seat 1 and one of seat 0. A full camp with at
    // least one marble of its own seat is enough to finish.
    const CcMove move = game.play(0, 208, 225);
    EXPECT_EQ(move.path, std::vector<int>{225});
    EXPECT_EQ(game.finished(), std::vector<int>{0});
    EXPECT_EQ(game.status(), "won");
    EXPECT_EQ(game.reason(), "camp");
    EXPECT_EQ(game.winner(), 0);
    EXPECT_EQ(game.turn(), std::nullopt);
    EXPECT_EQ(game.finishRank(0), 1);
    ASSERT_TRUE(game.ranking().has_value());
    EXPECT_EQ(seatsOf(*game.ranking()), (std::vector<int>{0, 1}));
    EXPECT_EQ(game.ranking()->front().state, "finished");
    EXPECT_TRUE(game.targets().empty());

    // Filled with ten foreign marbles, the camp finishes nobody.
    CcGame foreign = CcGame::arranged(2, {true, true}, 1, {{144}, with(kBottomButOne, {208})});
    // All ten marbles in camp 3 now belong to seat 1, which is not heading there, and seat 0 has
    // none among them. Nobody has finished, and the turn passes as usual.
    foreign.play(1, 208, 225);
    EXPECT_TRUE(foreign.finished().empty());
    EXPECT_EQ(foreign.turn(), 0);
    EXPECT_EQ(foreign.status(), "playing");
}

TEST(CcRulesTest, TheMoverCanFinishAnotherSeat)
{
    // Nine marbles of seat 0 already stand in its target camp, and seat 1 is about to fill the
    // tenth hole. Finishing is therefore judged for the other seats after a move, not just for the
    // mover.
    CcGame game = CcGame::arranged(3, {false, false, false}, 1, {with(kBottomButOne, {144}), {208}, {100}});
    game.play(1, 208, 225);
    EXPECT_EQ(game.finished(), std::vector<int>{0});
    // Two seats are still racing, so the match goes on without seat 0.
    EXPECT_EQ(game.status(), "playing");
    EXPECT_EQ(game.turn(), 2);
    EXPECT_EQ(game.active(), (std::vector<int>{1, 2}));
    const CcMove next = game.movesOf(2).front();
    game.play(2, next.from, next.to);
    EXPECT_EQ(game.turn(), 1); // seat 0 has finished and is passed over
}

TEST(CcRulesTest, LocalMatchEndsWhenThePlayerFinishes)
{
    // Seat 2 has three marbles in its target camp, seat 1 two: they follow in that order.
    CcGame game = CcGame::arranged(3, {false, true, true}, 0, {with(kBottomButOne, {208}), {72, 73}, {81, 82, 83}});
    // The only person has finished and the others are computers, so the match ends here. The
    // others keep the state "active" and are placed by their marbles in camp: three for seat 2,
    // two for seat 1.
    game.play(0, 208, 225);
    EXPECT_EQ(game.reason(), "camp");
    ASSERT_TRUE(game.ranking().has_value());
    EXPECT_EQ(seatsOf(*game.ranking()), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ((*game.ranking())[1].inCamp, 3);
    EXPECT_EQ((*game.ranking())[2].state, "active");
    EXPECT_EQ((*game.ranking())[2].place, 3);
}

TEST(CcRulesTest, RetiringEndsALocalMatchOrPassesTheTurn)
{
    CcGame local(3, {false, true, true}, 0);
    // Called without a seat, retire takes out seat 0. Here that leaves only computers, so the
    // match ends as a forfeit and the seat that left is ranked last.
    local.retire();
    EXPECT_EQ(local.reason(), "forfeit");
    EXPECT_TRUE(local.pieces()[0].empty());
    ASSERT_TRUE(local.ranking().has_value());
    EXPECT_EQ(seatsOf(*local.ranking()), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(local.ranking()->back().state, "retired");
    EXPECT_EQ(local.winner(), 1);
    try {
        // Reaching the line after this call means that it did not throw, which is the failure.
        local.retire();
        ADD_FAILURE() << "retired twice";
    } catch (const CcRuleError& error) {
        EXPECT_EQ(error.describe(), "CcRuleError: Cannot retire");
    }

    // Seat 0 leaves while seat 1 is to move, so the turn must not shift. Seat 1 is a person too,
    // which keeps the match going.
    CcGame waiting(4, {false, false, true, true}, 1);
    waiting.retire();
    EXPECT_EQ(waiting.turn(), 1);
    EXPECT_EQ(waiting.status(), "playing");

    CcGame toMove(4, {false, false, false, false}, 0);
    toMove.retire();
    EXPECT_EQ(toMove.turn(), 1);
    EXPECT_EQ(toMove.retired(), std::vector<int>{0});
}

TEST(CcRulesTest, TheMoveLimitEndsTheMatch)
{
    std::vector<std::vector<int>> camps;
    // Gives the seats their starting camps in seat order, so that the arranged game matches a
    // fresh one except for its move count.
    for (int camp : ccSeatCamps(6)) camps.push_back(CcGeo::instance().camps[static_cast<std::size_t>(camp)]);
    // Starting at 899 moves lets a single move reach the limit of 900.
    CcGame game = CcGame::arranged(6, std::vector<bool>(6, true), 0, camps, 899);
    game.play(0, 60, 76);
    EXPECT_EQ(game.moves(), 900);
    EXPECT_EQ(game.reason(), "move_limit");
    EXPECT_EQ(game.winner(), 0); // the only seat that has come closer
    // Nobody has finished, yet all six seats are still given a place.
    EXPECT_EQ(game.ranking()->size(), 6u);
}

TEST(CcRulesTest, RefusalsChangeNothing)
{
    CcGame game(2, {false, true}, 0);
    struct Case {
        int seat;
        int from;
        int to;
        const char* message;
    };
    // Each row gets one check further. Seat 1 owns 225 but is not to move, 144 is empty, 12 is
    // seat 0's own but cannot reach 76, and staying on 60 is no move.
    const Case cases[] = {
        {1, 225, 209, "Not your turn"},
        {0, 144, 145, "Not your piece"},
        {0, 12, 76, "Illegal move"},
        {0, 60, 60, "Illegal move"},
    };
    for (const Case& c : cases) {
        // A copy from before the attempt is the measure that a refused move has not shifted a
        // marble.
        const CcGame before = game.copy();
        try {
            game.play(c.seat, c.from, c.to);
            ADD_FAILURE() << c.message;
        } catch (const CcRuleError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(game.pieces(), before.pieces());
        EXPECT_EQ(game.moves(), 0);
        EXPECT_EQ(game.turn(), 0);
    }
}

TEST(CcRulesTest, CopiesAreIndependent)
{
    CcGame game(2, {false, true}, 0);
    // Playing on the copy must leave the original as dealt, which lets a caller try out moves
    // without having to take them back.
    CcGame copy = game.copy();
    copy.play(0, 60, 76);
    EXPECT_EQ(game.moves(), 0);
    EXPECT_EQ(game.pieces()[0], CcGeo::instance().camps[0]);
    EXPECT_EQ(copy.last()->to, 76);
    EXPECT_EQ(copy.turn(), 1);
    EXPECT_FALSE(game.last().has_value());
}

TEST(CcRulesTest, SeatCountsAndArgumentsAreChecked)
{
    for (int players : {0, 1, 5, 7}) {
        // The list of seats is made as long as the player count, so the count itself is the only
        // thing wrong with these calls.
        EXPECT_THROW(CcGame(players, std::vector<bool>(static_cast<std::size_t>(std::max(players, 0)), false), 0), ArgumentError)
            << players;
    }
    // In turn: two entries for three players, a turn for seat 2 where only 0 and 1 exist, one hole
    // given to two seats, and a marble on cell 0, outside the star.
    EXPECT_THROW(CcGame(3, {false, true}, 0), ArgumentError);
    EXPECT_THROW(CcGame(2, {false, true}, 2), ArgumentError);
    EXPECT_THROW((void)CcGame::arranged(2, {false, true}, 0, {{144}, {144}}), ArgumentError);
    EXPECT_THROW((void)CcGame::arranged(2, {false, true}, 0, {{0}, {}}), ArgumentError);
}

} // namespace
} // namespace kavo::chinese_checkers
