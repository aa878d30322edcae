// The hex computer on a worker: the synchronous answer, the decided game and refused move lists come back.
#include <gtest/gtest.h>

#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "games/hex/hex_ai.h"
#include "games/hex/hex_ai_async.h"
#include "games/hex/hex_position.h"

namespace kavo::hex {
namespace {

TEST(HexAiAsyncTest, WorkerGivesTheShortcutOfTheSynchronousChoice)
{
    // Shortcuts do not depend on the clock, so the worker's answer equals the synchronous one.
    const std::vector<int> moves{1, 3, 7, 5};
    EXPECT_EQ(kavo::runSync(hexAiMove(3, moves, 2, true, 11)), 4);
    EXPECT_EQ(kavo::runSync(hexAiMove(11, {}, 1, false, 11)), 60);
    const auto opening = kavo::runSync(hexAiMove(11, {}, 1, true, 5));
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(opening, hexAiChoose(HexPosition(11), 1, 5)->cell);
    EXPECT_EQ(kavo::runSync(hexAiMove(9, {40}, 4)), kHexSwap);
}

TEST(HexAiAsyncTest, DecidedGamesAndRefusedListsComeBack)
{
    EXPECT_EQ(kavo::runSync(hexAiMove(3, {1, 0, 4, 2, 7}, 3, true, 1)), std::nullopt);
    EXPECT_THROW(kavo::runSync(hexAiMove(11, {5, 5}, 3, true, 1)), kavo::ArgumentError);
    EXPECT_THROW(kavo::runSync(hexAiMove(30, {}, 3, true, 1)), kavo::ArgumentError);
}

} // namespace
} // namespace kavo::hex
