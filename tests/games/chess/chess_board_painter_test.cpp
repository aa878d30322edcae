// The chess board painter's kept squares and pieces: after a change of the theme, the pixel ratio, the
// size, the orientation, the font or the position the board through its raster paints what a fresh raster
// paints.
#include "games/chess/chess_board_painter.h"

#include "games/shell/board_raster.h"
#include "tests/support/image_difference.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_shadow_paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <functional>

using namespace kavo;
using namespace kavo::chess;

namespace {

struct PaintedChessBoard {
    ChessPosition position{"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"};
    ChessBoardTheme theme;
    SvgChessPieceSet pieces;
    double side = 240;
    ChessBoardPaint paint;

    PaintedChessBoard()
    {
        paint.position = &position;
        paint.theme = &theme;
        paint.pieces = &pieces;
        paint.pixelRatio = 2;
        paint.fontFamily = QStringLiteral("Sans");
    }

    QImage painted(BoardRaster& raster) const
    {
        ChessBoardPaint p = paint;
        p.raster = &raster;
        QImage image((QSizeF(side, side) * p.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(p.pixelRatio);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        paintChessBoard(canvas, side, p);
        return image;
    }
};

// The mean red, green and blue of the image's pixels in the rectangle.
std::array<double, 3> meanColour(const QImage& image, const QRect& pixels)
{
    std::array<double, 3> sums{};
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
        }
    const double area = double(pixels.width()) * pixels.height();
    for (double& sum : sums) sum /= area;
    return sums;
}

} // namespace

TEST(ChessBoardPainterTest, ItsKeptSquaresAndPiecesFollowTheThemeTheRatioTheSizeAndThePosition)
{
    struct Change {
        const char* name;
        std::function<void(PaintedChessBoard&)> apply;
    };
    const Change changes[] = {
        {"light squares", [](PaintedChessBoard& b) { b.theme.light = 0xFFE0E0E0; }},
        {"coordinates", [](PaintedChessBoard& b) { b.theme.coordinateOnDark = 0xFF102030; }},
        {"ratio", [](PaintedChessBoard& b) { b.paint.pixelRatio = 1.5; }},
        {"size", [](PaintedChessBoard& b) { b.side = 264; }},
        {"orientation", [](PaintedChessBoard& b) { b.paint.orientation = kBlack; }},
        {"font", [](PaintedChessBoard& b) { b.paint.fontFamily = QStringLiteral("Serif"); }},
        {"position", [](PaintedChessBoard& b) { b.position.loadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"); }},
    };
    for (const Change& change : changes) {
        test::VirtualClock clock;
        BoardRaster kept(clock);
        PaintedChessBoard board;
        const QImage before = board.painted(kept);
        change.apply(board);
        BoardRaster fresh(clock);
        const QImage expected = board.painted(fresh);
        EXPECT_NE(expected, before) << change.name;
        EXPECT_EQ(board.painted(kept), expected) << change.name;
    }
}

TEST(ChessBoardPainterTest, WithoutARasterTheBoardIsDrawnAsItsKeptImagesShowIt)
{
    test::VirtualClock clock;
    BoardRaster raster(clock);
    PaintedChessBoard board;
    const QImage kept = board.painted(raster);
    ChessBoardPaint direct = board.paint;
    QImage image(kept.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter canvas(&image);
        paintChessBoard(canvas, board.side, direct);
    }
    // The same pieces on the same squares, uncut: each square's mean colour within two levels (the kept
    // images' corners sit on whole device pixels, so their edges differ pixel by pixel).
    const int cell = image.width() / 8;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const QRect square(column * cell, row * cell, cell, cell);
            const std::array<double, 3> drawn = meanColour(image, square);
            const std::array<double, 3> copied = meanColour(kept, square);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(drawn[std::size_t(channel)], copied[std::size_t(channel)], 2) << row << "," << column;
        }
}

// The last move's and the selected square's tints and the check glow, copied from the images the raster keeps,
// look as their fills: the two empty tinted squares pixel for pixel within a level or two, the checked
// king's square in its mean colour, at 2x and 1.5x, on whole and fractional squares.
TEST(ChessBoardPainterTest, TheKeptTintsAndTheCheckGlowLookAsTheirFills)
{
    for (const double ratio : {2.0, 1.5}) {
        for (const double side : {240.0, 250.3}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " side " << side);
            PaintedChessBoard board;
            board.side = side;
            board.paint.pixelRatio = ratio;
            // Qxf7+: h5 (7 + 4 * 16) takes on f7 (5 + 6 * 16); d4 (3 + 3 * 16) selected, empty.
            for (const Move m : board.position.legalMoves())
                if (moveFrom(m) == 7 + 4 * 16 && moveTo(m) == 5 + 6 * 16) board.paint.lastMove = m;
            ASSERT_TRUE(board.paint.lastMove);
            board.position.makeMove(*board.paint.lastMove);
            ASSERT_TRUE(board.position.inCheck());
            board.paint.selected = Square(3 + 3 * 16);
            test::VirtualClock clock;
            BoardRaster raster(clock);
            const QImage kept = board.painted(raster);
            EXPECT_TRUE(raster.hasImage(QStringLiteral("last-move")));
            EXPECT_TRUE(raster.hasImage(QStringLiteral("selected")));
            EXPECT_TRUE(raster.hasImage(QStringLiteral("check")));
            QImage live(kept.size(), QImage::Format_ARGB32_Premultiplied);
            live.setDevicePixelRatio(ratio);
            live.fill(Qt::transparent);
            {
                QPainter canvas(&live);
                paintChessBoard(canvas, side, board.paint);
            }
            const auto pixels = [&](Square square) {
                return chessSquareRect(square, side, kWhite).adjusted(1, 1, -1, -1).toRect();
            };
            for (const Square empty : {Square(7 + 4 * 16), Square(3 + 3 * 16)}) {
                const QRect inside = pixels(empty);
                const QRect device(inside.topLeft() * ratio, inside.size() * ratio);
                EXPECT_LE(test::largestDifference(kept.copy(device), live.copy(device)), 2) << empty;
            }
            const QRectF king = chessSquareRect(board.position.king(board.position.turn()), side, kWhite);
            const QRect device = QRectF(king.topLeft() * ratio, king.size() * ratio).toRect();
            const std::array<double, 3> copied = meanColour(kept, device);
            const std::array<double, 3> drawn = meanColour(live, device);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(copied[std::size_t(channel)], drawn[std::size_t(channel)], 2) << channel;
        }
    }
}

// The board as its view frames it, with only what a rounded corner may cut clipped to the corners and the
// squares kept with their corners cut, looks as the board painted whole under the rounded clip over its
// shadow: the last move and the selection on corner squares, the cursor in a corner, at 2x and 1.5x.
TEST(ChessBoardPainterTest, TheFramedBoardClipsOnlyAtItsCornersAndLooksAsUnderTheRoundedClip)
{
    for (const double ratio : {2.0, 1.5}) {
        SCOPED_TRACE(::testing::Message() << "ratio " << ratio);
        PaintedChessBoard board;
        board.position.loadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        board.paint.pixelRatio = ratio;
        for (const Move m : board.position.legalMoves())
            if (moveFrom(m) == 0 && moveTo(m) == 2 * 16) board.paint.lastMove = m; // a1-a3
        ASSERT_TRUE(board.paint.lastMove);
        board.paint.selected = Square(7 + 7 * 16); // h8
        board.paint.cursor = Square(7 * 16);       // a8
        const QRectF frame(6, 3, board.side, board.side);
        const auto canvas = [&] {
            QImage image((QSizeF(board.side + 12, board.side + 12) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            return image;
        };
        test::VirtualClock clock;
        BoardRaster raster(clock);
        ChessBoardPaint paint = board.paint;
        paint.raster = &raster;
        VeradPaintCaches caches(clock);
        QImage framed = canvas();
        {
            QPainter painter(&framed);
            painter.setRenderHint(QPainter::Antialiasing);
            paintChessBoardFramed(painter, caches, frame, paint, {});
        }
        QImage whole = canvas();
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            const double radius = 0.018 * board.side;
            veradPaintBoxShadows(painter, caches, frame, radius, VeradShadowList{VeradShadow{0x33000000, 0, 4, 14, 0}});
            QPainterPath clip;
            clip.addRoundedRect(frame, radius, radius);
            painter.setClipPath(clip);
            painter.translate(frame.topLeft());
            paintChessBoard(painter, board.side, paint);
        }
        EXPECT_LE(test::pixelsBeyondHalfAPixel(framed, whole, 8), 0);
    }
}
