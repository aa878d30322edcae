// The reversi computer on a worker: the synchronous answer, the no-move reply and errors come back.
#include <gtest/gtest.h>

#include "base/async.h"
#include "base/errors.h"
#include "games/reversi/reversi_ai.h"
#include "games/reversi/reversi_ai_async.h"
#include "reversi_test_positions.h"

namespace kavo::reversi {
namespace {

// Runs the computer's move through the asynchronous entry, waits for it with runSync and compares
// the result with the direct call. With a fixed seed both must agree; without one only legality
// can be checked. Note the argument order: the asynchronous call takes the side before level and
// seed, the synchronous one takes it last.
TEST(ReversiAiAsyncTest, WorkerGivesTheSynchronousAnswer)
{
    const auto position = testing::randomPosition(5, 40);
    ASSERT_TRUE(position.has_value());
    for (int level = 1; level <= 4; ++level) {
        const auto onWorker = kavo::runSync(reversiAiMove(position->board, position->toMove, level, 77));
        ASSERT_TRUE(onWorker.has_value());
        EXPECT_EQ(onWorker, reversiAiMoveSync(position->board, level, 77, position->toMove)) << level;
    }
}

TEST(ReversiAiAsyncTest, DefaultSeedStillGivesALegalMove)
{
    const ReversiBoard start = reversiStartBoard();
    const auto point = kavo::runSync(reversiAiMove(start, kReversiBlack, 2));
    ASSERT_TRUE(point.has_value());
    // A move is legal exactly when it flips at least one disc.
    EXPECT_FALSE(reversiFlips(start, kReversiBlack, *point).empty());
}

TEST(ReversiAiAsyncTest, NoMoveAndErrorsComeBack)
{
    ReversiBoard wiped{};
    // White has no disc to enclose this one with, so it cannot move.
    wiped[0] = kReversiBlack;
    EXPECT_EQ(kavo::runSync(reversiAiMove(wiped, kReversiWhite, 6, 1)), std::nullopt);
    EXPECT_THROW(kavo::runSync(reversiAiMove(reversiStartBoard(), 3, 1, 1)), kavo::ArgumentError);
}

TEST(ReversiAiAsyncTest, TheFunctionTypeHoldsTheEntry)
{
    const ReversiAiMoveFunction move = reversiAiMove;
    const ReversiBoard start = reversiStartBoard();
    // A function object carries no default arguments, so the seed is passed here.
    EXPECT_EQ(kavo::runSync(move(start, kReversiBlack, 1, 3)), reversiAiMoveSync(start, 1, 3, kReversiBlack));
}

} // namespace
} // namespace kavo::reversi
