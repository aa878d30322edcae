// The xiangqi computer on a worker: the synchronous answer, the no-move reply and errors come back.
#include "games/xiangqi/xiangqi_ai_async.h"

#include "base/async.h"
#include "base/errors.h"
#include "games/xiangqi/xiangqi_ai.h"
#include "xiangqi_test_support.h"

using namespace kavo::xiangqi;

namespace {

// Runs the coroutine entry to its end with runSync and holds its result against the synchronous
// function. The shared history leads past the opening book, so those calls have to search for a
// reply.
const std::vector<std::string> kPastTheBook{"h2e2", "h9g7", "h0g2", "i9h9", "i0h0",
                                            "b9c7", "c3c4", "g6g5", "b0c2", "a9a8"};

TEST(XiangqiAiAsync, WorkerGivesTheSynchronousAnswer)
{
    // Both calls need the same seed, 77, or the two answers could differ by chance.
    const auto onWorker = kavo::runSync(xiangqiAiMove(std::string(kXiangqiStartFen), 4, kPastTheBook, 77));
    ASSERT_TRUE(onWorker.has_value());
    EXPECT_EQ(onWorker, xiangqiAiMoveSync(kXiangqiStartFen, 4, kPastTheBook, 77));
}

TEST(XiangqiAiAsync, DefaultSeedStillGivesALegalMove)
{
    // Without a seed the move can't be predicted, so only its legality after the ten moves is
    // checked.
    const auto move = kavo::runSync(xiangqiAiMove(std::string(kXiangqiStartFen), 2, kPastTheBook));
    ASSERT_TRUE(move.has_value());
    XiangqiPosition position = positionFromFen();
    kavo::xiangqi::testing::play(position, {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7", "c3c4", "g6g5", "b0c2", "a9a8"});
    EXPECT_TRUE(parseCoord(position, *move).has_value()) << *move;
}

TEST(XiangqiAiAsync, NoMoveAndErrorsComeBack)
{
    // Black's king on f9 is not in check, but the rooks cover e9 and f8, so there is no legal
    // move.
    EXPECT_EQ(kavo::runSync(xiangqiAiMove("5k3/R8/4R4/9/9/9/9/9/9/3K5 b - - 0 1", 8)), std::nullopt);
    // The exception has to travel through the task and come out of runSync in the caller.
    EXPECT_THROW(kavo::runSync(xiangqiAiMove(std::string(kXiangqiStartFen), 3, {"h2e3"})), kavo::ArgumentError);
    EXPECT_THROW(kavo::runSync(xiangqiAiMove("9/9 w", 3)), kavo::FormatError);
}

TEST(XiangqiAiAsync, TheFunctionTypeHoldsTheEntry)
{
    const XiangqiAiMoveFunction move = xiangqiAiMove;
    EXPECT_EQ(kavo::runSync(move(std::string(kXiangqiStartFen), 1, {}, 3)),
              xiangqiAiMoveSync(kXiangqiStartFen, 1, {}, 3));
}

} // namespace
