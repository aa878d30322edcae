// Chess notation: FEN reading and writing, rejection of impossible positions, square names, UCI and SAN.
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"

namespace kavo::chess {
namespace {

// Turns positions and moves into text and back, and checks that malformed text is refused. Tests
// set up a ChessPosition from a FEN string, get Move values from parseUci, and use those as the
// reference for san and parseSan, so a change in UCI parsing also shows in the SAN tests. Moves
// are looked up among the legal ones of the position passed in, so a move has to be parsed before
// it is played. Each test builds its own positions and shares no state with the others.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A move that parseUci refuses comes back as text such as "(illegal e2e5)", so the comparison
// fails with the move named and the empty optional is not dereferenced. san also takes the legal
// list, since the short form of a move depends on which other pieces could reach the same square.
std::string sanOf(ChessPosition& position, const char* uci)
{
    const std::optional<Move> move = parseUci(position, uci);
    if (!move) return "(illegal " + std::string(uci) + ")";
    return san(position, *move, position.legalMoves());
}

TEST(ChessNotation, StartFenAndAfterE4)
{
    ChessPosition position;
    EXPECT_EQ(fen(position), kStart);
    position.makeMove(*parseUci(position, "e2e4"));
    EXPECT_EQ(fen(position), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
}

TEST(ChessNotation, FenRoundTrips)
{
    // Each text must come back character for character. The en passant targets here survive
    // because a pawn can take on them: white's e5 pawn on f6, black's e4 pawn on d3. The last two
    // lines cover missing and partial castling rights and counters other than 0 and 1.
    for (const char* text : {
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
             "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2",
             "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 12 40",
             "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 3 17",
         }) {
        EXPECT_EQ(fen(ChessPosition(text)), text);
    }
}

TEST(ChessNotation, FenFieldsThatDoNotCount)
{
    // No black pawn can take on e3, so the square is dropped.
    EXPECT_EQ(fen(ChessPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")),
              "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // Targets off the double-step rank, whose pawn would stand off the board or behind the wrong side.
    for (const char* ep : {"a1", "h8", "e4", "e6", "x9"}) {
        // White is to move with a pawn on e5 beside black's on d5, so d6 is the one usable target.
        // e6 lies on the right rank, but the square in front of it, e5, holds a white pawn, not a
        // black one that has just moved two squares.
        const std::string text = std::string("4k3/8/8/3pP3/8/8/8/4K3 w - ") + ep + " 0 1";
        EXPECT_EQ(ChessPosition(text).epSquare(), kNoSquare) << ep;
    }
    EXPECT_EQ(ChessPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1").epSquare(), parseSquare("d6"));
    // Four fields are enough: the missing counters read as 0 half-moves and move 1.
    ChessPosition shortFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(shortFen.halfmoveClock(), 0);
    EXPECT_EQ(shortFen.fullmoveNumber(), 1);
    EXPECT_EQ(shortFen.turn(), kBlack);
    // A count too large for 64 bits and one that is no number fall back to the same defaults
    // instead of raising an error.
    ChessPosition badCounts("4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 x");
    EXPECT_EQ(badCounts.halfmoveClock(), 0);
    EXPECT_EQ(badCounts.fullmoveNumber(), 1);
}

TEST(ChessNotation, BadFenRaisesFormatErrorAndKeepsThePosition)
{
    // Pairs a text with the start of its error message; nullptr marks a text that must load. The
    // message shows which check fires first: "8/8/8/8 w -" is refused for having three fields,
    // before its four ranks are looked at. In "ppppKpppp" the ninth piece is reported as a bad
    // piece, while "4K4" adds up to 4 + 1 + 4 = 9 and is a bad rank. Sixteen queens and a king
    // make 17 pieces, one over the limit.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Bad FEN: "},
        {"8/8/8/8 w -", "Bad FEN: "},
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", "Bad FEN board: "},
        {"4k3/8/8/8/8/8/8/ppppKpppp w - - 0 1", "Bad FEN piece: "},
        {"4k3/8/8/8/8/8/8/4K2x w - - 0 1", "Bad FEN piece: "},
        {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", "Bad FEN rank: "},
        {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", "Bad FEN rank: "},
        {"8/8/8/8/8/8/8/8 w - - 0 1", "Missing king: "},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "Missing king: "},
        {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "Extra king: "},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "Pawn on the first or last rank: "},
        {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", "Pawn on the first or last rank: "},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "Side not to move in check: "},
        {"4k3/8/8/8/QQQQQQQQ/QQQQQQQQ/8/K7 b - - 0 1", "Too many pieces: "},
    };
    for (const auto& [text, problem] : cases) {
        // Starts from a position with rooks and full castling rights, so a load that failed
        // halfway and left something changed would show in the FEN compared at the end.
        ChessPosition position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        const std::string before = fen(position);
        if (problem == nullptr) {
            EXPECT_NO_THROW(position.loadFen(text)) << text;
            continue;
        }
        try {
            position.loadFen(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const kavo::FormatError& e) {
            EXPECT_EQ(e.message(), std::string(problem) + text);
        }
        EXPECT_EQ(fen(position), before) << text;
    }
    EXPECT_THROW(ChessPosition("not a fen at all"), kavo::FormatError);
}

TEST(ChessNotation, SquareNames)
{
    EXPECT_EQ(squareName(0), "a1");
    // The rank is in the high four bits and the file in the low four: 0x34 is rank index 3 and
    // file index 4, so e4. In the same way 119 is 7 * 16 + 7, h8.
    EXPECT_EQ(squareName(0x34), "e4");
    EXPECT_EQ(squareName(119), "h8");
    EXPECT_EQ(parseSquare("e4"), 0x34);
    for (const char* bad : {"", "e", "e44", "i1", "a0", "a9", "E4"}) EXPECT_EQ(parseSquare(bad), kNoSquare) << bad;
}

TEST(ChessNotation, UciParsing)
{
    ChessPosition start;
    EXPECT_TRUE(parseUci(start, "e2e4"));
    // A fifth character that names no promotion piece is ignored, but "q" is one, and no legal
    // e2e4 promotes.
    EXPECT_TRUE(parseUci(start, "e2e4x"));
    EXPECT_FALSE(parseUci(start, "e2e4q"));
    EXPECT_FALSE(parseUci(start, "e2e"));
    EXPECT_FALSE(parseUci(start, "e2e5"));
    ChessPosition promote("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const std::optional<Move> queen = parseUci(promote, "b7b8q");
    ASSERT_TRUE(queen);
    EXPECT_EQ(movePromotion(*queen), kQueen);
    EXPECT_EQ(moveUci(*queen), "b7b8q");
    EXPECT_EQ(moveUci(*parseUci(promote, "b7b8n")), "b7b8n");
    // A pawn reaching the last rank needs its piece named, and in lower case; there is no default
    // to a queen.
    EXPECT_FALSE(parseUci(promote, "b7b8"));
    EXPECT_FALSE(parseUci(promote, "b7b8Q"));
}

TEST(ChessNotation, UciWithTrailingTextIsNoMove)
{
    ChessPosition start;
    // Six characters or more are refused outright, unlike the single stray character in "e2e4x".
    for (const char* text : {"e2e4xyz", "e2e4  ", "e2e4qq"}) EXPECT_FALSE(parseUci(start, text)) << text;
    ChessPosition promote("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(parseUci(promote, "b7b8qx"));
}

TEST(ChessNotation, SanWriting)
{
    struct Case {
        const char* fen;
        const char* uci;
        const char* san;
    };
    // The origin is written as briefly as it can be: file first, then rank, then both. With queens
    // on a1, c1 and a3 all reaching b2, c1 is alone on its file (Qcb2), a3 shares its file but not
    // its rank (Q3b2), and a1 shares both (Qa1b2). Pawn captures name the file, and en passant
    // gets no extra mark.
    const Case cases[] = {
        {kStart, "g1f3", "Nf3"},
        {kStart, "e2e4", "e4"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "f1d2", "Nfd2"},
        {"4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", "a1a2", "R1a2"},
        {"4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", "a3a2", "R3a2"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", "exd5"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6"},
        {"8/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q"},
        {"8/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N"},
        {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8r", "e8=R+"},
        {"7k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q#"},
        {"3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q#"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    };
    for (const auto& c : cases) {
        ChessPosition position(c.fen);
        const std::string before = fen(position);
        EXPECT_EQ(sanOf(position, c.uci), c.san) << c.fen;
        // Writing a move must leave the position as it was, whatever is done to find the + or #.
        EXPECT_EQ(fen(position), before);
    }
}

TEST(ChessNotation, SanParsing)
{
    ChessPosition start;
    // Check marks and annotations after the move are dropped without being verified: Nf3 gives no
    // check here.
    EXPECT_EQ(parseSan(start, "Nf3+"), parseUci(start, "g1f3"));
    EXPECT_EQ(parseSan(start, "Nf3!?"), parseUci(start, "g1f3"));
    // Only the g1 knight reaches f3, so the extra file letter makes a text that san would not
    // write, and it is refused.
    EXPECT_FALSE(parseSan(start, "Ngf3"));
    EXPECT_FALSE(parseSan(start, "nf3"));
    EXPECT_FALSE(parseSan(start, "Nf4"));
    ChessPosition castles("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(parseSan(castles, "0-0"), parseUci(castles, "e1g1"));
    EXPECT_EQ(parseSan(castles, "O-O-O"), parseUci(castles, "e1c1"));
    ChessPosition promote("8/4P2k/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(parseSan(promote, "e8=Q"), parseUci(promote, "e7e8q"));
    EXPECT_FALSE(parseSan(promote, "e8Q"));
}

TEST(ChessNotation, SanRoundTripsOfEveryLegalMove)
{
    // The positions bring in castling on both wings, a king in check, en passant and three queens
    // that need telling apart.
    for (const char* text : {
             kStart,
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
             "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
             "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1",
         }) {
        ChessPosition position(text);
        const MoveList legal = position.legalMoves();
        for (const Move m : legal) {
            const std::string written = san(position, m, legal);
            // Comparing whole Move values means that a parsed text must also restore the flags and
            // the captured piece, not just the two squares.
            EXPECT_EQ(parseSan(position, written), m) << written << " in " << text;
            EXPECT_EQ(parseUci(position, moveUci(m)), m) << moveUci(m);
        }
    }
}

} // namespace
} // namespace kavo::chess
