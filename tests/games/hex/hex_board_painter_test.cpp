// The hex painters by pixel probes: the labels' threshold, the static boards' cache, the stone colours,
// marks on cells that cannot take them, the plate without a pixel ratio, how far the path has reached, and
// the kept path glow, line and rings against freshly kept ones, and the plate, glow and line on an image
// against their vectors.
#include "games/hex/hex_board_painter.h"

#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/support/image_difference.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace kavo;
using namespace kavo::hex;
using kavo::test::pixelsBeyondHalfAPixel;

namespace {

QImage hexCanvas(QSize size = {400, 260})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

HexPaint hexPaintOf(int n, QSizeF area)
{
    HexPaint paint;
    paint.layout = HexLayout(n, area);
    paint.area = area;
    paint.cells.assign(std::size_t(n * n), 0);
    return paint;
}

class HexPainterTest : public test::GameShellTest {};

} // namespace

TEST_F(HexPainterTest, NoLabelsBelowSixAndAHalfPoints)
{
    // 0.3 · scale ≥ 6.5: a scale of 21.67 or more.
    const HexLayout big(11, QSizeF(19.573 * 22.0 * 0.99 + 1, 1000));
    const HexLayout small(19, QSizeF(400, 300));
    EXPECT_GE(big.scale(), 21.67);
    EXPECT_TRUE(hexLabelsShown(big, true));
    EXPECT_FALSE(hexLabelsShown(big, false));
    EXPECT_LT(small.scale(), 21.67);
    EXPECT_FALSE(hexLabelsShown(small, true));
    // The labels change the picture only where they show.
    const auto drawn = [](const HexLayout& layout, bool coordinates) {
        QImage image = hexCanvas(QSize(int(layout.origin().x() * 2), int(layout.origin().y() * 2)));
        QPainter p(&image);
        paintHexStatic(p, layout, HexPalette::of(false), coordinates, QString());
        return image;
    };
    EXPECT_EQ(drawn(small, true), drawn(small, false));
    const HexLayout labelled(11, QSizeF(500, 330));
    ASSERT_TRUE(hexLabelsShown(labelled, true));
    EXPECT_NE(drawn(labelled, true), drawn(labelled, false));
}

TEST_F(HexPainterTest, ATwelfthStaticBoardEvictsTheOldest)
{
    RecordedPictureCache cache(kHexStaticPictures);
    QString first;
    for (int i = 0; i < 12; ++i) {
        const QSizeF area(300 + i, 200);
        const HexLayout layout(11, area);
        hexStaticBoard(cache, layout, area, false, true, QStringLiteral("Inter"));
        if (i == 0) first = hexStaticKey(layout, area, false, true, QStringLiteral("Inter"));
    }
    EXPECT_EQ(cache.size(), 11);
    EXPECT_FALSE(cache.contains(first));
    EXPECT_EQ(first, QStringLiteral("11-300x200-false-true-false-Inter"));
    // The board in view is still drawn right: the same as painted directly.
    const QSizeF area(311, 200);
    const HexLayout layout(11, area);
    QImage cached = hexCanvas(QSize(311, 200));
    QImage direct = cached;
    {
        QPainter p(&cached);
        p.drawPicture(0, 0, hexStaticBoard(cache, layout, area, false, true, QStringLiteral("Inter")));
    }
    {
        QPainter p(&direct);
        paintHexStatic(p, layout, HexPalette::of(false), true, QStringLiteral("Inter"));
    }
    EXPECT_EQ(cached.pixelColor(155, 100), direct.pixelColor(155, 100));
}

TEST_F(HexPainterTest, AStoneOtherThanOneIsBlue)
{
    for (int stone : {2, 3, 7}) {
        QImage image = hexCanvas(QSize(100, 100));
        QPainter p(&image);
        paintHexStone(p, QPointF(50, 50), stone, 30);
        p.end();
        const QColor c = image.pixelColor(60, 62);
        EXPECT_GT(c.blue(), c.red()) << stone;
    }
    QImage red = hexCanvas(QSize(100, 100));
    QPainter p(&red);
    paintHexStone(p, QPointF(50, 50), 1, 30);
    p.end();
    EXPECT_GT(red.pixelColor(60, 62).red(), red.pixelColor(60, 62).blue());
}

TEST_F(HexPainterTest, MarksOnCellsThatCannotTakeThemDrawNothing)
{
    HexPaint base = hexPaintOf(11, QSizeF(400, 260));
    base.cells[60] = 1;
    const auto live = [](const HexPaint& paint) {
        QImage image = hexCanvas();
        QPainter p(&image);
        paintHexLive(p, paint);
        return image;
    };
    const QImage plain = live(base);
    for (int cell : {-1, 121, 500, 60}) {
        SCOPED_TRACE(cell);
        HexPaint marked = base;
        marked.hint = cell;
        marked.preview = cell;
        marked.turnStone = 2;
        if (cell != 60) {
            marked.swapCell = cell;
            marked.swapRunning = true;
            marked.swapValue = 0.5;
            marked.lastMove = cell;
        }
        EXPECT_EQ(live(marked), plain);
    }
    // A last-stone mark on an empty cell draws nothing either.
    HexPaint empty = base;
    empty.lastMove = 61;
    EXPECT_EQ(live(empty), plain);
}

TEST_F(HexPainterTest, WithoutAPixelRatioThePlateIsPaintedDirectly)
{
    BoardRaster raster(clock);
    HexPaint paint = hexPaintOf(11, QSizeF(400, 260));
    paint.raster = &raster;
    QImage image = hexCanvas();
    QPainter p(&image);
    paintHexPlate(p, paint);
    EXPECT_EQ(raster.layerCount(), 0);
    paint.pixelRatio = 2;
    paintHexPlate(p, paint);
    EXPECT_TRUE(raster.hasImage(QStringLiteral("plate")));
    p.end();
    // The plate's top-left sits on whole device pixels.
    const QRectF rect = hexPlateRect(paint.layout, 2);
    EXPECT_DOUBLE_EQ(rect.left() * 2, std::floor(rect.left() * 2));
    EXPECT_DOUBLE_EQ(rect.top() * 2, std::floor(rect.top() * 2));
}

TEST(HexReachedPathTest, TheFirstCellAtOnceTheLastOnlyAtTheEnd)
{
    EXPECT_EQ(hexReachedPath(0, 0.5), 0);
    EXPECT_EQ(hexReachedPath(5, 0.0), 1);
    EXPECT_EQ(hexReachedPath(5, 0.01), 1);
    EXPECT_EQ(hexReachedPath(5, 0.5), 3);
    EXPECT_EQ(hexReachedPath(5, 0.99), 4);
    EXPECT_EQ(hexReachedPath(5, 1.0), 5);
}

TEST_F(HexPainterTest, TheKeptPathGlowLineAndRingsFollowThePathTheSizeTheRatioAndThePulse)
{
    const auto winning = [](QSizeF area, double ratio) {
        HexPaint paint = hexPaintOf(7, area);
        paint.pixelRatio = ratio;
        for (int row = 0; row < 7; ++row) paint.path.push_back(row * 7 + 3);
        for (const int cell : paint.path) paint.cells[std::size_t(cell)] = 1;
        paint.pathValue = 1;
        paint.pulseValue = 0.5;
        return paint;
    };
    const auto painted = [](HexPaint paint, BoardRaster& raster) {
        paint.raster = &raster;
        const double ratio = *paint.pixelRatio;
        QImage image((paint.area * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintHexLive(p, paint);
        return image;
    };
    const HexPaint before = winning(QSizeF(300, 220), 2);
    const struct {
        const char* name;
        HexPaint now;
    } changes[] = {
        {"path", [&] { HexPaint p = before; p.path.pop_back(); return p; }()},
        {"running", [&] { HexPaint p = before; p.pathValue = 0.6; return p; }()},
        {"size", winning(QSizeF(340, 250), 2)},
        {"ratio", winning(QSizeF(300, 220), 1.5)},
        {"pulse", [&] { HexPaint p = before; p.pulseValue = 0.9; return p; }()},
    };
    for (const auto& change : changes) {
        BoardRaster kept(clock);
        (void)painted(before, kept);
        BoardRaster fresh(clock);
        const QImage expected = painted(change.now, fresh);
        EXPECT_NE(expected, painted(before, fresh)) << change.name;
        EXPECT_EQ(painted(change.now, kept), expected) << change.name;
    }
}

namespace {

// What the painting draws as vectors: recorded into a picture, replayed onto an image at the ratio.
QImage asVectors(QSizeF area, double ratio, const std::function<void(QPainter&)>& paint)
{
    QPicture picture;
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    QImage image((area * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawPicture(0, 0, picture);
    return image;
}

} // namespace

// The plate painted onto an image (its cells copied from one image at whole device pixels, its shadow, plate,
// rim and bands blended straight in from their outlines' distances) keeps the look of its vectors, one key part changed at a time: the size, the theme,
// the labels, the ratio. Edges move by at most half a device pixel.
TEST_F(HexPainterTest, ThePlateOnAnImageKeepsTheLookOfItsVectors)
{
    struct Case {
        int n;
        QSizeF area;
        bool dark;
        bool coordinates;
        double ratio;
    };
    for (const Case& c : {Case{11, {400, 260}, false, false, 2}, Case{9, {300, 300}, false, false, 2},
                          Case{11, {400, 260}, true, false, 2}, Case{11, {560, 370}, false, true, 2},
                          Case{11, {400, 260}, false, false, 1.5}}) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.area.width() << " dark " << c.dark << " ratio " << c.ratio);
        const HexLayout layout(c.n, c.area);
        const auto plate = [&](QPainter& p, HexStaticWay way) {
            paintHexStatic(p, layout, HexPalette::of(c.dark), c.coordinates, QStringLiteral("Inter"), way);
        };
        QImage onImage((c.area * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        onImage.setDevicePixelRatio(c.ratio);
        onImage.fill(Qt::transparent);
        {
            QPainter p(&onImage);
            p.setRenderHint(QPainter::Antialiasing);
            plate(p, HexStaticWay::OnImage);
        }
        const QImage vectors = asVectors(c.area, c.ratio, [&](QPainter& p) { plate(p, HexStaticWay::Vectors); });
        EXPECT_NE(onImage, vectors); // the copies and rims were taken
        // The copied cells' outlines lie at another phase within the device pixel: up to sixteen levels there.
        EXPECT_EQ(pixelsBeyondHalfAPixel(onImage, vectors, 16), 0);
    }
}

// The winning path's glow and line kept in the raster (their rims blended in one pass) keep the look of their
// vectors, one key part changed at a time: the path's length, how far it has run, the size, the ratio.
TEST_F(HexPainterTest, TheKeptGlowAndLineKeepTheLookOfTheirVectors)
{
    const auto winning = [](QSizeF area, double ratio, int length, double value) {
        HexPaint paint = hexPaintOf(7, area);
        paint.pixelRatio = ratio;
        for (int row = 0; row < length; ++row) paint.path.push_back(row * 7 + 3);
        paint.pathValue = value;
        paint.pulseValue = 1;
        return paint;
    };
    for (const HexPaint& paint : {winning({300, 220}, 2, 7, 1), winning({300, 220}, 2, 4, 1), winning({300, 220}, 2, 7, 0.6),
                                  winning({340, 250}, 2, 7, 1), winning({300, 220}, 1.5, 7, 1)}) {
        SCOPED_TRACE(testing::Message() << paint.area.width() << " " << paint.path.size() << " " << paint.pathValue << " "
                                        << *paint.pixelRatio);
        BoardRaster raster(clock);
        HexPaint kept = paint;
        kept.raster = &raster;
        QImage image((paint.area * *paint.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(*paint.pixelRatio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            paintHexLive(p, kept);
        }
        const QImage vectors = asVectors(paint.area, *paint.pixelRatio, [&](QPainter& p) { paintHexLive(p, paint); });
        EXPECT_NE(image, vectors);
        // The rims' edges from the distance rather than the stroker's flattened outline: up to twenty levels
        // at a few pixels of the line's inner rim, a few levels elsewhere.
        EXPECT_EQ(pixelsBeyondHalfAPixel(image, vectors, 20), 0);
        EXPECT_LE(pixelsBeyondHalfAPixel(image, vectors, 8), 4);
    }
}

// The falling stone kept at a step of its fall keeps the look of its vectors at that step, light and dark
// stones, early and late in the fall, at 2x and 1.5x: it lands on a whole device pixel, so its edges move
// by at most half a device pixel.
TEST_F(HexPainterTest, TheKeptFallingStoneKeepsTheLookOfItsVectors)
{
    struct Case {
        int stone;
        int step; // of kHexDropSteps, along the eased fall
        double ratio;
    };
    for (const Case& c : {Case{1, 2, 2}, Case{2, 4, 2}, Case{1, 8, 2}, Case{2, 14, 2}, Case{1, 15, 2}, Case{2, 8, 1.5}}) {
        SCOPED_TRACE(testing::Message() << "stone " << c.stone << " step " << c.step << " ratio " << c.ratio);
        HexPaint paint = hexPaintOf(7, {300, 220});
        paint.pixelRatio = c.ratio;
        paint.cells[24] = std::uint8_t(c.stone);
        paint.drop = 24;
        paint.dropRunning = true;
        paint.dropValue = 1 - std::cbrt(1 - double(c.step) / kHexDropSteps); // eased out, the step itself
        BoardRaster raster(clock);
        HexPaint kept = paint;
        kept.raster = &raster;
        QImage image((paint.area * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            paintHexLive(p, kept);
        }
        EXPECT_TRUE(raster.hasImage(QStringLiteral("drop-%1-%2").arg(c.stone).arg(c.step)));
        const QImage vectors = asVectors(paint.area, c.ratio, [&](QPainter& p) { paintHexLive(p, paint); });
        // The gradients at another phase within the device pixel and the fade laid into the kept image: a few
        // pixels beyond three levels, and no more beyond twelve than the resting stone's kept copy has there.
        HexPaint resting = kept;
        resting.dropRunning = false;
        BoardRaster restingRaster(clock);
        resting.raster = &restingRaster;
        QImage rest = image;
        rest.fill(Qt::transparent);
        {
            QPainter p(&rest);
            paintHexLive(p, resting);
        }
        HexPaint still = paint;
        still.dropRunning = false;
        const QImage stillVectors = asVectors(paint.area, c.ratio, [&](QPainter& p) { paintHexLive(p, still); });
        EXPECT_LE(pixelsBeyondHalfAPixel(image, vectors, 12), pixelsBeyondHalfAPixel(rest, stillVectors, 12));
        EXPECT_LE(pixelsBeyondHalfAPixel(image, vectors, 3), 8);
    }
}

// The resting stones and the path's rings kept at the scale rounded to an eighth of a device pixel keep the
// look of their vectors at the exact scale, for areas between the eighths, light and dark stones, at 2x and
// 1.5x: their edges move by at most half a device pixel.
TEST_F(HexPainterTest, TheKeptStonesAndRingsKeepTheLookOfTheirVectorsBetweenEighthsOfAPixel)
{
    for (const double width : {300.0, 300.37, 301.11}) {
        for (const double ratio : {2.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << width << " ratio " << ratio);
            HexPaint paint = hexPaintOf(7, {width, 220});
            paint.pixelRatio = ratio;
            for (int row = 0; row < 7; ++row) paint.path.push_back(row * 7 + 3);
            for (const int cell : paint.path) paint.cells[std::size_t(cell)] = 1;
            paint.cells[10] = 2;
            paint.cells[30] = 2;
            paint.pathValue = 1;
            paint.pulseValue = 0.5;
            BoardRaster raster(clock);
            HexPaint kept = paint;
            kept.raster = &raster;
            QImage image((paint.area * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                paintHexLive(p, kept);
            }
            EXPECT_TRUE(raster.hasImage(QStringLiteral("stone-2")));
            EXPECT_TRUE(raster.hasImage(QStringLiteral("path-ring-8")));
            const QImage vectors = asVectors(paint.area, ratio, [&](QPainter& p) { paintHexLive(p, paint); });
            // The glow's and line's rims from their distance, the stones' gradients at another phase: as the
            // kept glow and line allow at 2x; at 1.5x, whose device pixels fall between points, a few dozen
            // pixels of the stones' edges beyond that, none beyond 48 levels.
            EXPECT_EQ(pixelsBeyondHalfAPixel(image, vectors, ratio == 2 ? 20 : 48), 0);
            EXPECT_LE(pixelsBeyondHalfAPixel(image, vectors, 20), 40);
        }
    }
}
