// The Chinese checkers computer on a worker: the pick comes back as a legal move with its path.
#include <gtest/gtest.h>

#include "tests/support/run_sync.h"
#include "games/chinese_checkers/cc_ai.h"
#include "games/chinese_checkers/cc_ai_async.h"

namespace kavo::chinese_checkers {
namespace {

TEST(CcAiAsyncTest, WorkerAnswerIsTheLegalMoveOfThePick)
{
    const CcGame game(3, {false, true, true}, 1);
    const auto move = kavo::runSync(ccAiMove(game.copy(), 1, 2, 42));
    ASSERT_TRUE(move.has_value());
    const auto pick = ccAiPick(2, {}, game.pieces(), 3, 1, 42);
    EXPECT_EQ(move, ccWithPath(game, 1, pick));
    EXPECT_FALSE(move->path.empty());
    EXPECT_EQ(move->path.back(), move->to);
}

TEST(CcAiAsyncTest, StalePicksFallBackToTheFirstLegalMove)
{
    CcGame game(2, {false, true}, 0);
    EXPECT_EQ(ccWithPath(game, 0, std::pair{12, 13}), game.movesOf(0).front());
    EXPECT_EQ(ccWithPath(game, 0, std::nullopt), game.movesOf(0).front());
    const auto hop = ccWithPath(game, 0, std::pair{44, 76});
    ASSERT_TRUE(hop.has_value());
    EXPECT_EQ(hop->path, std::vector<int>{76});

    // A retired seat has no move: nothing comes back, also from the worker.
    game.retire();
    EXPECT_EQ(ccWithPath(game, 0, std::nullopt), std::nullopt);
    EXPECT_EQ(kavo::runSync(ccAiMove(game.copy(), 0, 4)), std::nullopt);
}

} // namespace
} // namespace kavo::chinese_checkers
