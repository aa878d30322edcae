// Xiangqi texts: squares, coordinates, the FEN reader, WXF and Chinese move texts, illegal-move reasons.
#include "games/xiangqi/xiangqi_notation.h"

#include "base/errors.h"
#include "xiangqi_test_support.h"

using namespace kavo::xiangqi;
using kavo::xiangqi::testing::moveOf;
using kavo::xiangqi::testing::play;

namespace {

// Turns the outcome of a load into text that can be compared: the message of the FormatError, or
// the word "loaded" when nothing was thrown. Any other exception type passes through and fails the
// calling test.
std::string fenError(const std::string& fen)
{
    try {
        (void)positionFromFen(fen);
    } catch (const kavo::FormatError& e) {
        return e.message();
    }
    return "loaded";
}

TEST(XiangqiNotation, SquareNames)
{
    // The numbers fit a board 16 squares wide with a0 at 48: b0 is 48 + 1 = 49, and i9 is 48 + 9 *
    // 16 + 8 = 200. Rank digits do not run on: "a10" is refused, not read as a1.
    EXPECT_EQ(parseSquare("b0"), 49);
    EXPECT_EQ(parseSquare("I9"), 200);
    EXPECT_EQ(parseSquare("a10"), -1);
    EXPECT_EQ(parseSquare("k1"), -1);
    EXPECT_EQ(parseSquare(""), -1);
    EXPECT_EQ(squareName(49), "b0");
    // 57 is 48 + 9, one step to the right of i0, so it lies in the padding beside the board and
    // has no name.
    EXPECT_EQ(squareName(57), "");
    EXPECT_EQ(moveCoord(makeMoveCode(parseSquare("h2"), parseSquare("e2"), 0)), "h2e2");
}

TEST(XiangqiNotation, CoordinatesNameLegalMovesOnly)
{
    // Red is to move in the start position, which decides which of the texts below name a legal
    // move.
    XiangqiPosition position = positionFromFen();
    const auto plain = parseCoord(position, "h2e2");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(parseCoord(position, "H2-E2"), plain);
    EXPECT_EQ(parseCoord(position, "  h2e2 \n"), plain);
    // Each refusal has its own cause: a cannon cannot go from h2 to e3, "h2e" lacks a rank, file j
    // does not exist, and h9g7 is a horse move of black while red is to move. A well-formed text
    // is therefore not enough to get a move back.
    EXPECT_FALSE(parseCoord(position, "h2e3").has_value());
    EXPECT_FALSE(parseCoord(position, "h2e").has_value());
    EXPECT_FALSE(parseCoord(position, "j2e2").has_value());
    EXPECT_FALSE(parseCoord(position, "h9g7").has_value());
}

TEST(XiangqiNotation, FenReaderAcceptsLetterVariantsAndClocks)
{
    const XiangqiPosition standard = positionFromFen();
    // Horses are written h instead of n here, and red's elephants E instead of B. Equal boards and
    // hashes show that both spellings end up as the same piece codes.
    const XiangqiPosition variant = positionFromFen("rhbakabhr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR w - - 0 1");
    EXPECT_EQ(variant.board(), standard.board());
    EXPECT_EQ(variant.hash(), standard.hash());

    // The fifth field is the halfmove clock and the sixth the move number. The kings stand on
    // different files, e and d, because facing kings would be refused.
    const XiangqiPosition clocks = positionFromFen("4k4/9/9/9/9/9/9/9/9/3K5 b - - 17 42");
    EXPECT_EQ(clocks.sideToMove(), kBlack);
    EXPECT_EQ(clocks.halfmoveClock(), 17);
    EXPECT_EQ(clocks.fullmoveNumber(), 42);

    // Only the board has to be exact. Extra spaces are skipped, the unknown side "x" reads as red,
    // and clocks that are no number or do not fit in 64 bits fall back to 0 and 1.
    const XiangqiPosition odd = positionFromFen("  4k4/9/9/9/9/9/9/9/9/3K5   x - - ten 99999999999999999999");
    EXPECT_EQ(odd.sideToMove(), kRed);
    EXPECT_EQ(odd.halfmoveClock(), 0);
    EXPECT_EQ(odd.fullmoveNumber(), 1);
}

TEST(XiangqiNotation, MalformedFenNamesTheProblem)
{
    // Every string here breaks the board field in one chosen way, and the message must end with
    // the whole FEN as it was given. In this one the last rank stops after eight squares, so file
    // i is left unfilled.
    const std::string eightSquares = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABN w - - 0 1";
    const std::string noBlackKing = "rnba1abnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";
    const std::string nineRanks = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
    const std::string badLetter = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNX w";
    // The 9 already fills the last rank, so the R after it has no square. It is reported as a bad
    // piece, not as a bad rank, and before the red king is found to be missing.
    const std::string tooWide = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/9R w";
    const std::string twoKings = "3k1k3/9/9/9/9/9/9/9/9/4K4 w";
    // The text is quoted untrimmed: one space from the message itself plus the three of the input.
    EXPECT_EQ(fenError("   "), "Bad FEN:    ");
    EXPECT_EQ(fenError(eightSquares), "Bad FEN rank: " + eightSquares);
    EXPECT_EQ(fenError(noBlackKing), "Missing king: " + noBlackKing);
    EXPECT_EQ(fenError(nineRanks), "Bad FEN board: " + nineRanks);
    EXPECT_EQ(fenError(badLetter), "Bad FEN piece: " + badLetter);
    EXPECT_EQ(fenError(tooWide), "Bad FEN piece: " + tooWide);
    EXPECT_EQ(fenError(twoKings), "Two kings: " + twoKings);
}

TEST(XiangqiNotation, ImpossiblePositionsAreRefused)
{
    struct Case {
        std::string fen;
        std::string prefix;
    };
    // The order of the checks shows in some cases. The eighteen rooks also give check from d8 to
    // the king on d9 with red to move, yet the answer is "Too many pieces", so counting comes
    // before the check test. Facing kings are refused whichever side is to move.
    const Case cases[] = {
        // Black stands in check from the rook on a9 while red is to move.
        {"R2k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1", "Side not to move in check: "},
        {"4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", "Kings face each other: "},
        {"4k4/9/9/9/9/9/9/9/9/4K4 b - - 0 1", "Kings face each other: "},
        {"3k5/9/9/9/9/9/4K4/9/9/9 w - - 0 1", "King outside palace: "},
        {"9/9/9/9/9/9/4k4/9/9/3K5 w - - 0 1", "King outside palace: "},
        {"3k5/9/9/9/9/9/9/9/9/A3K4 w - - 0 1", "Advisor outside palace: "},
        {"3k5/9/9/9/9/a8/9/9/9/4K4 w - - 0 1", "Advisor outside palace: "},
        {"3k5/RRRRRRRRR/RRRRRRRRR/9/9/9/9/9/9/4K4 w - - 0 1", "Too many pieces: "},
        // Pieces on points their moves can never reach.
        {"3k5/9/9/9/9/9/9/9/3A5/4K4 w - - 0 1", "Advisor on an unreachable point: "},
        {"3k5/3a5/9/9/9/9/9/9/9/4K4 w - - 0 1", "Advisor on an unreachable point: "},
        {"3k5/9/9/9/9/9/9/9/9/B3K4 w - - 0 1", "Elephant on an unreachable point: "},
        {"3k5/9/9/9/2B6/9/9/9/9/4K4 w - - 0 1", "Elephant on an unreachable point: "},
        {"3k4b/9/9/9/9/9/9/9/9/4K4 w - - 0 1", "Elephant on an unreachable point: "},
        {"3k5/9/9/9/9/9/9/9/9/P3K4 w - - 0 1", "Soldier on an unreachable point: "},
        {"3k5/9/9/9/9/9/1P7/9/9/4K4 w - - 0 1", "Soldier on an unreachable point: "},
        {"p2k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1", "Soldier on an unreachable point: "},
        {"3k5/9/9/1p7/9/9/9/9/9/4K4 w - - 0 1", "Soldier on an unreachable point: "},
    };
    for (const Case& c : cases) EXPECT_EQ(fenError(c.fen), c.prefix + c.fen);
    // Their reachable points load, on both sides of the river.
    for (const char* reachable : {"3k5/9/9/9/1P7/9/9/B8/4A4/4K4 w - - 0 1", "3k5/4a4/b8/9/9/1p7/9/9/9/4K4 w - - 0 1",
                                  "3k5/9/9/9/9/9/P1P1P1P1P/9/9/4K4 w - - 0 1", "2b1k1b2/9/9/9/9/9/9/9/9/3K5 w - - 0 1"}) {
        // A red soldier on b5 loads although one on b3 is refused above: it has crossed the river
        // and may have stepped sideways from a or c. The streamed FEN tells which entry failed.
        EXPECT_NO_THROW((void)positionFromFen(reachable)) << reachable;
    }

    // A failed load leaves the position as it was.
    XiangqiPosition position = positionFromFen();
    // This FEN is refused for a check, which can only be found once its pieces have been placed.
    // The reader must therefore not have changed the caller's position by then.
    EXPECT_THROW(loadFen(position, cases[0].fen), kavo::FormatError);
    EXPECT_EQ(position.hash(), positionFromFen().hash());
}

TEST(XiangqiNotation, WxfAndChineseMoveTexts)
{
    // The moves in before are played first, so a row can ask for a black move or for a later
    // position.
    struct Case {
        const char* fen;
        std::vector<const char*> before;
        const char* move;
        const char* wxfText;
        const char* chinese;
    };
    // Only the pointer is kept here, so the constant has to end in a null character.
    const char* start = kXiangqiStartFen.data();
    const char* rooks = "5k3/9/9/9/9/4R4/9/4R4/9/3K5 w - - 0 1";
    const char* twoPawns = "5k3/9/9/4P4/9/4P4/9/9/9/3K5 w - - 0 1";
    // Soldiers stand on c6, e6, c4 and e4. With two files doubled they get letters, starting with
    // the file nearest the mover's right and going front to back on each: e6 is a, e4 is b, c6 is
    // c and c4 is d.
    const char* fourPawns = "5k3/9/9/2P1P4/9/2P1P4/9/9/9/3K5 w - - 0 1";
    // Files count from the mover's own right. For red, h is 2 and e is 5, so h2e2 is C2.5; for
    // black, h is 8 and g is 7, so h9g7 is n8+7. After the sign, horses, elephants and advisors
    // give the file they reach, while a straight piece going forward gives its steps, as in R9+2
    // for a0a2.
    const Case cases[] = {
        {start, {}, "h2e2", "C2.5", "炮二平五"},
        {start, {"h2e2"}, "h9g7", "n8+7", "马８进７"},
        {start, {}, "h0g2", "N2+3", "马二进三"},
        {start, {}, "g0e2", "B3+5", "相三进五"},
        {start, {}, "d0e1", "A6+5", "仕六进五"},
        {start, {}, "c3c4", "P7+1", "兵七进一"},
        {rooks, {}, "e2e3", "-R+1", "后车进一"},
        {rooks, {}, "e4d4", "+R.6", "前车平六"},
        {twoPawns, {}, "e4e5", "-P+1", "后兵进一"},
        {fourPawns, {}, "e6e7", "Pa+1", "一兵进一"},
        {fourPawns, {}, "e4e5", "Pb+1", "二兵进一"},
        {fourPawns, {}, "c6b6", "Pc.8", "三兵平八"},
        {fourPawns, {}, "c4c5", "Pd+1", "四兵进一"},
        {"4k4/9/9/9/9/9/9/9/9/3K5 b - - 0 1", {}, "e9e8", "k5+1", "将５进１"},
        {start, {}, "b0c2", "N8+7", "马八进七"},
        {start, {}, "a0a2", "R9+2", "车九进二"},
    };
    for (const Case& c : cases) {
        XiangqiPosition position = positionFromFen(c.fen);
        for (const char* m : c.before) play(position, {m});
        // The move is looked up but not played: front, rear and the soldier letters depend on
        // where the pieces stand before it.
        const Move move = moveOf(position, c.move);
        EXPECT_EQ(wxf(position, move), c.wxfText) << c.move;
        EXPECT_EQ(zh(position, move), c.chinese) << c.move;
    }
}

TEST(XiangqiNotation, ChineseOfTextsThatAreNotWxf)
{
    // A text that cannot be read as WXF comes back unchanged, even "X2.5", which has the right
    // shape but no known piece letter. "+R-2" needs no board, because its sign already says front.
    EXPECT_EQ(wxfToZh("h2e2", kRed), "h2e2");
    EXPECT_EQ(wxfToZh("X2.5", kRed), "X2.5");
    EXPECT_EQ(wxfToZh("", kBlack), "");
    EXPECT_EQ(wxfToZh("R+1", kRed), "R+1");
    EXPECT_EQ(wxfToZh("+R-2", kRed), "前车退二");
    EXPECT_EQ(pieceChar(makePiece(kRed, kKing)), "帅");
    EXPECT_EQ(pieceChar(makePiece(kBlack, kPawn)), "卒");
}

TEST(XiangqiNotation, IllegalMoveExplanations)
{
    // An empty reason means that the move is legal.
    struct Case {
        const char* fen;
        const char* origin;
        const char* target;
        std::optional<XiangqiIllegal> reason;
    };
    const char* start = kXiangqiStartFen.data();
    // Several cases differ in one detail. From b2 the cannon meets a black cannon on b7 with
    // nothing between, so the screen is missing; b8 is empty and lies behind b7, so the way is
    // blocked. Leaving the e-file gives flyingGeneral when the kings then face, but exposesKing
    // when a rook attacks. A rook move that ignores an existing check gives mustAnswerCheck.
    const Case cases[] = {
        {start, "b9", "c7", XiangqiIllegal::notOwnPiece},
        {start, "e5", "e6", XiangqiIllegal::notOwnPiece},
        {start, "a0", "b0", XiangqiIllegal::ownPieceThere},
        {start, "c3", "b3", XiangqiIllegal::pawnSideways},
        {start, "c3", "c2", XiangqiIllegal::pawnBackward},
        {start, "c3", "c5", XiangqiIllegal::pattern},
        {start, "a0", "a4", XiangqiIllegal::blocked},
        {start, "a0", "b1", XiangqiIllegal::pattern},
        {start, "b2", "b7", XiangqiIllegal::cannonScreen},
        {start, "b2", "b8", XiangqiIllegal::blocked},
        {start, "b0", "d1", XiangqiIllegal::horseLeg},
        {start, "d0", "c1", XiangqiIllegal::palace},
        {start, "e0", "e2", XiangqiIllegal::pattern},
        {start, "h2", "e2", std::nullopt},
        {"4k4/9/9/9/9/4C4/9/9/9/4K4 w - - 0 1", "e4", "d4", XiangqiIllegal::flyingGeneral},
        {"3k5/9/9/9/4r4/R8/9/9/9/4K4 w - - 0 1", "a4", "a5", XiangqiIllegal::mustAnswerCheck},
        {"3k5/9/4r4/9/9/9/4R4/9/9/4K4 w - - 0 1", "e3", "d3", XiangqiIllegal::exposesKing},
        {"4k4/9/9/9/9/9/9/9/9/3K5 w - - 0 1", "d0", "c0", XiangqiIllegal::palace},
        {"4k4/9/9/9/9/2B6/9/9/9/3K5 w - - 0 1", "c4", "e6", XiangqiIllegal::elephantRiver},
        {"4k4/9/9/9/9/2B6/3N5/9/9/3K5 w - - 0 1", "c4", "e2", XiangqiIllegal::elephantEye},
    };
    for (const Case& c : cases) {
        XiangqiPosition position = positionFromFen(c.fen);
        // Finding the reason may involve trying the move on this very position, so the hash must
        // be the same afterwards.
        const auto before = position.hash();
        EXPECT_EQ(explainIllegal(position, parseSquare(c.origin), parseSquare(c.target)), c.reason)
            << c.fen << " " << c.origin << c.target;
        EXPECT_EQ(position.hash(), before);
    }
    XiangqiPosition position = positionFromFen();
    // Squares far off the board must get an answer without being used as board indices. A bad
    // origin counts as a square without an own piece, a bad target as a move the piece does not
    // have.
    EXPECT_EQ(explainIllegal(position, -5, 9999), XiangqiIllegal::notOwnPiece);
    EXPECT_EQ(explainIllegal(position, parseSquare("a0"), 9999), XiangqiIllegal::pattern);
}

} // namespace
