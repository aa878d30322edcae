// The computer opponent: levels, the shortcuts, seeds, budgets on a fake clock and the answer's mapping.
#include "games/draughts/draughts_ai.h"

#include "base/errors.h"
#include "base/seeded_random.h"
#include "draughts_test_support.h"
#include "games/draughts/draughts_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace kavo::draughts;
using namespace kavo::draughts::testing;

namespace {

// A clock that never moves, so no budget cuts a search short.
kavo::games::NowMs frozenClock()
{
    // The constant zero makes elapsed time zero at each reading, so a result depends on position,
    // level and seed, not on the speed of the machine.
    return [] { return std::int64_t{0}; };
}

// A clock that advances by `step` milliseconds each time it is read.
kavo::games::NowMs steppingClock(std::int64_t step)
{
    // The counter lives on the heap so that copies of the returned callable share one time. The
    // first reading already gives `step`, not 0.
    auto now = std::make_shared<std::int64_t>(0);
    return [now, step] { return *now += step; };
}

// White wins at once with 51-58, which leaves Black's last man without a move; White has other moves too.
DraughtsBoard winningBlock()
{
    // Black's man on 49 can go only to 58, because 56 is occupied and English men neither move nor
    // capture backwards. The king stepping from 51 to 58 closes that last square.
    return boardOf(DraughtsVariant::english, {{6, 1, B}, {7, 0, W}, {5, 2, W}, {6, 3, WK}});
}

// The result is empty when there is no answer or when the side has no legal move; an answer that
// fits no legal move still yields one.
std::optional<DraughtsMove> answerAsMove(DraughtsVariant v, const DraughtsBoard& board, int toMove,
                                         const DraughtsAiAnswer& answer)
{
    return draughtsMoveForAnswer(v, board, toMove, answer);
}

TEST(DraughtsAi, LevelTable)
{
    EXPECT_EQ(DraughtsAiLevel::of(1).noise, 90);
    EXPECT_DOUBLE_EQ(DraughtsAiLevel::of(1).randomness, 0.3);
    EXPECT_EQ(DraughtsAiLevel::of(2).noise, 45);
    EXPECT_EQ(DraughtsAiLevel::of(4).depth, 4);
    EXPECT_EQ(DraughtsAiLevel::of(5).timeMs, 400);
    EXPECT_EQ(DraughtsAiLevel::of(6).timeMs, 1600);
    EXPECT_EQ(DraughtsAiLevel::of(6).depth, 40);
    // Levels outside 1 to 6 are clamped to the nearest end. Comparing addresses shows that the
    // very same table entry is returned, not an equal copy.
    EXPECT_EQ(&DraughtsAiLevel::of(0), &DraughtsAiLevel::of(1));
    EXPECT_EQ(&DraughtsAiLevel::of(9), &DraughtsAiLevel::of(6));
}

TEST(DraughtsAi, OneLegalMoveIsAnsweredWithoutSearch)
{
    // Squares are numbered row * 8 + column, so the black man stands on 42 and the white men on 51
    // and 53. Its one legal move is the jump over 51 to 60.
    DraughtsBoard board = boardOf(DraughtsVariant::english, {{5, 2, B}, {6, 3, W}, {6, 5, W}});
    kavo::SeededRandom random(1);
    bool clockRead = false;
    // Level 6 is timed, so a real search would need the clock; the flag shows that the shortcut
    // comes before the first reading.
    DraughtsSearch search(DraughtsVariant::english, DraughtsAiLevel::of(6), random, [&clockRead] {
        clockRead = true;
        return std::int64_t{0};
    });
    const auto move = search.bestMove(board, B);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->toString(), "42x60");
    EXPECT_EQ(search.nodes(), 0u);
    EXPECT_FALSE(clockRead);
}

TEST(DraughtsAi, NoLegalMoveGivesNone)
{
    // Black's man stands uncrowned on its last row, so it has no square ahead, and an English man
    // may not take the piece on 53 behind it.
    const DraughtsBoard board = boardOf(DraughtsVariant::english, {{7, 6, B}, {6, 5, W}});
    for (int level = 1; level <= 6; ++level) {
        EXPECT_EQ(draughtsAiMoveSync(board, level, 3, B, DraughtsVariant::english, frozenClock()), std::nullopt);
    }
}

TEST(DraughtsAi, TimedLevelsTakeTheQuickestWin)
{
    // The noise of the fixed-depth levels may prefer a slower win; the deepening levels take the first.
    for (int level = 5; level <= 6; ++level) {
        const auto answer = draughtsAiMoveSync(winningBlock(), level, 11, W, DraughtsVariant::english, frozenClock());
        EXPECT_EQ(answer, (std::vector<int>{51, 58})) << "level " << level;
    }
}

TEST(DraughtsAi, TimedSearchStopsEarlyOnAForcedWin)
{
    DraughtsBoard board = winningBlock();
    kavo::SeededRandom random(1);
    DraughtsSearch search(DraughtsVariant::english, DraughtsAiLevel::of(6), random, frozenClock());
    const auto move = search.bestMove(board, W);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->toString(), "51-58");
    // The win shows after one ply, so deepening ends there. With a frozen clock only this early
    // exit keeps level 6 from going on towards its depth of 40.
    EXPECT_EQ(search.completedDepth(), 1);
    EXPECT_EQ(board, winningBlock());
}

TEST(DraughtsAi, TimedLevelsStopAtTheirBudget)
{
    for (int level : {5, 6}) {
        for (DraughtsVariant v : {DraughtsVariant::international, DraughtsVariant::russian}) {
            DraughtsBoard board = draughtsStartBoard(v);
            kavo::SeededRandom random(5);
            // 100 ms per reading of the clock: the budget is spent after a few thousand nodes.
            DraughtsSearch search(v, DraughtsAiLevel::of(level), random, steppingClock(100));
            const auto move = search.bestMove(board, kWhite);
            ASSERT_TRUE(move.has_value());
            EXPECT_TRUE(search.stoppedByClock());
            // However small the budget, one full depth must be finished, so that the move returned
            // rests on a completed pass.
            EXPECT_GE(search.completedDepth(), 1);
            const auto step = static_cast<std::uint64_t>(kavo::games::SearchStopper::kCheckEvery);
            // The clock is read once per kCheckEvery nodes. At 100 ms a reading, level 5 may use
            // 400 / 100 + 1 = 5 such batches and level 6 may use 17.
            EXPECT_LE(search.nodes(), static_cast<std::uint64_t>(DraughtsAiLevel::of(level).timeMs / 100 + 1) * step);
            DraughtsBoard fresh = draughtsStartBoard(v);
            // No capture is possible from the start position, so the origin and one landing square
            // make up the whole answer.
            EXPECT_TRUE(answerAsMove(v, fresh, kWhite, std::vector<int>{move->from, move->path.front()}).has_value());
        }
    }
}

TEST(DraughtsAi, FixedDepthLevelsAreCappedToo)
{
    DraughtsBoard board = draughtsStartBoard(DraughtsVariant::international);
    kavo::SeededRandom random(5);
    // One reading adds a full second, so the time cap strikes before the four plies of level 4 are
    // done.
    DraughtsSearch search(DraughtsVariant::international, DraughtsAiLevel::of(4), random, steppingClock(1000));
    EXPECT_TRUE(search.bestMove(board, kWhite).has_value());
    EXPECT_TRUE(search.stoppedByClock());
    EXPECT_LT(search.completedDepth(), 4);
    // A search broken off in mid-line must still undo the moves it has tried on the caller's
    // board.
    EXPECT_EQ(board, draughtsStartBoard(DraughtsVariant::international));
}

TEST(DraughtsAi, EqualSeedsGiveEqualMovesAtLevelsOneToFour)
{
    const std::pair<DraughtsVariant, int> starts[] = {{DraughtsVariant::international, kWhite},
                                                      {DraughtsVariant::english, kBlack},
                                                      {DraughtsVariant::russian, kWhite},
                                                      {DraughtsVariant::brazilian, kWhite}};
    for (const auto& [variant, side] : starts) {
        const DraughtsBoard board = draughtsStartBoard(variant);
        for (int level = 1; level <= 4; ++level) {
            // Collects the distinct answers over the six seeds; the ASSERT on `first` must precede
            // the dereference that fills it.
            std::set<std::vector<int>> seen;
            for (std::int64_t seed : {1, 2, 3, 4, 5, 6}) {
                const auto first = draughtsAiMoveSync(board, level, seed, side, variant, frozenClock());
                const auto again = draughtsAiMoveSync(board, level, seed, side, variant, frozenClock());
                ASSERT_TRUE(first.has_value());
                EXPECT_EQ(first, again) << "level " << level << " seed " << seed;
                seen.insert(*first);
                EXPECT_TRUE(answerAsMove(variant, board, side, first).has_value());
            }
            // Only level 1, with the largest noise in the table, is required to vary; the stronger
            // levels may settle on one move for all six seeds.
            if (level == 1) {
                EXPECT_GT(seen.size(), 1u) << "level 1 varies with the seed";
            }
        }
    }
}

TEST(DraughtsAi, BadRequestsAreArgumentErrors)
{
    const DraughtsBoard start = draughtsStartBoard(DraughtsVariant::english);
    DraughtsBoard taken = start;
    // Each of the three boards breaks one rule: a kTaken mark on a square, a code that is no
    // piece, and 63 squares instead of 64.
    taken[1] = kTaken;
    DraughtsBoard three = start;
    three[1] = 3;
    const DraughtsBoard shortBoard(63, 0);
    for (const DraughtsBoard& board : {taken, three, shortBoard}) {
        EXPECT_THROW((void)draughtsAiMoveSync(board, 3, 1, kBlack, DraughtsVariant::english), kavo::ArgumentError);
    }
    for (int side : {0, 3, -1}) {
        EXPECT_THROW((void)draughtsAiMoveSync(start, 3, 1, side, DraughtsVariant::english), kavo::ArgumentError);
    }
    // The board is valid in itself but has 64 squares, while the international game is played on
    // 100.
    EXPECT_THROW((void)draughtsAiMoveSync(start, 3, 1, kBlack, DraughtsVariant::international), kavo::ArgumentError);
}

TEST(DraughtsAi, AnswersAreMappedBackToLegalMoves)
{
    const DraughtsVariant v = DraughtsVariant::russian;
    // White has two captures: 49 over 42 to 35, and 55 over 46 to 37 and on over 30 to 23.
    const DraughtsBoard board = boardOf(v, {{6, 1, W}, {5, 2, B}, {6, 7, W}, {5, 6, B}, {3, 6, B}});
    const auto matched = answerAsMove(v, board, W, std::vector<int>{55, 37, 23});
    ASSERT_TRUE(matched.has_value());
    EXPECT_EQ(matched->toString(), "55x37x23");
    // The answer lists only the origin and landing squares; the captured pieces come from the
    // legal move it matches, in hop order.
    EXPECT_EQ(matched->captured, (std::vector<int>{46, 30}));
    // A stale or damaged answer becomes the first legal move.
    for (const std::vector<int>& bad : {std::vector<int>{55, 37}, std::vector<int>{}, std::vector<int>{1, 2, 3}}) {
        const auto fallback = answerAsMove(v, board, W, bad);
        ASSERT_TRUE(fallback.has_value());
        EXPECT_EQ(fallback->toString(), "49x35");
    }
    EXPECT_EQ(answerAsMove(v, board, W, std::nullopt), std::nullopt);
    // Black has no pieces here, so there is no first legal move to fall back on and the result is
    // empty despite the answer given.
    EXPECT_EQ(answerAsMove(v, boardOf(v, {{6, 1, W}}), B, std::vector<int>{49, 40}), std::nullopt);
}

} // namespace
