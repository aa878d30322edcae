// The gomoku computer opponent: opening rules, forced moves at every level, levels, seeds and time budgets.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/gomoku/gomoku_ai.h"
#include "games/gomoku/gomoku_search.h"
#include "gomoku_test_boards.h"

#include <memory>
#include <set>

namespace kavo::gomoku {
namespace {

using testing::at;
using testing::boardWith;
using testing::movesFor;

// A clock that moves `step` milliseconds at every reading, so budgets run out after a known number of reads.
games::NowMs fakeNow(std::int64_t step)
{
    // The counter is shared, so copies of the clock go on from the same time instead of each
    // starting again at zero. The first reading already gives step, not 0.
    auto t = std::make_shared<std::int64_t>(0);
    return [t, step] { return *t += step; };
}

// Each clock reading costs 1 ms here, so a time budget is spent by the number of readings and not
// by the speed of the machine.
std::optional<int> aiMove(int level, const std::vector<int>& moves, GomokuRule rule, std::int64_t seed = 7)
{
    return gomokuAiMoveSync(level, moves, rule, seed, fakeNow(1));
}

TEST(GomokuAiTest, LevelsClampIntoTheTable)
{
    // Compares addresses, not contents: an out-of-range level must give the very same table entry
    // as the nearest valid one.
    EXPECT_EQ(&GomokuAiLevel::of(0), &GomokuAiLevel::of(1));
    EXPECT_EQ(&GomokuAiLevel::of(-5), &GomokuAiLevel::of(1));
    EXPECT_EQ(&GomokuAiLevel::of(9), &GomokuAiLevel::of(8));
    EXPECT_EQ(GomokuAiLevel::of(5).timeMs, 250);
    EXPECT_EQ(GomokuAiLevel::of(8).vctDepth, 4);
    EXPECT_FALSE(GomokuAiLevel::of(1).threats);
}

TEST(GomokuAiTest, OpeningMovesAtEveryLevel)
{
    // The four points that share a side with the centre 112: 97 above, 111 left, 113 right and 127
    // below. A diagonal neighbour such as 96 would fail.
    const std::set<int> centreNeighbours{97, 111, 113, 127};
    for (GomokuRule rule : {GomokuRule::freestyle, GomokuRule::renju}) {
        // Levels 0 and 9 lie outside the table on purpose, so the clamping is also tested through
        // the move function.
        for (int level = 0; level <= 9; ++level) {
            EXPECT_EQ(aiMove(level, {}, rule), 112) << level;
            for (std::int64_t seed = 1; seed <= 6; ++seed) {
                const auto reply = aiMove(level, {112}, rule, seed);
                ASSERT_TRUE(reply.has_value());
                EXPECT_TRUE(centreNeighbours.count(*reply)) << level << " " << *reply;
            }
        }
    }
    // A corner stone: its three neighbours, nearest the centre first.
    SeededRandom random(3);
    const auto fromCorner = gomokuOpeningMove(GomokuPosition::fromMoves(GomokuRule::freestyle, {0}), random);
    EXPECT_TRUE(fromCorner == 1 || fromCorner == 15 || fromCorner == 16);
    // With two stones on the board there is no opening move any more; nullopt leaves the choice to
    // the search.
    EXPECT_EQ(gomokuOpeningMove(GomokuPosition::fromMoves(GomokuRule::freestyle, {0, 1}), random), std::nullopt);
}

TEST(GomokuAiTest, FivesAreTakenAndBlockedAtEveryLevel)
{
    struct Case {
        const char* name;
        GomokuRule rule;
        GomokuBoard board;
        int expected;
    };
    // The side to move follows from the stone counts: five against five is Black's turn, five
    // against four White's. In the first case White holds (7, 2) at one end of Black's four at
    // columns 3 to 6, so (7, 7) is the only point that makes five.
    const std::vector<Case> cases{
        {"black makes five", GomokuRule::freestyle,
         boardWith({{7, 3}, {7, 4}, {7, 5}, {7, 6}, {12, 12}}, {{7, 2}, {8, 4}, {8, 5}, {8, 6}, {0, 0}}), at(7, 7)},
        {"white makes five", GomokuRule::renju,
         boardWith({{7, 3}, {7, 4}, {7, 5}, {8, 2}, {3, 9}}, {{8, 3}, {8, 4}, {8, 5}, {8, 6}}), at(8, 7)},
        {"black blocks", GomokuRule::renju, boardWith({{7, 3}, {7, 9}, {12, 12}, {3, 9}}, {{8, 2}, {8, 3}, {8, 4}, {8, 5}}),
         at(8, 6)},
        {"white blocks", GomokuRule::freestyle, boardWith({{2, 2}, {3, 3}, {4, 4}, {5, 5}, {12, 0}}, {{1, 1}, {0, 14}, {9, 9}, {14, 0}}),
         at(6, 6)},
    };
    for (const auto& c : cases) {
        // The engine takes move lists, not boards, so each drawing is first turned into an order
        // of moves that leads to it.
        const std::vector<int> moves = movesFor(c.board);
        for (int level = 1; level <= 8; ++level) {
            EXPECT_EQ(aiMove(level, moves, c.rule), c.expected) << c.name << " at level " << level;
        }
    }
}

TEST(GomokuAiTest, BlackDoesNotBlockOnAForbiddenPoint)
{
    // White's four in row 7 ends at H8, which is an overline point for Black.
    const GomokuBoard board = boardWith({{7, 2}, {5, 7}, {6, 7}, {8, 7}, {9, 7}, {10, 7}},
                                        {{7, 3}, {7, 4}, {7, 5}, {7, 6}, {0, 0}, {0, 14}});
    const std::vector<int> moves = movesFor(board);
    const GomokuPosition position = GomokuPosition::fromMoves(GomokuRule::renju, moves);
    // Checks the premise first: column 7 has Black stones on rows 5, 6, 8, 9 and 10, so a stone on
    // row 7 would join six. If the point were legal, the loop below would demand that Black leave
    // a four unblocked.
    ASSERT_EQ(position.forbiddenReason(at(7, 7)), GomokuForbidden::overline);
    for (int level = 1; level <= 8; ++level) {
        const auto reply = aiMove(level, moves, GomokuRule::renju);
        ASSERT_TRUE(reply.has_value()) << level;
        // White wins next move whatever Black does, but the answer must still be a legal point,
        // not the forbidden block, a pass or nothing.
        EXPECT_NE(*reply, at(7, 7)) << level;
        EXPECT_TRUE(position.isLegal(*reply)) << level;
    }
}

TEST(GomokuAiTest, FinishedGamesForcedPassesAndRefusedMoveLists)
{
    // Black's fifth stone completes row 7, columns 0 to 4, while White's stones leave gaps on row
    // 0. A finished game gives no move, which differs from the pass below.
    const std::vector<int> won{at(7, 0), at(0, 0), at(7, 1), at(0, 2), at(7, 2), at(0, 4), at(7, 3), at(0, 6), at(7, 4)};
    EXPECT_EQ(aiMove(3, won, GomokuRule::freestyle), std::nullopt);
    const std::vector<int> mustPass = movesFor(testing::boardFromRows(testing::onlyOverlineLeftRows()));
    EXPECT_EQ(aiMove(6, mustPass, GomokuRule::renju), kGomokuPass);
    // The same move list under freestyle: the overline rule does not apply, so the point that
    // renju denies Black is played.
    EXPECT_EQ(aiMove(6, mustPass, GomokuRule::freestyle), at(7, 7));
    EXPECT_THROW((void)aiMove(4, {112, 112}, GomokuRule::renju), ArgumentError);
}

TEST(GomokuAiTest, EqualSeedsGiveEqualAnswersOnFixedDepthLevels)
{
    const std::vector<int> moves{112, 113, 98, 126, 84, 140};
    const GomokuPosition position = GomokuPosition::fromMoves(GomokuRule::renju, moves);
    // No clock is passed here, and only levels 1 to 4 are compared: a search cut by real time
    // could stop at a different place on each run, even with equal seeds.
    for (int level = 1; level <= 4; ++level) {
        for (std::int64_t seed : {1, 99, 123456789}) {
            const auto first = gomokuAiMoveSync(level, moves, GomokuRule::renju, seed);
            ASSERT_TRUE(first.has_value());
            EXPECT_TRUE(position.isLegal(*first)) << level;
            EXPECT_EQ(gomokuAiMoveSync(level, moves, GomokuRule::renju, seed), first) << level << " " << seed;
        }
    }
}

TEST(GomokuAiTest, TimeBudgetsEndTheSearchWithALegalMove)
{
    const std::vector<int> moves{112, 113, 98, 126, 84, 140, 70, 56};
    const GomokuPosition position = GomokuPosition::fromMoves(GomokuRule::freestyle, moves);
    // Level 5 has 250 ms, so its step is 25 ms and the tenth reading reaches the budget.
    for (int level = 5; level <= 8; ++level) {
        // Each clock reading spends a tenth of the budget: the search is cut after a few readings.
        const std::int64_t step = GomokuAiLevel::of(level).timeMs / 10;
        const auto reply = gomokuAiMoveSync(level, moves, GomokuRule::freestyle, 5, fakeNow(step));
        ASSERT_TRUE(reply.has_value()) << level;
        EXPECT_TRUE(position.isLegal(*reply)) << level;
        // A clock past the budget at its first reading: the choice still answers a legal move.
        const auto late = gomokuAiMoveSync(level, moves, GomokuRule::freestyle, 5, fakeNow(100000));
        ASSERT_TRUE(late.has_value()) << level;
        EXPECT_TRUE(position.isLegal(*late)) << level;
    }
}

TEST(GomokuAiTest, EarlyGameVariesAmongNearBestMovesWithoutNoise)
{
    const std::vector<int> moves{112, 113, 97};
    std::set<int> answers;
    for (std::int64_t seed = 1; seed <= 8; ++seed) {
        // The clock starts afresh and moves alike for each seed, so a different answer can only
        // come from the seed.
        const auto reply = gomokuAiMoveSync(7, moves, GomokuRule::freestyle, seed, fakeNow(10));
        ASSERT_TRUE(reply.has_value());
        answers.insert(*reply);
    }
    // Two different answers among the eight seeds are enough; which moves they are is left open,
    // since several may be nearly equal.
    EXPECT_GE(answers.size(), 2u);
}

TEST(GomokuAiTest, TheSearchLeavesTheEngineAsItFoundIt)
{
    const GomokuPosition position = GomokuPosition::fromMoves(GomokuRule::renju, {112, 113, 98, 126, 84, 140, 70, 56});
    // One level from the fixed-depth group and the top one, whose table entry also has a vctDepth
    // of 4, so a deeper kind of search is covered too.
    for (int level : {4, 8}) {
        GomokuEngine engine(GomokuRule::renju, fakeNow(10), 0, GomokuAiLevel::of(level).timeMs);
        engine.load(position);
        // Copies of the board and hash are taken before the search, which works on this same
        // engine and must take back every stone it tries.
        const GomokuBoard flat = engine.flat();
        const std::uint64_t hash = engine.sideHash();
        auto search = std::make_unique<GomokuSearch>(engine, GomokuAiLevel::of(level));
        SeededRandom random(4);
        const int cell = search->choose(random);
        // The search answers with the engine's own cell number, which has to be converted before
        // the position can judge it.
        EXPECT_TRUE(position.isLegal(enginePointOf(cell))) << level;
        EXPECT_EQ(engine.flat(), flat) << level;
        // The hash is compared besides the board: a stone put back without its hash change would
        // leave equal boards but a wrong key.
        EXPECT_EQ(engine.sideHash(), hash) << level;
        // Eight is the number of moves loaded.
        EXPECT_EQ(engine.stones(), 8) << level;
    }
}

} // namespace
} // namespace kavo::gomoku
