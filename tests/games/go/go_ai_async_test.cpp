// The go computer and estimates on a worker: the synchronous answers and errors come back.
#include "games/go/go_ai_async.h"

#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "games/go/go_position.h"

#include <gtest/gtest.h>

using namespace kavo::go;

namespace {

// Runs the asynchronous go calls to completion with runSync and checks that their answers agree
// with the direct calls and that exceptions thrown by the work reach the waiting caller with their
// type intact.
TEST(GoAiAsync, WorkersGiveTheSynchronousAnswers)
{
    const GoAiReply reply = kavo::runSync(goAiMove(9, {40, 30}, 1, 0, std::nullopt, 5));
    // The direct call takes handicap and komi before the level, so the same settings stand in a
    // different order here.
    const GoAiReply direct = goAiMoveSync(9, {40, 30}, 0, std::nullopt, 1, 5, false);
    EXPECT_EQ(reply.playouts, direct.playouts);
    EXPECT_TRUE(GoPosition::fromMoves(9, {40, 30}).isLegal(reply.move) || reply.move == kGoPass);

    const GoEstimate estimate = kavo::runSync(goEstimate(9, {40}, 0, std::nullopt, 200, 3));
    EXPECT_EQ(estimate.ownership.size(), 81u);
    const GoEstimate board = kavo::runSync(goEstimateBoard(GoCells(25, 0), -1, 5, kGoBlack, 0.5));
    EXPECT_EQ(board.ownership.size(), 25u);
}

TEST(GoAiAsync, ErrorsComeBack)
{
    // Point 40 is played twice, so the move list cannot be replayed. The board below has 24 cells
    // where 5 x 5 needs 25.
    EXPECT_THROW(kavo::runSync(goAiMove(9, {40, 40}, 1)), kavo::StateError);
    EXPECT_THROW(kavo::runSync(goEstimateBoard(GoCells(24, 0), -1, 5, kGoBlack, 0.5)), kavo::ArgumentError);
}

} // namespace
