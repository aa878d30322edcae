// Chess rules: move generation counts, make / unmake, hashing, castling, en passant and draw rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"

namespace kavo::chess {
namespace {

// Checks the chess rules by comparing independent ways of reaching the same answer: leaf counts
// against known numbers, the legal generator against pseudo-legal moves filtered by playing them,
// and the running hash against one computed afresh. The recursive helpers walk the move tree on a
// single position, so each makeMove is paired with an unmakeMove before the next move is tried.
// Hand-picked positions then cover castling, en passant, promotion and the ways a game ends.
constexpr const char* kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
constexpr const char* kEndgame = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -";
constexpr const char* kPromotions = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";

// Returns the move so that a test can look at its flags. An illegal text is recorded as a failure,
// leaves the position alone and returns 0.
Move play(ChessPosition& position, const char* uci)
{
    const std::optional<Move> move = parseUci(position, uci);
    EXPECT_TRUE(move.has_value()) << uci;
    if (move) position.makeMove(*move);
    return move.value_or(0);
}

void playAll(ChessPosition& position, const std::vector<const char*>& moves)
{
    for (const char* uci : moves) play(position, uci);
}

bool hasMove(ChessPosition& position, const char* uci) { return parseUci(position, uci).has_value(); }

struct PerftCase {
    const char* fen;
    int depth;
    std::uint64_t leaves;
};

TEST(ChessPosition, PerftMatchesPublishedCounts)
{
    // Counts the positions at a fixed depth. A rule that is wrong anywhere in the tree changes the
    // total, so a mismatch tells that something broke but not which rule. Two of the texts lack
    // the counters, which then take their defaults.
    const PerftCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
        {kKiwipete, 4, 4085603},
        {kEndgame, 5, 674624},
        {kPromotions, 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    };
    for (const auto& c : cases) {
        ChessPosition position(c.fen);
        EXPECT_EQ(perft(position, c.depth), c.leaves) << c.fen;
    }
}

// The pseudo-legal moves that survive make, attack test and unmake, in generation order.
std::vector<Move> filteredPseudoMoves(ChessPosition& position, bool capturesOnly)
{
    std::vector<Move> kept;
    for (const Move m : position.pseudoMoves(capturesOnly)) {
        position.makeMove(m);
        // Asks about the side that has just moved, so it has to stand between make and unmake. The
        // unmake below runs for rejected moves too.
        if (!position.moverInCheck()) kept.push_back(m);
        position.unmakeMove();
    }
    return kept;
}

// The direct legal generator lists exactly those moves in the same order, and counts them, down the tree.
void checkLegalAgainstPseudo(ChessPosition& position, int depth)
{
    const MoveList legal = position.legalMoves();
    // Compares as vectors, so the same moves in another order also fail. The assertion returns
    // from this call alone; the caller still takes its move back.
    ASSERT_EQ(std::vector<Move>(legal.begin(), legal.end()), filteredPseudoMoves(position, false)) << fen(position);
    // Counting must agree with the size of the generated list.
    ASSERT_EQ(position.countLegalMoves(), legal.size()) << fen(position);
    MoveList captures;
    position.generateLegal<true>(captures);
    ASSERT_EQ(std::vector<Move>(captures.begin(), captures.end()), filteredPseudoMoves(position, true)) << fen(position);
    // Depth 2 checks the given position and each position one move later.
    if (depth <= 1) return;
    for (const Move m : legal) {
        position.makeMove(m);
        checkLegalAgainstPseudo(position, depth - 1);
        position.unmakeMove();
    }
}

TEST(ChessPosition, LegalGenerationEqualsFilteredPseudoMoves)
{
    // The first four are rich positions for breadth, the rest isolate one rule each. In the rank
    // case both pawns leave rank 5 at once, so neither is pinned on its own and the king on a5 is
    // exposed to the h5 rook only by the capture as a whole.
    const char* const fens[] = {
        kKiwipete,
        kEndgame,
        kPromotions,
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1",     // taking en passant would bare the king along the rank
        "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",    // the same for black
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",    // the checking pawn can be taken en passant
        "4k3/8/8/8/8/5n2/3P4/4K2r w - - 0 1",  // double check
        "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1",   // a pinned bishop cannot move
        "4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1",    // a pinned pawn cannot push
    };
    for (const char* text : fens) {
        ChessPosition position(text);
        checkLegalAgainstPseudo(position, 2);
    }
}

TEST(ChessPosition, CrowdedPositionFitsTheMoveList)
{
    // Fifteen queens and a king, the most a side may have.
    ChessPosition position("kn6/pp2Q3/Q2Q1Q2/2Q4Q/4Q2Q/1Q4Q1/3Q2Q1/Q1Q2Q1K w - - 0 1");
    const MoveList pseudo = position.pseudoMoves();
    // The lower bound keeps the test meaningful: the position must really come near the limit that
    // the next line checks.
    EXPECT_GT(pseudo.size(), 190);
    EXPECT_LE(pseudo.size(), kMaxMoves);
    EXPECT_EQ(perft(position, 1), static_cast<std::uint64_t>(position.legalMoves().size()));
}

TEST(ChessPosition, StartPosition)
{
    ChessPosition position;
    EXPECT_EQ(position.legalMoves().size(), 20);
    EXPECT_EQ(position.hash(), position.computeHash());
    EXPECT_EQ(position.repetitions(), 1);
    EXPECT_EQ(position.outcome(), ChessOutcome::ongoing);
    // Squares step by 16 for each rank: e1 is 4, and e8 is 7 * 16 + 4 = 116.
    EXPECT_EQ(position.king(kWhite), 4);
    EXPECT_EQ(position.king(kBlack), 116);
    EXPECT_EQ(position.ply(), 0);
}

// Pins sample keys from each group. A change in how the keys are made would still pass the tests
// that compare two hashes of the same build, but hashes kept from before would no longer match.
TEST(ChessPosition, ZobristKeysKeepTheirValues)
{
    EXPECT_EQ(zobristPieceKey(0, 0), 0xcfb4d56b4c5d45d4ull);
    EXPECT_EQ(zobristCastleKey(0), 0x2bac8d7f58409530ull);
    EXPECT_EQ(zobristEpKey(0), 0xbcff472139adaa01ull);
    EXPECT_EQ(zobristSideKey(), 0x667e2319fce85dc6ull);
}

// Holds what a make and unmake pair must restore. The comparison is defaulted, so a field added
// here is checked without further code.
struct Snapshot {
    std::string fen;
    std::uint64_t hash;
    Square whiteKing;
    Square blackKing;
    std::size_t historySize;
    int ply;
    int repetitions;
    std::vector<int> counts;

    explicit Snapshot(const ChessPosition& p)
        : fen(chess::fen(p)), hash(p.hash()), whiteKing(p.king(kWhite)), blackKing(p.king(kBlack)),
          historySize(p.hashHistory().size()), ply(p.ply()), repetitions(p.repetitions())
    {
        // Goes through the 16 piece codes, which catches a count left wrong even when the board
        // itself looks right.
        for (Piece code = 0; code < 16; ++code) counts.push_back(p.pieceCount(code));
    }
    bool operator==(const Snapshot&) const = default;
};

// Every make, at two levels, keeps the hash incremental-equal and is undone exactly.
void checkMakeUnmake(ChessPosition& position, int depth)
{
    const Snapshot before(position);
    for (const Move m : position.legalMoves()) {
        position.makeMove(m);
        // makeMove updates the hash step by step; computeHash builds it from the whole position. A
        // key forgotten on one path shows here at the move that caused it.
        ASSERT_EQ(position.hash(), position.computeHash()) << moveUci(m) << " in " << before.fen;
        ASSERT_EQ(position.hashHistory().back(), position.hash());
        if (depth > 1) checkMakeUnmake(position, depth - 1);
        position.unmakeMove();
        ASSERT_EQ(Snapshot(position), before) << moveUci(m);
    }
    // Passing the turn while in check would leave the king open to capture, so null moves are
    // tried from quiet kings alone.
    if (!position.inCheck()) {
        position.makeNullMove();
        EXPECT_EQ(position.hash(), position.computeHash());
        EXPECT_EQ(position.epSquare(), kNoSquare);
        position.unmakeNullMove();
        EXPECT_EQ(Snapshot(position), before);
    }
}

TEST(ChessPosition, MakeUnmakeRestoresEverything)
{
    // The last position starts with an en passant target, which makeMove clears and unmakeMove
    // must bring back.
    for (const char* fen : {kKiwipete, kEndgame, kPromotions, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"}) {
        ChessPosition position(fen);
        checkMakeUnmake(position, 2);
    }
}

TEST(ChessPosition, EnPassantSquareOnlyWhenAPawnCanTake)
{
    ChessPosition position;
    play(position, "e2e4");
    // No black pawn stands on d4 or f4, so e3 is not recorded. After f7f5 the white pawn on e5 can
    // take, and f6 is.
    EXPECT_EQ(position.epSquare(), kNoSquare);
    playAll(position, {"d7d5", "e4e5", "f7f5"});
    EXPECT_EQ(position.epSquare(), parseSquare("f6"));
    EXPECT_EQ(position.hash(), position.computeHash());
    const Move capture = play(position, "e5f6");
    EXPECT_EQ(moveFlags(capture), kFlagCapture | kFlagEnPassant);
    // The target square was empty, yet the move records the pawn taken from f5, which is what
    // unmakeMove puts back.
    EXPECT_EQ(moveCaptured(capture), makePiece(kBlack, kPawn));
    EXPECT_EQ(position.pieceAt(parseSquare("f5")), 0);
    EXPECT_EQ(position.pieceAt(parseSquare("f6")), makePiece(kWhite, kPawn));
    position.unmakeMove();
    EXPECT_EQ(position.pieceAt(parseSquare("f5")), makePiece(kBlack, kPawn));
}

TEST(ChessPosition, PromotionsInOrderAndCaptureGeneration)
{
    ChessPosition position("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const MoveList moves = position.legalMovesFrom(parseSquare("b7"));
    ASSERT_EQ(moves.size(), 4);
    EXPECT_EQ(movePromotion(moves[0]), kQueen);
    EXPECT_EQ(movePromotion(moves[1]), kRook);
    EXPECT_EQ(movePromotion(moves[2]), kBishop);
    EXPECT_EQ(movePromotion(moves[3]), kKnight);
    // b8 is empty, so the capture flag is not set.
    EXPECT_EQ(moveFlags(moves[0]), kFlagPromotion);

    ChessPosition quiet("4k3/1P6/8/8/8/8/4P3/4K3 w - - 0 1");
    const MoveList captures = quiet.pseudoMoves(true);
    EXPECT_EQ(captures.size(), 4);  // the promotions only: no e3, no e4
    for (const Move m : captures) EXPECT_EQ(moveFrom(m), parseSquare("b7"));
}

TEST(ChessPosition, CastlingRules)
{
    ChessPosition open("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_TRUE(hasMove(open, "e1g1"));
    EXPECT_TRUE(hasMove(open, "e1c1"));

    // The rook on f2 attacks f1, a square the king would cross.
    ChessPosition fAttacked("r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1");
    EXPECT_FALSE(hasMove(fAttacked, "e1g1"));
    ChessPosition inCheck("r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1");
    EXPECT_FALSE(hasMove(inCheck, "e1g1"));
    EXPECT_FALSE(hasMove(inCheck, "e1c1"));
    // b1 is attacked, but just the rook passes over it; the king goes through d1 to c1.
    ChessPosition bAttacked("r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1");
    EXPECT_TRUE(hasMove(bAttacked, "e1c1"));

    const Move castle = *parseUci(open, "e1g1");
    EXPECT_EQ(moveFlags(castle), kFlagCastle);
    open.makeMove(castle);
    EXPECT_EQ(open.pieceAt(parseSquare("f1")), makePiece(kWhite, kRook));
    EXPECT_EQ(open.pieceAt(parseSquare("h1")), 0);
    // The rights are bits: 1 and 2 for white's king and queen side, 4 and 8 for black's. Castling
    // clears white's two and leaves 4 + 8 = 12.
    EXPECT_EQ(open.castling(), 12);
    open.unmakeMove();

    play(open, "h1h8");
    EXPECT_EQ(open.castling(), 2 | 8);  // white lost K by moving the rook, black lost k by the capture
    ChessPosition kingMove("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // A plain king step costs both rights as well, without castling.
    play(kingMove, "e1d1");
    EXPECT_EQ(kingMove.castling(), 12);
}

TEST(ChessPosition, InsufficientMaterial)
{
    // Bishops of both sides on one colour can never mate, so that case counts as a draw. Two minor
    // pieces on one side do not, not even two knights, since mate can still arise on the board.
    const std::pair<const char*, bool> cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},  // c8 and f1 are both light
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/3NKB2 w - - 0 1", false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
    };
    for (const auto& [text, expected] : cases) {
        ChessPosition position(text);
        EXPECT_EQ(position.insufficientMaterial(), expected) << text;
        if (expected) {
            EXPECT_EQ(position.outcome(), ChessOutcome::insufficientMaterial) << text;
        }
    }
}

TEST(ChessPosition, ThreefoldRepetitionWithinOneWindow)
{
    ChessPosition position;
    // The starting position counts as the first occurrence and returns after four half-moves as
    // the second. Seven half-moves are one short of the third, which f6g8 completes.
    playAll(position, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    EXPECT_EQ(position.outcome(), ChessOutcome::ongoing);
    play(position, "f6g8");
    EXPECT_EQ(position.repetitions(), 3);
    EXPECT_EQ(position.outcome(), ChessOutcome::threefoldRepetition);

    // A copy starts its ply count again but keeps the earlier hashes, without which the repetition
    // would be lost.
    const ChessPosition copy = position.copy();
    EXPECT_EQ(copy.ply(), 0);
    EXPECT_EQ(copy.repetitions(), 3);

    ChessPosition broken;
    // The pawn moves e2e3 and e7e6 cannot be undone, so counting begins anew after them: the
    // position reached by e7e6 occurs there and once more at the end, which makes 2.
    playAll(broken, {"g1f3", "g8f6", "f3g1", "f6g8", "e2e3", "e7e6", "g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(broken.repetitions(), 2);
    EXPECT_EQ(broken.outcome(), ChessOutcome::ongoing);
}

TEST(ChessPosition, FiftyMovesAndMateTakePrecedence)
{
    // The clock counts half-moves, so 100 stands for fifty moves by each side.
    ChessPosition fifty("4k3/8/8/8/8/8/8/R3K3 w - - 100 80");
    EXPECT_EQ(fifty.outcome(), ChessOutcome::fiftyMoves);
    // The clock has reached 100 here too, but mate on the board comes first.
    ChessPosition mate("R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80");
    EXPECT_EQ(mate.outcome(), ChessOutcome::checkmate);
    ChessPosition stalemate("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(stalemate.outcome(), ChessOutcome::stalemate);
}

TEST(ChessPosition, OutcomeAndEndTexts)
{
    EXPECT_STREQ(toText(ChessOutcome::threefoldRepetition), "ChessOutcome.threefoldRepetition");
    EXPECT_STREQ(toText(ChessEnd::resign), "ChessEnd.resign");
    EXPECT_LT(static_cast<int>(ChessOutcome::ongoing), static_cast<int>(ChessOutcome::checkmate));
}

TEST(ChessPosition, OffBoardIndicesAreNeverRead)
{
    // Testing just the bits of 0x88 would let two of these through: 256 is 0x100, and -144 ends in
    // 0x70, and neither has those bits set. The range has to be checked as well.
    for (const Square sq : {-1, -16, -17, -144, 128, 136, 256, 0x108}) {
        EXPECT_FALSE(onBoard(sq)) << sq;
    }
    EXPECT_TRUE(onBoard(0));
    EXPECT_TRUE(onBoard(119));
    ChessPosition position;
    // Reading one of those two squares gives 0, an empty square, instead of reaching outside the
    // board array.
    EXPECT_EQ(position.pieceAt(-144), 0);
    EXPECT_EQ(position.pieceAt(256), 0);
    EXPECT_FALSE(position.isAttacked(-1, kWhite));
    // A pawn on the a- and h-files looks at diagonals off the board.
    ChessPosition edges("4k3/8/8/8/8/8/P6P/4K3 w - - 0 1");
    // a2 is 0x10, and its left diagonal is 0x10 + 15 = 0x1F, which is off the board, so just a3
    // and a4 remain. From h2 the right diagonal, 0x17 + 17 = 0x28, is off the board too.
    EXPECT_EQ(edges.legalMovesFrom(parseSquare("a2")).size(), 2);
    EXPECT_EQ(edges.legalMovesFrom(parseSquare("h2")).size(), 2);
}

} // namespace
} // namespace kavo::chess
