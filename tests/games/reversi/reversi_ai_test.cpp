// The reversi computer opponent: levels, seeds, the exact solver against brute force, time budgets.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/errors.h"
#include "games/reversi/reversi_ai.h"
#include "games/reversi/reversi_search.h"
#include "reversi_test_positions.h"
#include "tests/games/core/fake_now.h"

namespace kavo::reversi {
namespace {

using testing::bruteForceValue;
using testing::randomPosition;

bool sameLevel(const ReversiAiLevel& a, const ReversiAiLevel& b)
{
    return a.depth == b.depth && a.timeMs == b.timeMs && a.noise == b.noise && a.exactEmpties == b.exactEmpties &&
           a.eval == b.eval;
}

// The brute-force value of every legal move of the side to move.
std::map<int, int> moveValues(const testing::RandomPosition& position)
{
    std::map<int, int> values;
    ReversiBoard board = position.board;
    const int disc = position.toMove;
    for (int point : reversiLegalMoves(board, disc)) {
        ReversiBoard child = board;
        child[point] = static_cast<std::uint8_t>(disc);
        for (int f : reversiFlips(board, disc, point)) child[f] = static_cast<std::uint8_t>(disc);
        values[point] = -bruteForceValue(child, 3 - disc);
    }
    return values;
}

TEST(ReversiAiTest, LevelTableIsClamped)
{
    EXPECT_TRUE(sameLevel(ReversiAiLevel::of(0), ReversiAiLevel::of(1)));
    EXPECT_TRUE(sameLevel(ReversiAiLevel::of(-5), ReversiAiLevel::of(1)));
    EXPECT_TRUE(sameLevel(ReversiAiLevel::of(9), ReversiAiLevel::of(6)));
    const ReversiAiLevel top = ReversiAiLevel::of(6);
    EXPECT_EQ(top.depth, 24);
    EXPECT_EQ(top.timeMs, 1100);
    EXPECT_EQ(top.exactEmpties, 14);
    EXPECT_EQ(top.eval, ReversiEval::full);
    EXPECT_EQ(ReversiAiLevel::of(1).eval, ReversiEval::greedy);
    EXPECT_EQ(ReversiAiLevel::of(2).eval, ReversiEval::squares);
}

TEST(ReversiAiTest, NoMoveGivesNothingAndASingleMoveIsTakenAtOnce)
{
    // White to move on a wiped-out board has nothing to play.
    ReversiBoard wiped{};
    wiped[0] = kReversiBlack;
    wiped[1] = kReversiBlack;
    for (int level = 1; level <= 6; ++level) EXPECT_FALSE(reversiAiMoveSync(wiped, level, 1, kReversiWhite));

    // Black's only move is c1 (2), across the white disc on b1.
    ReversiBoard single{};
    single[0] = kReversiBlack;
    single[1] = kReversiWhite;
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(reversiAiMoveSync(single, level, 7, kReversiBlack), 2);
}

TEST(ReversiAiTest, RejectsAnUnknownSide)
{
    EXPECT_THROW((void)reversiAiMoveSync(reversiStartBoard(), 1, 1, 0), ArgumentError);
    EXPECT_THROW((void)reversiAiMoveSync(reversiStartBoard(), 1, 1, 3), ArgumentError);
}

TEST(ReversiAiTest, EqualSeedsGiveEqualMovesAndNoiseVariesThem)
{
    const ReversiBoard start = reversiStartBoard();
    const std::set<int> opening = {19, 26, 37, 44};
    for (int level = 1; level <= 4; ++level) {
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            const auto first = reversiAiMoveSync(start, level, seed, kReversiBlack);
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(reversiAiMoveSync(start, level, seed, kReversiBlack), first) << level << " " << seed;
            EXPECT_TRUE(opening.count(*first));
            seen.insert(*first);
        }
        // The four openings are alike, so the noise chooses among them.
        EXPECT_GT(seen.size(), 1u) << level;
    }
    // Midgame positions at the fixed-depth levels are just as repeatable.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const auto position = randomPosition(seed, 36);
        ASSERT_TRUE(position.has_value());
        for (int level = 1; level <= 4; ++level) {
            EXPECT_EQ(reversiAiMoveSync(position->board, level, seed, position->toMove),
                      reversiAiMoveSync(position->board, level, seed, position->toMove));
        }
    }
}

TEST(ReversiAiTest, SolverValueEqualsBruteForce)
{
    int checked = 0;
    for (std::uint64_t seed = 100; seed < 130; ++seed) {
        const auto position = randomPosition(seed, 6 + static_cast<int>(seed % 3));
        if (!position) continue;
        ReversiBoard board = position->board;
        const ReversiBits own = reversiBitsOf(board, position->toMove);
        const ReversiBits opp = reversiBitsOf(board, 3 - position->toMove);
        ReversiSearch search(ReversiAiLevel::of(6), seed);
        EXPECT_EQ(search.solve(own, opp), bruteForceValue(board, position->toMove)) << seed;
        // From the other side, which may have to pass first.
        ReversiSearch other(ReversiAiLevel::of(6), seed);
        EXPECT_EQ(other.solve(opp, own), bruteForceValue(board, 3 - position->toMove)) << seed;
        ++checked;
    }
    EXPECT_GT(checked, 20);

    // A finished game scores its bare disc difference; equal counts score 0.
    ReversiSearch search(ReversiAiLevel::of(6), 1);
    EXPECT_EQ(search.solve(0x3ull, 0), 2);
    EXPECT_EQ(search.solve(0, 0x3ull), -2);
    EXPECT_EQ(search.solve(0xffffffffull, 0xffffffff00000000ull), 0);
}

TEST(ReversiAiTest, SolverMoveIsNeverWorseThanAnotherMove)
{
    int checked = 0;
    bool sawChoice = false;
    for (std::uint64_t seed = 200; seed < 225; ++seed) {
        const auto position = randomPosition(seed, 6 + static_cast<int>(seed % 3));
        if (!position) continue;
        const std::map<int, int> values = moveValues(*position);
        if (values.size() < 2) continue;
        int best = -65;
        std::set<int> perfect;
        for (const auto& [point, value] : values) best = std::max(best, value);
        for (const auto& [point, value] : values) {
            if (value == best) perfect.insert(point);
        }
        const int empties = 6 + static_cast<int>(seed % 3);
        std::set<int> chosen;
        for (int level = 3; level <= 6; ++level) {
            if (empties > ReversiAiLevel::of(level).exactEmpties) continue;
            for (std::uint64_t moveSeed = 1; moveSeed <= 6; ++moveSeed) {
                const auto move = reversiAiMoveSync(position->board, level, moveSeed, position->toMove);
                ASSERT_TRUE(move.has_value());
                EXPECT_TRUE(perfect.count(*move)) << "seed " << seed << " level " << level << " move " << *move;
                EXPECT_EQ(reversiAiMoveSync(position->board, level, moveSeed, position->toMove), move);
                chosen.insert(*move);
            }
        }
        sawChoice = sawChoice || chosen.size() > 1;
        ++checked;
    }
    EXPECT_GT(checked, 15);
    // Somewhere among these endgames two moves are equally good and the seed picks between them.
    EXPECT_TRUE(sawChoice);
}

TEST(ReversiAiTest, DecidedWinIsNeverDisturbedByNoise)
{
    // One move before the wipe-out: f4 ends the game won, every other move leaves it open.
    ReversiPosition position;
    ASSERT_TRUE(testing::playAll(position, "d3 c3 b3 d2 e1 d6 d7 e3"));
    ASSERT_EQ(position.toMove(), kReversiBlack);
    ASSERT_GT(position.legalMoves().size(), 1u);
    const int wipeOut = testing::pointOf("f4");
    for (int level = 1; level <= 4; ++level) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            EXPECT_EQ(reversiAiMoveSync(position.board(), level, seed, kReversiBlack), wipeOut) << level << " " << seed;
        }
    }
    // The iterative levels stop at the first iteration that sees the decided result.
    EXPECT_EQ(reversiAiMoveSync(position.board(), 5, 1, kReversiBlack), wipeOut);
}

TEST(ReversiAiTest, TimedLevelsSpendAtLeastAThirdAndAtMostTheirBudget)
{
    for (int level : {5, 6}) {
        const int budget = ReversiAiLevel::of(level).timeMs;
        for (std::uint64_t seed : {3u, 4u}) {
            // More empty squares than the level solves exactly, so the heuristic search runs alone.
            const auto position = randomPosition(seed, level == 5 ? 30 : 16);
            ASSERT_TRUE(position.has_value());
            games::testing::FakeNow now(10);
            const auto move = reversiAiMoveSync(position->board, level, seed, position->toMove, now.clock());
            ASSERT_TRUE(move.has_value());
            EXPECT_TRUE(reversiFlips(position->board, position->toMove, *move).size() > 0);
            EXPECT_GT(now.spentMs() * 3, budget) << level;
            EXPECT_LE(now.spentMs(), budget + now.stepMs) << level;
        }
    }
}

TEST(ReversiAiTest, SolverOutOfTimeHandsOverToTheHeuristicSearch)
{
    const ReversiAiLevel top = ReversiAiLevel::of(6);
    const auto position = randomPosition(7, top.exactEmpties);
    ASSERT_TRUE(position.has_value());
    // The solver may take half its budget again; a coarse clock spends that within a few reads.
    games::testing::FakeNow now(200);
    const auto move = reversiAiMoveSync(position->board, 6, 7, position->toMove, now.clock());
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(reversiFlips(position->board, position->toMove, *move).size() > 0);
    EXPECT_GE(now.spentMs(), top.timeMs * 3 / 2);
    EXPECT_LE(now.spentMs(), top.timeMs * 3 / 2 + 3 * now.stepMs);
}

TEST(ReversiAiTest, TimedLevelsRepeatUnderTheSameClock)
{
    const auto position = randomPosition(5, 28);
    ASSERT_TRUE(position.has_value());
    games::testing::FakeNow first(5);
    games::testing::FakeNow second(5);
    EXPECT_EQ(reversiAiMoveSync(position->board, 6, 2, position->toMove, first.clock()),
              reversiAiMoveSync(position->board, 6, 2, position->toMove, second.clock()));
    EXPECT_EQ(first.reads, second.reads);
}

} // namespace
} // namespace kavo::reversi
