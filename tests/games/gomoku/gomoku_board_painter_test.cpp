// The gomoku painter by pixel probes: the width floors of a tiny board, the move numbers and the last-move
// mark, the preview on an occupied point, the one-point line, the wood pictures' cache, and the kept winning
// line and rings.
#include "games/gomoku/gomoku_board_painter.h"

#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

using namespace kavo;
using namespace kavo::gomoku;

namespace {

constexpr QRgb kProbeAccent = 0xFF2F6BFF;

// The layer painted on a transparent image of that side at the ratio.
QImage paintedLayer(GomokuLayer layer, const GomokuPaint& paint, double side, double ratio)
{
    QImage image(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(ratio, ratio);
    paintGomokuLayer(painter, layer, paint, side);
    painter.end();
    return image;
}

// The device pixels along a row (or a column) between two device coordinates that satisfy the test.
int countAlong(const QImage& image, bool row, int fixed, int from, int to, const std::function<bool(QColor)>& test)
{
    int n = 0;
    for (int i = from; i < to; ++i)
        if (test(image.pixelColor(row ? i : fixed, row ? fixed : i))) ++n;
    return n;
}

// The width of a stroke of that alpha crossed by a line of pixels, in logical pixels, from its coverage.
double strokeWidth(const QImage& image, bool row, int fixed, int from, int to, double alpha, double ratio)
{
    double sum = 0;
    for (int i = from; i < to; ++i) sum += image.pixelColor(row ? i : fixed, row ? fixed : i).alphaF();
    return sum / alpha / ratio;
}

bool darkInk(QColor c) { return c.red() < 160; }
bool redInk(QColor c) { return c.alpha() > 128 && c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool whiteInk(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

TEST(GomokuPainterTest, ATinyBoardKeepsItsWidthFloors)
{
    constexpr double kSide = 40;
    constexpr double kRatio = 20;
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(kSide);
    const auto px = [](double logical) { return int(logical * kRatio); };
    RecordedPictureCache woods(kGomokuWoodPictures);
    GomokuPaint paint;
    paint.woods = &woods;
    const QImage wood = paintedLayer(GomokuLayer::wood, paint, kSide, kRatio);
    const double m = g.margin();
    const double c = g.cell;
    // Grid lines 0.8 wide: across the line of row 4, between two columns away from the star points.
    const int between = px(m + 5.5 * c);
    const int row4 = px(m + 4 * c);
    EXPECT_NEAR(countAlong(wood, false, between, row4 - px(0.5 * c), row4 + px(0.5 * c), darkInk) / kRatio, 0.8, 0.15);
    // The border 1.4 wide, over the top line.
    const int top = px(m);
    EXPECT_NEAR(countAlong(wood, false, between, top - px(0.5 * c), top + px(0.5 * c), darkInk) / kRatio, 1.4, 0.15);
    // Star points of radius 2: a chord 1.5 off the centre, beside the vertical line, is 2 × √(4 − 2.25) long.
    const QPointF star = g.point(112);
    EXPECT_NEAR(countAlong(wood, false, px(star.x() + 1.5), px(star.y() - 1.9), px(star.y() + 1.9), darkInk) / kRatio,
                2 * std::sqrt(4 - 2.25), 0.2);

    GomokuPaint marks;
    marks.toPlay = kGomokuBlack;
    marks.preview = 112;
    marks.accent = kProbeAccent;
    marks.forbidden = {32};
    const QImage stones = paintedLayer(GomokuLayer::stones, marks, kSide, kRatio);
    // Cross-hair lines 1.5 wide: across the vertical one, on row 2, away from the cross at 32 (row 2 col 2).
    const int row2 = px(g.point(35).y());
    EXPECT_NEAR(strokeWidth(stones, true, row2, px(star.x() - 0.5 * c), px(star.x() + 0.5 * c), 0.55, kRatio), 1.5, 0.1);
    // The forbidden cross 1.6 wide: its red covers the two arms and their round caps.
    const QPointF cross = g.point(32);
    int red = 0;
    for (int y = px(cross.y() - 1.6); y < px(cross.y() + 1.6); ++y)
        red += countAlong(stones, true, y, px(cross.x() - 1.6), px(cross.x() + 1.6), redInk);
    EXPECT_GT(red / (kRatio * kRatio), 4.0);
}

TEST(GomokuPainterTest, NumbersReplaceTheLastMoveDotAndTheLastNumberIsRed)
{
    constexpr double kSide = 636; // cells of 40
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(kSide);
    const auto redIn = [&g](const QImage& image, int point) {
        const QPointF at = g.point(point);
        int n = 0;
        for (int y = int(at.y() - 15); y < int(at.y() + 15); ++y) n += countAlong(image, true, y, int(at.x() - 15), int(at.x() + 15), redInk);
        return n;
    };
    GomokuPaint paint;
    paint.board[112] = kGomokuBlack;
    paint.board[113] = kGomokuBlack;
    paint.lastMove = 113;
    EXPECT_GT(redIn(paintedLayer(GomokuLayer::stones, paint, kSide, 1), 113), 20) << "the last-move dot";
    paint.numbers = std::map<int, int>{};
    EXPECT_EQ(redIn(paintedLayer(GomokuLayer::stones, paint, kSide, 1), 113), 0) << "no dot under numbers";
    paint.numbers = std::map<int, int>{{112, 1}, {113, 2}};
    const QImage numbered = paintedLayer(GomokuLayer::stones, paint, kSide, 1);
    EXPECT_GT(redIn(numbered, 113), 5);
    EXPECT_EQ(redIn(numbered, 112), 0);
}

TEST(GomokuPainterTest, NumbersFromOneHundredAreSmaller)
{
    constexpr double kSide = 636;
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(kSide);
    // The height of the white ink on the black stone at 112.
    const auto inkHeight = [&g](int number) {
        GomokuPaint paint;
        paint.board[112] = kGomokuBlack;
        paint.numbers = std::map<int, int>{{112, number}};
        const QImage image = paintedLayer(GomokuLayer::stones, paint, kSide, 2);
        const QPointF at = g.point(112) * 2;
        int first = -1;
        int last = -1;
        for (int y = int(at.y() - 36); y < int(at.y() + 36); ++y)
            if (countAlong(image, true, y, int(at.x() - 36), int(at.x() + 36), whiteInk) > 0) {
                if (first < 0) first = y;
                last = y;
            }
        return last - first;
    };
    const int ninetyNine = inkHeight(99);
    const int hundred = inkHeight(100);
    EXPECT_GT(ninetyNine, 0);
    EXPECT_LT(hundred, ninetyNine);
    EXPECT_NEAR(double(hundred) / ninetyNine, 0.34 / 0.4, 0.1);
}

TEST(GomokuPainterTest, APreviewOnAnOccupiedPointDrawsItsCrossHairButNoStone)
{
    constexpr double kSide = 318; // cells of 20
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(kSide);
    GomokuPaint paint;
    paint.board[112] = kGomokuWhite;
    paint.preview = 112;
    paint.toPlay = kGomokuBlack;
    paint.accent = kProbeAccent;
    const QImage effects = paintedLayer(GomokuLayer::effects, paint, kSide, 1);
    const QPointF at = g.point(112);
    int drawn = 0;
    for (int y = int(at.y() - 20); y < int(at.y() + 20); ++y)
        drawn += countAlong(effects, true, y, int(at.x() - 20), int(at.x() + 20), [](QColor c) { return c.alpha() > 0; });
    EXPECT_EQ(drawn, 0);
    const QImage stones = paintedLayer(GomokuLayer::stones, paint, kSide, 1);
    // The cross-hair runs through the point's row to the outer lines.
    const QColor onLine = stones.pixelColor(int(g.point(115).x()), int(at.y()));
    EXPECT_GT(onLine.alpha(), 100);
    EXPECT_GT(onLine.blue(), onLine.red());
    // The coordinates are highlighted: the wood's raster key holds the preview.
    EXPECT_TRUE(paint.woodKey().contains(QStringLiteral("|112|")));
}

TEST(GomokuPainterTest, AOnePointLineDrawsNothing)
{
    GomokuPaint paint;
    paint.winLine = {112};
    paint.line = 1;
    paint.pulse = 1;
    const QImage effects = paintedLayer(GomokuLayer::effects, paint, 318, 1);
    QImage blank(effects.size(), effects.format());
    blank.fill(Qt::transparent);
    EXPECT_EQ(effects, blank);
    // Two points sweep from the first towards the last: at half, only the first half is red.
    paint.winLine = {105, 119};
    paint.line = 0.5;
    const QImage half = paintedLayer(GomokuLayer::effects, paint, 318, 1);
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(318);
    const int y = int(g.point(105).y());
    EXPECT_TRUE(redInk(half.pixelColor(int(g.point(108).x()), y)));
    EXPECT_FALSE(redInk(half.pixelColor(int(g.point(117).x()), y)));
}

TEST(GomokuPainterTest, SizesRoundingAlikeShareAWoodAndATenthEvictsTheOldest)
{
    RecordedPictureCache woods(kGomokuWoodPictures);
    const QPicture& a = gomokuWoodPicture(woods, QSizeF(400.2, 400.2), false);
    const QPicture& b = gomokuWoodPicture(woods, QSizeF(399.8, 399.8), false);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(woods.size(), 1);
    EXPECT_EQ(woods.keys().front(), QStringLiteral("400x400-false"));
    gomokuWoodPicture(woods, QSizeF(400, 400), true);
    for (int side = 100; woods.size() < 9; side += 10) gomokuWoodPicture(woods, QSizeF(side, side), false);
    EXPECT_TRUE(woods.contains(QStringLiteral("400x400-false")));
    gomokuWoodPicture(woods, QSizeF(640, 640), true);
    EXPECT_EQ(woods.size(), 9);
    EXPECT_FALSE(woods.contains(QStringLiteral("400x400-false")));
    EXPECT_TRUE(woods.contains(QStringLiteral("640x640-true")));
}

} // namespace

namespace {

// The layer painted as a widget of a 2x screen paints: the ratio is the device's, not the painter's.
QImage paintedAt2x(GomokuLayer layer, const GomokuPaint& paint, double side)
{
    QImage image(int(side * 2), int(side * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintGomokuLayer(painter, layer, paint, side);
    painter.end();
    return image;
}

TEST(GomokuPainterTest, StoneImagesLandWhereTheVectorStonesDo)
{
    constexpr double kSide = 318;
    GomokuPaint paint;
    for (int p = 0; p < kGomokuPoints; p += 7) paint.board[p] = p % 2 == 0 ? kGomokuBlack : kGomokuWhite;
    const QImage vectors = paintedAt2x(GomokuLayer::stones, paint, kSide);
    GomokuStoneImages images;
    paint.stones = &images;
    const QImage blitted = paintedAt2x(GomokuLayer::stones, paint, kSide);
    EXPECT_EQ(images.size(), 2);
    // Inside every stone, and on the wood beside it, both show the same colours.
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(kSide);
    const double r = 0.47 * g.cell;
    for (int p = 0; p < kGomokuPoints; p += 7) {
        for (const QPointF offset : {QPointF(0, 0), QPointF(0.6 * r, 0), QPointF(0, -0.6 * r), QPointF(-1.3 * r, 0)}) {
            const QPointF at = (g.point(p) + offset) * 2;
            const QColor a = vectors.pixelColor(at.toPoint());
            const QColor b = blitted.pixelColor(at.toPoint());
            EXPECT_LE(std::abs(a.alpha() - b.alpha()) + std::abs(a.red() - b.red()), 24) << p;
        }
    }
}

// The kept winning line and rings: each part of their keys changed alone paints as a fresh raster does.
TEST(GomokuPainterTest, TheKeptWinningLineAndRingsFollowTheLineItsSweepTheSizeTheRatioAndThePulse)
{
    test::VirtualClock clock;
    struct Board {
        GomokuPaint paint;
        double side;
    };
    const auto won = [](double side, double ratio) {
        Board board{GomokuPaint{}, side};
        board.paint.pixelRatio = ratio;
        board.paint.winLine = {16, 32, 48, 64, 80};
        for (const int point : board.paint.winLine) board.paint.board[point] = kGomokuBlack;
        board.paint.line = 1;
        board.paint.pulse = 0.5;
        return board;
    };
    const auto painted = [](Board board, BoardRaster& raster) {
        board.paint.raster = &raster;
        const double ratio = *board.paint.pixelRatio;
        QImage image(int(board.side * ratio), int(board.side * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintGomokuLayer(p, GomokuLayer::effects, board.paint, board.side);
        return image;
    };
    const Board before = won(318, 2);
    const auto with = [&before](const std::function<void(GomokuPaint&)>& change) {
        Board now = before;
        change(now.paint);
        return now;
    };
    const struct {
        const char* name;
        Board now;
    } changes[] = {
        {"line", with([](GomokuPaint& p) { p.winLine = {20, 34, 48, 62, 76}; })}, // the other diagonal, the same bounds
        {"sweep", with([](GomokuPaint& p) { p.line = 0.6; })},
        {"size", won(360, 2)},
        {"ratio", won(318, 1.5)},
        {"pulse", with([](GomokuPaint& p) { p.pulse = 0.9; })},
    };
    for (const auto& change : changes) {
        BoardRaster kept(clock);
        (void)painted(before, kept);
        BoardRaster fresh(clock);
        const QImage expected = painted(change.now, fresh);
        BoardRaster other(clock);
        EXPECT_NE(expected, painted(before, other)) << change.name;
        EXPECT_EQ(painted(change.now, kept), expected) << change.name;
    }
}

} // namespace
