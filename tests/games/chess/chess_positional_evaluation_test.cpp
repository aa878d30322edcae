// The timed levels' positional evaluation: each term ranks a pair of positions that differ only in it,
// and mirroring the board negates the score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "games/chess/chess_evaluation.h"
#include "games/chess/chess_position.h"
#include "games/chess/chess_positional_evaluation.h"
#include "games/chess/chess_positional_terms.h"
#include "tests/games/chess/mirrored_fen.h"

namespace kavo::chess {
namespace {

// Holds the timed levels' evaluation to rankings, bounds and identities, since its weights may be
// refitted and exact scores would not last. A FEN goes through this helper into a ChessPosition
// and comes back as a score for the side to move, so a test that wants White's view has to flip
// the sign when Black moves. One test compares pairs of positions, another compares a position
// with its mirror image, and the last rebuilds the score from the collected terms and their
// weights. The plain evaluate() appears beside it to show that the two scores stay separate.
Value positionalScoreOf(const std::string& fen) { return evaluatePositional(ChessPosition(fen)); }

// One row of the table. The sign is taken from `better` alone and applied to both scores, so the
// two FENs of a row must have the same side to move.
struct Pair {
    const char* why;
    const char* better; // scored from White's side, White to move
    const char* worse;
};

TEST(ChessPositionalEvaluation, EachTermPrefersTheBetterOfTwoPositions)
{
    const Pair cases[] = {
        {"a passed pawn on the sixth beats one on the third", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1",
         "4k3/8/8/8/8/1P6/8/4K3 w - - 0 1"},
        {"a passed pawn in the ending is stronger with the defending king far away", "8/8/1PK5/8/8/8/8/7k w - - 0 1",
         "1k6/8/1PK5/8/8/8/8/8 w - - 0 1"},
        {"doubled pawns are weaker than connected ones",
         "4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1", "4k3/pp6/8/8/8/P7/P7/4K3 w - - 0 1"},
        {"isolated pawns are weaker than connected ones", "4k3/pp1p4/8/8/8/8/PPP5/4K3 w - - 0 1",
         "4k3/pp1p4/8/8/8/8/P1P1P3/4K3 w - - 0 1"},
        {"a castled king behind its pawns beats one whose shield has gone while the queens are on",
         "r4rk1/ppp1qppp/8/8/8/8/PPP1QPPP/R4RK1 w - - 0 1", "r4rk1/ppp1qppp/8/8/6P1/5P1P/PPP1Q3/R4RK1 w - - 0 1"},
        {"a king with queen and knight bearing on it is worse off",
         "r4rk1/ppp2ppp/8/6N1/7Q/8/PPP2PPP/R4RK1 b - - 0 1", "r4rk1/ppp2ppp/8/8/8/2N5/PPPQ1PPP/R4RK1 b - - 0 1"},
        {"a king that may still castle beats one that may not",
         "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1",
         "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w kq - 0 1"},
        {"a rook on an open file beats one behind its pawn", "4k3/pp4pp/8/8/8/8/PP4PP/3RK3 w - - 0 1",
         "4k3/pp4pp/8/8/8/8/PP4PP/R3K3 w - - 0 1"},
        {"a bishop with open diagonals beats a hemmed-in one", "4k3/pp6/8/8/3B4/8/PPP5/4K3 w - - 0 1",
         "4k3/pp6/8/8/8/8/PPP5/1B2K3 w - - 0 1"},
        {"a knight attacked by a pawn is in trouble", "4k3/pp6/8/3n4/2P5/8/PP6/4K3 w - - 0 1",
         "4k3/pp6/8/8/2P5/3n4/PP6/4K3 w - - 0 1"},
        {"in a won ending the defending king belongs at the edge", "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1",
         "8/8/8/3k4/8/8/8/K5Q1 w - - 0 1"},
    };
    for (const auto& [why, better, worse] : cases) {
        // The spaces on both sides matter: a black bishop in the board field is also a 'b', but no
        // spaces enclose it there.
        const bool black = std::string(better).find(" b ") != std::string::npos;
        // The score is the mover's, so with Black to move it is negated: -120 for Black becomes
        // 120 for White.
        const Value high = positionalScoreOf(better) * (black ? -1 : 1);
        const Value low = positionalScoreOf(worse) * (black ? -1 : 1);
        // A strict comparison, so a term that has no effect on its pair fails as a tie.
        EXPECT_GT(high, low) << why;
    }
}

TEST(ChessPositionalEvaluation, ARookUpWithoutPawnsIsWonAndABishopUpIsNot)
{
    // Rook against bishop cannot be forced, so the score shrinks well below the material edge.
    EXPECT_LT(positionalScoreOf("4k3/8/8/8/3b4/8/8/R3K3 w - - 0 1"), 100);
    // The same rook against a bare king keeps its value although there are no pawns here either,
    // so the shrinking above has to depend on what the defender still has.
    EXPECT_GT(positionalScoreOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), 500);
}

TEST(ChessPositionalEvaluation, MirroringTheBoardKeepsTheScoreForTheMover)
{
    const char* positions[] = {
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w - - 0 1",
        "4k3/1p6/1P1p4/3P4/5K2/8/6p1/8 b - - 0 1",
        "2r3k1/5ppp/p7/1p1R4/8/P4N2/1P3PPP/6K1 w - - 0 1",
        "8/8/2k5/8/8/8/3QK3/8 b - - 0 1",
        // Castling rights on one side only, and an en-passant square.
        "r3k2r/pp1bqppp/2n1pn2/2bp4/3P4/2NBPN2/PPQ2PPP/R3K2R w Kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        // Positions of lost games: a queen among the enemy king's pawns, pieces hanging and attacked.
        "r2qk2r/1p1n1p1p/p1n1p1Q1/2bpP3/8/2N4P/PPP1BPP1/R1B2RK1 b kq - 0 13",
        "r2q1rk1/pp3ppp/2n1b3/2bpp3/4n3/2NP1N2/PPP1BPPP/R1BQ1RK1 w - - 0 9",
    };
    for (const char* fen : positions) {
        // The scores are equal, not opposite: mirroring exchanges the colours and the mover
        // together, so an edge of 35 for White to move becomes an edge of 35 for Black to move.
        EXPECT_EQ(positionalScoreOf(fen), positionalScoreOf(mirroredFen(fen))) << fen << " against " << mirroredFen(fen);
        // The plain evaluation has to keep the same symmetry.
        EXPECT_EQ(evaluate(ChessPosition(fen)), evaluate(ChessPosition(mirroredFen(fen)))) << fen;
    }
}

TEST(ChessPositionalEvaluation, TheStartPositionIsEvenAndThePlainScoreIsUnchanged)
{
    // Only the move is worth something.
    const Value white = positionalScoreOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 30);
    // With Black to move the value is the same and still positive, so the bonus belongs to the
    // mover and not to White.
    EXPECT_EQ(positionalScoreOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1"), white);
    // The fixed-depth levels keep their own evaluation.
    EXPECT_EQ(evaluate(ChessPosition("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1")), 60);
    // The position that the plain evaluation puts at exactly 60 has to get another value here.
    EXPECT_NE(positionalScoreOf("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), 60);
}

// What the weight fitting reads: with pawns on both sides (no ending correction) the score is the weighted
// terms blended by the phase.
TEST(ChessPositionalEvaluation, TheScoreIsTheWeightedTermsTheFittingReads)
{
    // Receives the terms from collectTerms through add(). A term reported twice stays as two
    // entries, which the sum below adds up.
    struct Counts {
        std::vector<std::pair<int, int>> terms;
        void add(int term, int count) { terms.emplace_back(term, count); }
    };
    const char* positions[] = {
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w - - 0 1",
        "4k3/1p6/1P1p4/3P4/5K2/8/6p1/8 b - - 0 1",
        "2r3k1/5ppp/p7/1p1R4/8/P4N2/1P3PPP/6K1 w - - 0 1",
    };
    for (const char* fen : positions) {
        const ChessPosition position(fen);
        Counts counts;
        const int phase = positional::collectTerms(position, counts);
        int middle = 0;
        int end = 0;
        for (const auto& [term, count] : counts.terms) {
            // Fatal checks, because the term is used as an index into kWeights right after them.
            ASSERT_GE(term, 0);
            ASSERT_LT(term, positional::kTermCount);
            middle += positional::kWeights[term].middle * count;
            end += positional::kWeights[term].end * count;
        }
        // One division after the sum, as dividing the halves separately can lose a point: with a
        // full phase of 4, phase 1, middle 10 and end 5, this gives 25 / 4 = 6, but 10 / 4 + 15 /
        // 4 gives 5.
        const int white = (middle * phase + end * (positional::kFullPhase - phase)) / positional::kFullPhase;
        // The sum is White's score. Integer division truncates toward zero, so negating it
        // afterwards for Black leaves its size unchanged.
        EXPECT_EQ(evaluatePositional(position), position.turn() == kWhite ? white : -white) << fen;
    }
}

} // namespace
} // namespace kavo::chess
