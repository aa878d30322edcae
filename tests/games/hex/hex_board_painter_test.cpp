// The hex painters by pixel probes: the labels' threshold, the static boards' cache, the stone colours,
// marks on cells that cannot take them, the plate without a pixel ratio, how far the path has reached, and
// the kept path glow, line and rings against freshly kept ones.
#include "games/hex/hex_board_painter.h"

#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

using namespace kavo;
using namespace kavo::hex;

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
