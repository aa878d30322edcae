// The draughts computer on a worker: the synchronous answer as a legal move, no move, and errors.
#include "games/draughts/draughts_ai_async.h"

#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "games/draughts/draughts_ai.h"
#include "games/draughts/draughts_movegen.h"

#include <gtest/gtest.h>

using namespace kavo::draughts;

namespace {

// Level 3 and seed 77 go to both the worker and the direct call. With the same seed the two
// searches are comparable, so a difference would come from the asynchronous path.
TEST(DraughtsAiAsync, WorkerGivesTheSynchronousAnswer)
{
    const DraughtsBoard board = draughtsStartBoard(DraughtsVariant::brazilian);
    const auto move = kavo::runSync(draughtsAiMove({DraughtsVariant::brazilian, board, kWhite, 3, 77}));
    ASSERT_TRUE(move.has_value());
    const auto expected = draughtsMoveForAnswer(DraughtsVariant::brazilian, board, kWhite,
                                                draughtsAiMoveSync(board, 3, 77, kWhite, DraughtsVariant::brazilian));
    EXPECT_EQ(move, expected);
}

// With no seed given the choice cannot be predicted, so the move is only looked up among the legal
// ones. The generator gets a copy because the board is const.
TEST(DraughtsAiAsync, WithoutASeedStillALegalMove)
{
    const DraughtsBoard board = draughtsStartBoard(DraughtsVariant::english);
    const auto move = kavo::runSync(draughtsAiMove({DraughtsVariant::english, board, kBlack, 2, std::nullopt}));
    ASSERT_TRUE(move.has_value());
    DraughtsBoard copy = board;
    const auto legal = DraughtsMoveGen::of(DraughtsVariant::english).generate(copy, kBlack);
    EXPECT_NE(std::find(legal.begin(), legal.end(), *move), legal.end());
    const std::int64_t seed = draughtsDefaultSeed();
    EXPECT_GE(seed, 0);
    // The default seed lies from 0 up to, but not including, 2^30 = 1073741824.
    EXPECT_LT(seed, std::int64_t{1} << 30);
}

TEST(DraughtsAiAsync, NoMoveAndErrorsComeBack)
{
    DraughtsBoard lone(64, 0);
    // Black has no piece on this board and so no move, which comes back as nullopt and not as an
    // error.
    lone[10] = kWhite;
    EXPECT_EQ(kavo::runSync(draughtsAiMove({DraughtsVariant::english, lone, kBlack, 6, 1})), std::nullopt);
    // 0 is no side to play. The exception must travel through the task to whoever awaits it.
    EXPECT_THROW(kavo::runSync(draughtsAiMove({DraughtsVariant::english, lone, 0, 6, 1})), kavo::ArgumentError);
    const DraughtsAiMoveFunction function = draughtsAiMove;
    EXPECT_TRUE(kavo::runSync(function({DraughtsVariant::english, draughtsStartBoard(DraughtsVariant::english), kBlack, 1, 4}))
                    .has_value());
}

} // namespace
