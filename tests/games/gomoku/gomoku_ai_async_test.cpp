// The gomoku computer on a worker: the synchronous answer, no move, a pass and errors come back.
#include <gtest/gtest.h>

#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "games/gomoku/gomoku_ai.h"
#include "games/gomoku/gomoku_ai_async.h"
#include "gomoku_test_boards.h"

namespace kavo::gomoku {
namespace {

// Compares the coroutine gomokuAiMove with the plain function gomokuAiMoveSync: runSync turns each
// task into a value, and an equal rule, move list, level and seed must give an equal answer.
TEST(GomokuAiAsyncTest, WorkerGivesTheSynchronousAnswer)
{
    const std::vector<int> moves{112, 113, 98, 126};
    for (int level = 1; level <= 4; ++level) {
        // The seed is fixed at 77 for both calls; with different seeds the two could differ
        // without either being wrong.
        const auto onWorker = kavo::runSync(gomokuAiMove(GomokuRule::renju, moves, level, 77));
        ASSERT_TRUE(onWorker.has_value());
        EXPECT_EQ(onWorker, gomokuAiMoveSync(level, moves, GomokuRule::renju, 77)) << level;
    }
    EXPECT_EQ(kavo::runSync(gomokuAiMove(GomokuRule::freestyle, {}, 8)), 112) << "the default seed";
}

TEST(GomokuAiAsyncTest, NoMovePassAndErrorsComeBack)
{
    // Black holds 105 to 109, which is row 7, columns 0 to 4, so the game is over and no move
    // comes back.
    const std::vector<int> won{105, 0, 106, 2, 107, 4, 108, 6, 109};
    EXPECT_EQ(kavo::runSync(gomokuAiMove(GomokuRule::freestyle, won, 2, 1)), std::nullopt);
    const std::vector<int> mustPass = testing::movesFor(testing::boardFromRows(testing::onlyOverlineLeftRows()));
    EXPECT_EQ(kavo::runSync(gomokuAiMove(GomokuRule::renju, mustPass, 1, 1)), kGomokuPass);
    // The exception raised for the repeated point has to come out of runSync on the calling side.
    EXPECT_THROW(kavo::runSync(gomokuAiMove(GomokuRule::renju, {112, 112}, 1, 1)), kavo::ArgumentError);
}

TEST(GomokuAiAsyncTest, TheFunctionTypeHoldsTheEntry)
{
    const GomokuAiMoveFunction move = gomokuAiMove;
    EXPECT_EQ(kavo::runSync(move(GomokuRule::freestyle, {112}, 1, 3)), gomokuAiMoveSync(1, {112}, GomokuRule::freestyle, 3));
}

} // namespace
} // namespace kavo::gomoku
