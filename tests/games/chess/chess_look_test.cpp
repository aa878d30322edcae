// The piece set, the board painter and the diagram, by pixel probes at computed points.
#include "games/chess/chess_board_painter.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_look.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace kavo::chess;

namespace {

// Paints the board, the pieces and a diagram into images in memory and compares colours at chosen
// points. The probe points come from chessSquareRect, the same geometry that is tested against
// chessSquareAt, and plain supplies the colour a bare square should have. Most tests fill a
// ChessBoardPaint, render it through paint and ask near whether a probe matches. For an animation,
// played supplies the position after the move together with the move itself, which is what the
// painter takes.
constexpr double kSide = 400;
// 50 pixels, so an offset of 0.2 cells is 10 pixels.
constexpr double kCell = kSide / 8;

QImage paint(const ChessBoardPaint& inputs)
{
    // The image has one pixel per board unit, so board coordinates serve directly as pixel
    // positions.
    QImage image(static_cast<int>(kSide), static_cast<int>(kSide), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintChessBoard(painter, kSide, inputs);
    return image;
}

// Coordinates are cut down to whole pixels, so a point must lie inside the image; the far edge at
// 400 is already outside.
QColor at(const QImage& image, QPointF point) { return image.pixelColor(int(point.x()), int(point.y())); }

// Compares red, green and blue separately and ignores alpha. A wider tolerance makes an expected
// match easier but an expected difference harder to pass, which is why the checks that something
// is drawn use 10.
bool near(QColor shown, QRgb wanted, int tolerance = 4)
{
    const QColor w = QColor::fromRgba(wanted);
    return std::abs(shown.red() - w.red()) <= tolerance && std::abs(shown.green() - w.green()) <= tolerance &&
           std::abs(shown.blue() - w.blue()) <= tolerance;
}

// The square's own colour, with nothing drawn on it.
QRgb plain(Square sq) { return (fileOf(sq) + rankOf(sq)) % 2 != 0 ? chessBoardTheme().light : chessBoardTheme().dark; }

QPointF centre(const char* name, int orientation = kWhite) { return chessSquareRect(parseSquare(name), kSide, orientation).center(); }

// ChessBoardPaint points to the position and does not own it, so this value must live as long as
// the inputs are painted.
struct Played {
    ChessPosition position;
    Move move = 0;
};

Played played(const char* fenText, const char* uci)
{
    Played p{ChessPosition(fenText), 0};
    // Parsed before it is made, because the move belongs to the position in front of it.
    p.move = *parseUci(p.position, uci);
    p.position.makeMove(p.move);
    return p;
}

TEST(ChessPiecesTest, EveryTypeIsDrawnAndEachPathParsedOnce)
{
    SvgChessPieceSet set;
    QImage image(90, 90, QImage::Format_ARGB32_Premultiplied);
    // White's codes are 1 to 6 and Black's 9 to 14, eight higher for the same type; 7 and 8 lie in
    // the gap.
    for (int piece : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        set.paint(painter, QRectF(0, 0, 90, 90), piece);
        painter.end();
        // This point, a little below the middle, is covered by every one of the twelve pieces.
        EXPECT_GT(image.pixelColor(45, 60).alpha(), 200) << piece;
    }
    // Read after all twelve have been drawn once, so any rise on the next draw would mean that a
    // path was parsed again.
    const int parsed = set.parsedPaths();
    QPainter again(&image);
    set.paint(again, QRectF(0, 0, 90, 90), 5);
    EXPECT_EQ(set.parsedPaths(), parsed);
    // A code without art draws nothing.
    image.fill(Qt::transparent);
    set.paint(again, QRectF(0, 0, 90, 90), 7);
    again.end();
    EXPECT_EQ(image.pixelColor(45, 60).alpha(), 0);
}

TEST(ChessPiecesTest, AnEnPassantCaptureFadesThePawnOnItsOwnSquare)
{
    const Played p = played("rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "e5d6");
    ChessBoardPaint inputs;
    // The position is the one after the capture and no longer holds the black pawn, so what shows
    // on d5 half way comes from the animated move alone.
    inputs.position = &p.position;
    inputs.animated = p.move;
    inputs.progress = 0.5;
    const QImage half = paint(inputs);
    // The black pawn's body at d5, half faded: neither the square nor the full piece.
    const QPointF body = centre("d5") + QPointF(0, 0.2 * kCell);
    EXPECT_FALSE(near(at(half, body), plain(parseSquare("d5")), 10));
    inputs.progress = 1;
    EXPECT_TRUE(near(at(paint(inputs), body), plain(parseSquare("d5"))));
    // Nothing is faded on the destination itself at the end.
    EXPECT_FALSE(near(at(paint(inputs), centre("d6") + QPointF(0, 0.2 * kCell)), plain(parseSquare("d6")), 10));
}

TEST(ChessPiecesTest, TheRookSlidesWithTheCastlingKingAndNeitherIsDrawnTwice)
{
    const Played p = played("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1");
    ChessBoardPaint inputs;
    inputs.position = &p.position;
    inputs.animated = p.move;
    // Half way puts both pieces on whole squares: the king's path from e1 to g1 has its middle on
    // f1, and the rook's from h1 to f1 on g1.
    inputs.progress = 0.5;
    const QImage half = paint(inputs);
    // Below the middle of the piece, clear of its detail lines.
    const QPointF down(0.1 * kCell, 0.1 * kCell);
    // Half way: the king over f1, the rook over g1, and h1 and e1 empty.
    EXPECT_TRUE(near(at(half, centre("f1") + down), SvgChessPieceSet::kWhiteFill, 8));
    EXPECT_TRUE(near(at(half, centre("g1") + down), SvgChessPieceSet::kWhiteFill, 8));
    EXPECT_TRUE(near(at(half, centre("h1") + down), plain(parseSquare("h1"))));
    EXPECT_TRUE(near(at(half, centre("e1") + down), plain(parseSquare("e1"))));
}

TEST(ChessPiecesTest, APromotionSlidesThePromotedPiece)
{
    const Played p = played("3k4/P7/8/8/8/8/8/7K w - - 0 1", "a7a8q");
    ChessBoardPaint inputs;
    inputs.position = &p.position;
    inputs.animated = p.move;
    // With no progress the piece is drawn on a7, even though the position already has the queen on
    // a8.
    inputs.progress = 0;
    const QImage start = paint(inputs);
    // At the start of the slide the queen stands on a7, drawn exactly as a queen there would be.
    QImage queen(static_cast<int>(kSide), static_cast<int>(kSide), QImage::Format_ARGB32_Premultiplied);
    queen.fill(Qt::transparent);
    {
        QPainter painter(&queen);
        const QRectF a7 = chessSquareRect(parseSquare("a7"), kSide, kWhite);
        painter.fillRect(a7, QColor::fromRgba(plain(parseSquare("a7"))));
        SvgChessPieceSet().paint(painter, a7, 5);
    }
    // The rank number stands in the top-left corner; the rest of the square holds only the piece.
    const QRect body = chessSquareRect(parseSquare("a7"), kSide, kWhite).adjusted(0.3 * kCell, 0.3 * kCell, 0, 0).toRect();
    EXPECT_EQ(start.copy(body), queen.copy(body));
}

TEST(ChessPiecesTest, TheDragOutlineShowsOnlyOffTheOrigin)
{
    ChessPosition position;
    ChessBoardPaint inputs;
    inputs.position = &position;
    inputs.selected = parseSquare("e2");
    inputs.dragOrigin = parseSquare("e2");
    // The pointer is still over the square the drag began on, so no outline may appear; e5, empty
    // in the start position, serves as the probe below.
    inputs.hover = parseSquare("e2");
    inputs.dragPoint = centre("e2");
    const auto edge = [](const char* name) {
        const QRectF r = chessSquareRect(parseSquare(name), kSide, kWhite);
        // 2.5 pixels under the top edge, where an outline runs and no piece or mark in the middle
        // reaches.
        return QPointF(r.center().x(), r.top() + 0.05 * kCell);
    };
    EXPECT_TRUE(near(at(paint(inputs), edge("e5")), plain(parseSquare("e5"))));
    inputs.hover = parseSquare("e5"); // not a target: outlined all the same
    inputs.dragPoint = centre("e5");
    EXPECT_FALSE(near(at(paint(inputs), edge("e5")), plain(parseSquare("e5"))));
}

TEST(ChessPiecesTest, WithBlackAtTheBottomTheLettersRunHToAAndTheNumbersOneToEight)
{
    EXPECT_EQ(chessSquareAt(QPointF(1, kSide - 1), kSide, kBlack), parseSquare("h8"));
    EXPECT_EQ(chessSquareAt(QPointF(kSide - 1, kSide - 1), kSide, kBlack), parseSquare("a8"));
    EXPECT_EQ(chessSquareAt(QPointF(1, 1), kSide, kBlack), parseSquare("h1"));
    // One unit past the right edge is no square at all, rather than the nearest one.
    EXPECT_EQ(chessSquareAt(QPointF(kSide + 1, 1), kSide, kBlack), std::nullopt);
    // The letter of the bottom-left square is drawn in its bottom-right corner, in the ink of its colour.
    ChessPosition empty("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    ChessBoardPaint inputs;
    inputs.position = &empty;
    inputs.orientation = kBlack;
    const QImage image = paint(inputs);
    const QRectF h8 = chessSquareRect(parseSquare("h8"), kSide, kBlack);
    int inked = 0;
    // Counts matching pixels in a 15 by 15 corner. The wide tolerance takes in the softened edges
    // of the small glyph, and more than five are asked for so that a stray pixel does not pass.
    for (int x = int(h8.right() - 0.3 * kCell); x < int(h8.right()); ++x)
        for (int y = int(h8.bottom() - 0.3 * kCell); y < int(h8.bottom()); ++y)
            if (near(image.pixelColor(x, y), chessBoardTheme().coordinateOnDark, 30)) ++inked;
    EXPECT_GT(inked, 5);
    const QRectF h1 = chessSquareRect(parseSquare("h1"), kSide, kBlack);
    // h1 is a light square and h8 a dark one, so the number is looked for in the other ink.
    int numbered = 0;
    for (int x = int(h1.left()); x < int(h1.left() + 0.3 * kCell); ++x)
        for (int y = int(h1.top()); y < int(h1.top() + 0.3 * kCell); ++y)
            if (near(image.pixelColor(x, y), chessBoardTheme().coordinateOnLight, 30)) ++numbered;
    EXPECT_GT(numbered, 5);
}

TEST(ChessPiecesTest, TheCheckGlowsOnTheKingToMove)
{
    // The rook on a8 attacks along the empty eighth rank, and Black is to move.
    ChessPosition attacked("R3k3/8/8/8/8/8/8/4K3 b - - 0 1");
    ChessBoardPaint inputs;
    inputs.position = &attacked;
    // 15 pixels left of the centre, beside the king's body; the quiet position below shows the
    // bare square at this same point.
    const QPointF beside = centre("e8") - QPointF(0.3 * kCell, 0);
    EXPECT_LT(at(paint(inputs), beside).green(), 190);
    ChessPosition quiet("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    inputs.position = &quiet;
    EXPECT_TRUE(near(at(paint(inputs), beside), plain(parseSquare("e8"))));
}

TEST(ChessPiecesTest, ADiagramWithParityOneStartsWithALightCell)
{
    for (const int parity : {0, 1}) {
        ChessDiagramContent content;
        content.columns = 3;
        content.rows = 2;
        content.width = 90;
        content.parity = parity;
        QImage image(90, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ChessDiagram::paintDiagram(painter, content, SvgChessPieceSet());
        painter.end();
        // Three columns in a width of 90 give 30 pixel cells, so this point lies in the
        // bottom-left cell, the one whose colour the parity decides.
        EXPECT_TRUE(near(image.pixelColor(5, 55), parity == 1 ? chessBoardTheme().light : chessBoardTheme().dark)) << parity;
    }
}

} // namespace
