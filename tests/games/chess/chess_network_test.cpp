// The learned evaluation: colour symmetry, the line's updated accumulators against a full refresh through
// every kind of move, and the timed levels' score built on it.
#include <gtest/gtest.h>

#include <string>

#include "games/chess/chess_network.h"
#include "games/chess/chess_position.h"
#include "games/chess/chess_search.h"
#include "games/chess/chess_timed_evaluation.h"
#include "tests/games/chess/mirrored_fen.h"

namespace kavo::chess {
namespace {

// Checks the network's scores by reaching each one in two ways and asking for equality. The
// positions are shared by the tests and chosen so that castling, en passant, promotion and
// captures turn up within a few moves. Walk plays through the legal moves and compares the score
// the line carries along with one computed afresh from the position. The timed score built on the
// network is then tested for symmetry, sign and size.
const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/2k5/8/3Pp3/8/8/5K2/8 w - e6 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
};

TEST(ChessNetwork, AMirroredPositionWithColoursSwappedScoresTheSameForTheSideToMove)
{
    for (const char* fen : kPositions) {
        // Scores are given from the side to move, so the mirrored position must give the same
        // number and not its negative.
        const std::string other = mirroredFen(fen);
        EXPECT_EQ(evaluateNetwork(ChessPosition(fen)), evaluateNetwork(ChessPosition(other))) << fen << " against " << other;
    }
}

// The line and the position must stay in step: each push goes with a made move, each pop with an
// unmade one.
struct Walk {
    ChessPosition& position;
    NetworkLine& line;
    int castles = 0;
    int passants = 0;
    int promotions = 0;
    int captures = 0;
    int checked = 0;

    void check()
    {
        ++checked;
        // A failed assertion only leaves check, so run has to look for the failure itself.
        ASSERT_EQ(line.score(position.turn()), evaluateNetwork(position)) << "ply " << position.ply();
    }

    // Every line to depth, scored only at some nodes so the line catches up over several moves at once.
    void run(int depth)
    {
        if (depth == 0 || position.ply() % 2 == 1) check();
        if (depth == 0) return;
        const MoveList moves = position.legalMoves();
        for (const Move m : moves) {
            const int flags = moveFlags(m);
            // One move can count under two headings, as a capture that promotes does.
            castles += (flags & kFlagCastle) != 0;
            passants += (flags & kFlagEnPassant) != 0;
            promotions += (flags & kFlagPromotion) != 0;
            captures += (flags & kFlagCapture) != 0;
            // The line is given the position as it stands before the move, so this has to precede
            // makeMove.
            line.push(position, m);
            position.makeMove(m);
            run(depth - 1);
            position.unmakeMove();
            line.pop();
            // Asked only after the move is undone on both sides, so stopping early still leaves
            // them matched.
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Passing while in check would leave the king to be taken, so the null move is tried only
        // out of check.
        if (depth == 1 && !position.inCheck()) {
            line.pushNull();
            position.makeNullMove();
            check();
            position.unmakeNullMove();
            line.pop();
        }
    }
};

TEST(ChessNetwork, TheLineScoresEveryNodeAsAFullRefreshDoes)
{
    int castles = 0;
    int passants = 0;
    int promotions = 0;
    int captures = 0;
    for (const char* fen : kPositions) {
        ChessPosition position(fen);
        NetworkLine line;
        line.reset(position);
        Walk walk{position, line};
        walk.run(3);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << fen;
        // Back at zero, every push has had its pop.
        EXPECT_EQ(line.depth(), 0);
        EXPECT_EQ(line.score(position.turn()), evaluateNetwork(position)) << fen;
        // Guards against a walk that passes because it hardly compared anything.
        EXPECT_GT(walk.checked, 100) << fen;
        castles += walk.castles;
        passants += walk.passants;
        promotions += walk.promotions;
        captures += walk.captures;
    }
    // The walk went through every kind of move.
    EXPECT_GT(castles, 0);
    EXPECT_GT(passants, 0);
    EXPECT_GT(promotions, 0);
    EXPECT_GT(captures, 0);
}

TEST(ChessNetwork, TheTimedScoreIsSymmetricAndSeesAQueenUpFarAheadYetNeverAsAMate)
{
    for (const char* fen : kPositions) {
        EXPECT_EQ(evaluateTimed(ChessPosition(fen)), evaluateTimed(ChessPosition(mirroredFen(fen)))) << fen;
    }
    EXPECT_GT(evaluateTimed(ChessPosition("3qk3/pppppppp/8/8/8/8/PPPPPPPP/3QKQ2 w - - 0 1")), 500);
    // The same extra queen seen from Black's side, so the sign turns.
    EXPECT_LT(evaluateTimed(ChessPosition("3qk3/pppppppp/8/8/8/8/PPPPPPPP/3QKQ2 b - - 0 1")), -500);
    // Four queens and a rook against a bare king must still score below the range that stands for
    // a forced mate.
    EXPECT_FALSE(isMateScore(evaluateTimed(ChessPosition("4k3/8/8/8/8/8/8/QQQQK2R w K - 0 1"))));
}

} // namespace
} // namespace kavo::chess
