// The connect four computer on a worker: the synchronous answer, the no-move reply and errors come back.
#include <gtest/gtest.h>

#include "base/async.h"
#include "base/errors.h"
#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_ai_async.h"
#include "connect4_test_moves.h"

namespace kavo::connect4 {
namespace {

// Runs the worker version to its end and compares it with the direct call. Both get the same seed,
// 77, because answers from different seeds need not agree.
TEST(Connect4AiAsyncTest, WorkerGivesTheSynchronousAnswer)
{
    const std::vector<int> moves = testing::columns("4435");
    for (int level = 1; level <= 4; ++level) {
        const auto onWorker = kavo::runSync(connect4AiMove(level, moves, 6, 77));
        ASSERT_TRUE(onWorker.has_value());
        EXPECT_EQ(onWorker, connect4AiMoveSync(level, moves, 6, 77)) << level;
    }
}

TEST(Connect4AiAsyncTest, DefaultSeedStillGivesAColumn)
{
    const auto column = kavo::runSync(connect4AiMove(2, {}));
    // The seed is left open, so the test can ask for a column from 0 to 6 but not for a particular
    // one.
    ASSERT_TRUE(column.has_value());
    EXPECT_GE(*column, 0);
    EXPECT_LT(*column, 7);
}

TEST(Connect4AiAsyncTest, NoMoveAndErrorsComeBack)
{
    // Seven drops into one column are one more than its six rows hold, which gives an empty
    // answer. Nine rows are refused with an exception that has to cross from the worker to the
    // caller.
    EXPECT_EQ(kavo::runSync(connect4AiMove(3, testing::columns("4444444"), 6, 1)), std::nullopt);
    EXPECT_THROW(kavo::runSync(connect4AiMove(3, {}, 9, 1)), kavo::ArgumentError);
}

TEST(Connect4AiAsyncTest, TheFunctionTypeHoldsTheEntry)
{
    // A function object does not carry default arguments, so rows and seed are written out in the
    // call.
    const Connect4AiMoveFunction move = connect4AiMove;
    EXPECT_EQ(kavo::runSync(move(1, {3}, 6, 3)), connect4AiMoveSync(1, {3}, 6, 3));
}

} // namespace
} // namespace kavo::connect4
