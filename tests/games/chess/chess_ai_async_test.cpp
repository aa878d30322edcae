// The chess computer on a worker: same answer as the synchronous call, errors and no-move carried back.
#include <gtest/gtest.h>

#include "base/async.h"
#include "base/errors.h"
#include "games/chess/chess_ai.h"
#include "games/chess/chess_ai_async.h"
#include "games/chess/chess_notation.h"

namespace kavo::chess {
namespace {

// Both calls get the same position, level, moves and seed 77, so the answers can be compared
// exactly.
TEST(ChessAiAsync, WorkerGivesTheSynchronousAnswer)
{
    const std::vector<std::string> moves{"e2e4", "c7c5", "g1f3"};
    const auto onWorker = kavo::runSync(chessAiMove(std::string(kChessStartFen), 4, moves, 77));
    EXPECT_EQ(onWorker, chessAiMoveSync(kChessStartFen, 4, moves, 77));
    // Two empty answers would also compare equal, so the test asks for a real move as well.
    ASSERT_TRUE(onWorker.has_value());
}

// Without a seed the move can't be foretold; the test asks just that it parses as a move of the
// starting position.
TEST(ChessAiAsync, DefaultSeedStillGivesALegalMove)
{
    const auto move = kavo::runSync(chessAiMove(std::string(kChessStartFen), 2));
    ASSERT_TRUE(move.has_value());
    ChessPosition start;
    EXPECT_TRUE(parseUci(start, *move).has_value()) << *move;
}

TEST(ChessAiAsync, NoMoveAndErrorsComeBack)
{
    // Black is mated on the back rank: the rook on a8 gives check and the king's own pawns shut it
    // in. No move is an empty answer, not an error.
    EXPECT_EQ(kavo::runSync(chessAiMove("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 8)), std::nullopt);
    // The first call has an impossible pawn move, the second a board of four ranks; each gives its
    // own error type, rethrown to the waiting caller.
    EXPECT_THROW(kavo::runSync(chessAiMove(std::string(kChessStartFen), 3, {"e2e5"})), kavo::ArgumentError);
    EXPECT_THROW(kavo::runSync(chessAiMove("8/8/8/8 w - -", 3)), kavo::FormatError);
}

} // namespace
} // namespace kavo::chess
