// The xiangqi painters: the seeded wood, the board base's labels, the piece and base caches with their
// limits, and the board painter's layers probed at computed points.
#include "games/xiangqi/xiangqi_board_painter.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/shell/board_raster.h"
#include "tests/support/image_difference.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_color.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace kavo;
using namespace kavo::xiangqi;

namespace {

QImage woodImage(double cell, bool planks, int seed, QSize size = QSize(93, 109))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintXiangqiWood(painter, QRectF(QPointF(0, 0), QSizeF(size)), 2, XiangqiBoardTheme::maple(), cell, planks, seed);
    return image;
}

bool near(QColor shown, QRgb wanted, int tolerance)
{
    const QColor w = QColor::fromRgba(wanted);
    return std::abs(shown.red() - w.red()) <= tolerance && std::abs(shown.green() - w.green()) <= tolerance &&
           std::abs(shown.blue() - w.blue()) <= tolerance;
}

TEST(XiangqiWoodTest, TheSameSeedAndSizeGiveTheSameWoodAndAnotherSeedAnother)
{
    EXPECT_EQ(woodImage(10, true, 11), woodImage(10, true, 11));
    EXPECT_NE(woodImage(10, true, 11), woodImage(10, true, 12));
}

TEST(XiangqiWoodTest, PlanksAndGrainFollowTheCellWithinTheirClamps)
{
    QImage image(200, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const auto drawn = [&](double cell, bool planks) {
        return paintXiangqiWood(painter, QRectF(0, 0, 9.3 * cell, 10.9 * cell), 0.2 * cell, XiangqiBoardTheme::maple(), cell, planks);
    };
    // A board of cell 4 gets five planks and the twelve grain lines of the floor.
    const XiangqiWoodDrawn small = drawn(4, true);
    EXPECT_EQ(small.planks, 5);
    EXPECT_EQ(small.grainLines, 12);
    EXPECT_EQ(drawn(4.8, true).planks, 7);
    EXPECT_EQ(drawn(20, true).grainLines, 55);
    EXPECT_EQ(drawn(200, true).grainLines, 55);
    // Without planks: one band, and no draw spent on it.
    const XiangqiWoodDrawn plain = drawn(4, false);
    EXPECT_EQ(plain.planks, 1);
    EXPECT_EQ(small.draws - plain.draws, small.planks);
    EXPECT_EQ(plain.draws, 6 * plain.grainLines + 4);
}

TEST(XiangqiWoodTest, OnePlainBandIsTheLightWoodBlendedTowardsTheMiddleByEightTenths)
{
    // Grain this faint hardly moves a pixel; the band's colour shows between the lines.
    const QImage image = woodImage(1, false, 11, QSize(400, 400));
    const QRgb band = veradLerp(XiangqiBoardTheme::maple().woodLight, XiangqiBoardTheme::maple().woodMid, 0.8);
    int close = 0;
    for (int y = 60; y < 340; y += 7)
        if (near(image.pixelColor(200, y), band, 6)) ++close;
    EXPECT_GT(close, 20);
}

TEST(XiangqiBoardBaseTest, OrientationOneMovesRedsLabelsToTheTopAndReversesBothRows)
{
    const XiangqiFileLabels red = xiangqiFileLabels(0, false);
    EXPECT_EQ(red.top, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(red.bottom, (QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    const XiangqiFileLabels chinese = xiangqiFileLabels(0, true);
    EXPECT_EQ(chinese.top, red.top);
    EXPECT_EQ(chinese.bottom.front(), QStringLiteral("九"));
    EXPECT_EQ(chinese.bottom.back(), QStringLiteral("一"));
    const XiangqiFileLabels black = xiangqiFileLabels(1, true);
    EXPECT_EQ(black.top, (QStringList{"一", "二", "三", "四", "五", "六", "七", "八", "九"}));
    EXPECT_EQ(black.bottom, (QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "1"}));
}

TEST(XiangqiPieceFontTest, TheCjkFamilyEndsTheFallbacksAndTheCacheKey)
{
    QWidget widget;
    QFont latin(QStringLiteral("DejaVu Sans"));
    widget.setFont(latin);
    const XiangqiPieceFont font = XiangqiPieceFont::of(&widget);
    ASSERT_TRUE(font.fallback);
    EXPECT_EQ(font.fallback->back(), XiangqiPieceFont::cjkFamily());
    EXPECT_TRUE(font.cacheKey().endsWith(XiangqiPieceFont::cjkFamily()));
    EXPECT_EQ(XiangqiPieceFont{}.cacheKey(), QStringLiteral("null|null"));
    // The characters of the pieces are drawn, not boxes: the family has them.
    EXPECT_TRUE(QFontMetricsF(font.font(20, 800)).inFontUcs4(U'帅'));
}

// A piece on a backdrop at 2x, through the painter (kept == true, the second time from its kept image) or
// drawn afresh.
QImage restingPiece(XiangqiPiecePainter& pieces, QPointF centre, bool kept)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(190, 140, 90));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const XiangqiPieceFont font{QStringLiteral("rest-test"), QStringList{}};
    if (kept) pieces.paint(painter, centre, makePiece(kRed, kCannon), font, 27);
    else pieces.paintLive(painter, centre, makePiece(kRed, kCannon), font, 27);
    return image;
}

TEST(XiangqiPieceCacheTest, AKeptRestingPieceEqualsThePieceDrawnAfresh)
{
    // On whole points, on half a device pixel, and off the grid of device pixels; the shadow and the piece
    // blended into their image first round once more than blended onto the board one after the other.
    for (const QPointF centre : {QPointF(40, 40), QPointF(40.25, 39.5), QPointF(41.3, 38.7)}) {
        XiangqiPiecePainter kept;
        XiangqiPiecePainter live;
        (void)restingPiece(kept, centre, true);
        EXPECT_LE(test::largestDifference(restingPiece(kept, centre, true), restingPiece(live, centre, false)), 2)
            << centre.x() << "," << centre.y();
    }
}

TEST(XiangqiPieceCacheTest, EachPartOfARestingPiecesKeyChangedAloneMakesItAnew)
{
    const XiangqiPieceFont font{QStringLiteral("rest-test"), QStringList{}};
    const QTransform device = QTransform::fromScale(2, 2);
    const QString base = XiangqiPiecePainter::restingKey(makePiece(kRed, kCannon), 27, font, device, QPointF(40, 40));
    const std::vector<QString> changed{
        XiangqiPiecePainter::restingKey(makePiece(kBlack, kCannon), 27, font, device, QPointF(40, 40)),
        XiangqiPiecePainter::restingKey(makePiece(kRed, kCannon), 27.1, font, device, QPointF(40, 40)),
        XiangqiPiecePainter::restingKey(makePiece(kRed, kCannon), 27, XiangqiPieceFont{QStringLiteral("other"), QStringList{}}, device,
                                        QPointF(40, 40)),
        XiangqiPiecePainter::restingKey(makePiece(kRed, kCannon), 27, font, QTransform::fromScale(1, 1), QPointF(40, 40)),
        XiangqiPiecePainter::restingKey(makePiece(kRed, kCannon), 27, font, device, QPointF(40.25, 40)),
        XiangqiPiecePainter::restingKey(makePiece(kRed, kCannon), 27, font, device, QPointF(40, 40.25)),
    };
    for (std::size_t i = 0; i < changed.size(); ++i) EXPECT_NE(changed[i], base) << i;
    // A whole device pixel away is the same image.
    EXPECT_EQ(XiangqiPiecePainter::restingKey(makePiece(kRed, kCannon), 27, font, device, QPointF(40.5, 41)), base);
}

TEST(XiangqiPieceCacheTest, TheHundredAndSixtyFirstPictureEvictsTheOldest)
{
    XiangqiPiecePainter pieces;
    RecordedPictureCache& cache = pieces.cache();
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const XiangqiPieceFont font{QStringLiteral("cache-test"), QStringList{}};
    // 160 fresh pictures fill the cache with this font's keys alone.
    for (int quarter = 1; quarter <= 160; ++quarter)
        pieces.paint(painter, QPointF(32, 32), makePiece(kRed, kRook), font, quarter / 4.0);
    ASSERT_EQ(cache.size(), 160);
    const QString oldest = XiangqiPiecePainter::key(makePiece(kRed, kRook), 1, font);
    EXPECT_EQ(cache.keys().front(), oldest);
    pieces.paint(painter, QPointF(32, 32), makePiece(kBlack, kRook), font, 10);
    EXPECT_EQ(cache.size(), 160);
    EXPECT_FALSE(cache.contains(oldest));
    EXPECT_TRUE(cache.contains(XiangqiPiecePainter::key(makePiece(kRed, kRook), 2, font)));
}

XiangqiBoardPaint boardPaint(const XiangqiPosition& position, double cell)
{
    XiangqiBoardPaint paint;
    paint.position = &position;
    paint.geometry = XiangqiGeometry{cell};
    paint.font = XiangqiPieceFont{QStringLiteral("base-test"), QStringList{XiangqiPieceFont::cjkFamily()}};
    return paint;
}

TEST(XiangqiBaseCacheTest, TheThirteenthBaseEvictsTheOldest)
{
    const XiangqiPosition position = positionFromFen();
    QImage image(400, 460, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    std::vector<QString> keys;
    XiangqiBoardCaches caches;
    for (int i = 0; i < 13; ++i) {
        const XiangqiBoardPaint paint = boardPaint(position, 10 + i);
        keys.push_back(xiangqiBaseKey(paint));
        paintXiangqiBoard(painter, paint.geometry.size(), paint, caches);
    }
    EXPECT_EQ(caches.bases.size(), 12);
    EXPECT_FALSE(caches.bases.contains(keys.front()));
    EXPECT_TRUE(caches.bases.contains(keys.back()));
    EXPECT_TRUE(keys.front().startsWith(QStringLiteral("10.00|maple|0|true|false|base-test|")));
}

TEST(XiangqiBoardPainterTest, ACaptureHasVanishedOnceTheMoveIsFiveSeventhsOfTheWay)
{
    // A red rook on the a-file takes a black pawn four points up.
    XiangqiPosition position = positionFromFen("3k5/9/9/9/9/p8/9/9/9/R3K4 w - - 0 1");
    const Move take = *parseCoord(position, "a0a4");
    position.makeMove(take);
    const double cell = 40;
    XiangqiBoardPaint paint = boardPaint(position, cell);
    paint.moving = take;
    const QPointF to = paint.geometry.point(xiangqiColumn(moveTo(take), 0), xiangqiRow(moveTo(take), 0));
    const QSizeF size = paint.geometry.size();
    XiangqiBoardCaches caches;
    const auto render = [&](double t, bool withCapture) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        XiangqiBoardPaint frame = paint;
        frame.progress = t;
        if (!withCapture) frame.moving.reset();
        paintXiangqiBoard(painter, size, frame, caches);
        return image;
    };
    // The captured pawn's face colour shows at its own point early on...
    const QImage early = render(0.0, true);
    const QImage empty = render(0.0, false);
    EXPECT_NE(early.pixelColor(to.toPoint()), empty.pixelColor(to.toPoint()));
    // ...and none of it is left at 1 / 1.4, where the rook is still on its way.
    const double gone = 1 / 1.4 + 1e-6;
    QImage late = render(gone, true);
    XiangqiBoardPaint noCapture = paint;
    noCapture.moving = makeMoveCode(moveFrom(take), moveTo(take), 0);
    noCapture.progress = gone;
    QImage lateWithout(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    lateWithout.fill(Qt::transparent);
    {
        QPainter painter(&lateWithout);
        paintXiangqiBoard(painter, size, noCapture, caches);
    }
    EXPECT_EQ(late, lateWithout);
}

// The last move's disc and brackets copied from the images the board's raster keeps look as their strokes:
// an edge moves by at most half a device pixel, at 2x and 1.5x, on whole and fractional cells.
TEST(XiangqiBoardPainterTest, TheLastMovesMarksFromTheirKeptImagesLookAsTheirStrokes)
{
    XiangqiPosition position = positionFromFen();
    const Move cannon = *parseCoord(position, "h2e2");
    position.makeMove(cannon);
    for (const double ratio : {2.0, 1.5}) {
        for (const double cell : {40.0, 37.3}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " cell " << cell);
            XiangqiBoardPaint paint = boardPaint(position, cell);
            paint.lastMove = cannon;
            paint.pixelRatio = ratio;
            const QSizeF size = paint.geometry.size();
            const auto render = [&](BoardRaster* raster) {
                QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                XiangqiBoardPaint frame = paint;
                frame.raster = raster;
                XiangqiBoardCaches caches;
                paintXiangqiBoard(painter, size, frame, caches);
                return image;
            };
            test::VirtualClock clock;
            BoardRaster raster(clock);
            const QImage kept = render(&raster);
            EXPECT_TRUE(raster.hasImage(QStringLiteral("last-from")));
            EXPECT_TRUE(raster.hasImage(QStringLiteral("last-to")));
            // The base and the pieces are as drawn without the raster. On whole cells the marks' centres lie on
            // device pixels and their copies are the strokes; on a fractional cell a copy lands on the nearest one.
            const QImage live = render(nullptr);
            const bool whole = cell == std::floor(cell);
            EXPECT_LE(test::pixelsBeyondHalfAPixel(kept, live, 4), whole ? 0 : 12);
            EXPECT_LE(test::pixelsBeyondHalfAPixel(kept, live, 16), whole ? 0 : 2);
        }
    }
}

TEST(XiangqiBoardPainterTest, TheCheckGlowIsASteadyDiscAtRestAndSwellsWithThePulse)
{
    EXPECT_DOUBLE_EQ(xiangqiCheckGlowRadius(40, 1), 0.95 * 40);
    EXPECT_DOUBLE_EQ(xiangqiCheckGlowRadius(40, 0), 0.95 * 40);
    EXPECT_GT(xiangqiCheckGlowRadius(40, 0.25), 0.95 * 40 * 1.2);
    EXPECT_DOUBLE_EQ(xiangqiCheckGlowRadius(40, 1.5), 0.95 * 40);
}

TEST(XiangqiBoardPainterTest, TheSquareMappingFollowsTheOrientation)
{
    const XiangqiGeometry geometry{30};
    for (const int orientation : {0, 1})
        for (const Square square : allSquares()) {
            const QPointF p = geometry.point(xiangqiColumn(square, orientation), xiangqiRow(square, orientation));
            ASSERT_EQ(xiangqiSquareAt(p + QPointF(0.49 * 30, -0.49 * 30), geometry, orientation), square);
        }
    EXPECT_EQ(xiangqiSquareAt(geometry.point(0, 9), geometry, 0), squareAt(0, 0));
    EXPECT_EQ(xiangqiSquareAt(geometry.point(0, 9), geometry, 1), squareAt(8, 9));
    EXPECT_FALSE(xiangqiSquareAt(QPointF(1, 1), geometry, 0));
}

} // namespace
