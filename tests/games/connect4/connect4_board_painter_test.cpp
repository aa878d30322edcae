// The connect four geometry, fall timing and painter: the measures as tables, the fall and bounce of a disc,
// the marks layer probed on a transparent image (what draws and what stays away), and the kept back, line
// and rings against freshly kept ones.
#include "games/connect4/connect4_board_painter.h"
#include "games/shell/board_raster.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace kavo::connect4;

namespace {

// The width is chosen for whole numbers: 300 over 7.5 cells gives a 40 pixel cell and a 320 pixel
// height, so the offsets probed below are easy to work out.
constexpr double kWidth = 300;

// Base for the tests that follow: 6 rows by 7 columns, all 42 holes empty, and everything else at
// its default. The cell count has to match the rows and columns given to the geometry, since cells
// are addressed as row * 7 + column with row 0 at the top.
Connect4Paint quietPaint()
{
    Connect4Paint paint;
    paint.geometry = Connect4Geometry(kWidth, 6, 7);
    paint.cells.assign(42, 0);
    return paint;
}

// Paints only the marks layer. The image must be cleared first because a new QImage holds
// undefined pixels, and the probes below take any alpha above 0 as ink.
QImage marksOf(const Connect4Paint& paint)
{
    QImage image(int(kWidth), int(std::ceil(paint.geometry.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintConnect4(painter, Connect4Layer::marks, paint);
    painter.end();
    return image;
}

bool anyInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

// Ink within the radius of a point.
bool inkNear(const QImage& image, QPointF at, double radius)
{
    // Scans a square reaching radius pixels each way, not a circle: around x = 150 with radius 1
    // it reads columns 149 to 151. The bounds are tested before the pixel is read, so a probe near
    // the border skips what lies outside the image.
    for (int y = int(at.y() - radius); y <= int(at.y() + radius); ++y)
        for (int x = int(at.x() - radius); x <= int(at.x() + radius); ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

} // namespace

TEST(Connect4Geometry, MeasuresFollowTheCell)
{
    // Seven columns plus a quarter cell of margin at each side make 7.5 cells, so 300 / 7.5 = 40.
    // The first centre is therefore 10 + 20 = 30 pixels from the left, and index 13 is row 1,
    // column 6 (1 * 7 + 6).
    const Connect4Geometry g(300, 6, 7);
    EXPECT_DOUBLE_EQ(g.cell, 40);
    EXPECT_DOUBLE_EQ(g.height(), 40 * 8);
    EXPECT_DOUBLE_EQ(g.frameBottom(), 1.05 * 40 + 6.5 * 40);
    EXPECT_EQ(g.centre(0, 0), QPointF(0.75 * 40, 1.8 * 40));
    EXPECT_EQ(g.centreOf(13), g.centre(1, 6));
    EXPECT_EQ(g.aimCentre(3), QPointF(g.centre(0, 3).x(), 0.525 * 40));
    // Other grids keep cols + 0.5 cells across.
    EXPECT_DOUBLE_EQ(Connect4Geometry(210, 4, 10).cell, 20);
}

TEST(Connect4Geometry, ColumnClampsAtBothSides)
{
    // Columns start after the 10 pixel margin, so x = 50 is the first pixel of column 1. Both
    // margins and anything beyond them go to the nearest column: 299 would be column 7 by division
    // and is held at 6.
    const Connect4Geometry g(300, 6, 7);
    const struct {
        double x;
        int column;
    } cases[] = {{-50, 0}, {0, 0}, {9.9, 0}, {10, 0}, {50, 1}, {289, 6}, {299, 6}, {1000, 6}};
    for (const auto& c : cases) EXPECT_EQ(g.column(c.x), c.column) << c.x;
}

TEST(Connect4Fall, TimesForSixRows)
{
    // The argument is the number of rows fallen, counted from 1 for the top row. The first and
    // last values, 219 and 305, are the landing times used in the next test.
    const int expected[] = {219, 241, 260, 277, 291, 305};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(connect4FallMs(row + 1), expected[row]) << row;
}

TEST(Connect4Fall, OffsetsOfAFallingDisc)
{
    Connect4Paint paint = quietPaint();
    const Connect4Geometry& g = paint.geometry;
    const int top = 3;       // row 0
    const int bottom = 38;   // row 5
    paint.cells[top] = 1;
    paint.cells[bottom] = 2;
    // Each entry pairs a cell with the millisecond its fall begins, so the top disc starts 115 ms
    // after the bottom one and lands at 115 + 219 = 334.
    paint.fallStart = {{bottom, 0}, {top, 115}};
    paint.dropMs = 1000;
    paint.dropping = true;
    // Turns milliseconds into the fraction of the whole drop that the paint stores: 305 of 1000
    // becomes 0.305. It writes to the shared paint, so each call leaves its own progress behind.
    const auto offsetAt = [&](int cell, double ms) {
        paint.drop = ms / paint.dropMs;
        return connect4FallOffset(paint, cell);
    };
    // A disc whose start lies ahead waits at the aim height.
    EXPECT_DOUBLE_EQ(offsetAt(top, 50), -(g.centre(0, 3).y() - 0.525 * g.cell));
    // It lands at its fall time.
    EXPECT_NEAR(offsetAt(bottom, 305), 0, 1e-9);
    EXPECT_NEAR(offsetAt(top, 115 + 219), 0, 1e-9);
    // Bounces: the bottom row 0.16c high at its peak, the top row a third of that.
    double bottomPeak = 0;
    double topPeak = 0;
    // Offsets are negative above the hole, hence the sign change. Sampling whole milliseconds can
    // miss the exact peak, which is why the ratio has a tolerance and the height is only
    // bracketed, between 4 and 6.4 pixels for a 40 pixel cell.
    for (int ms = 0; ms <= 120; ++ms) {
        bottomPeak = std::max(bottomPeak, -offsetAt(bottom, 305 + ms));
        topPeak = std::max(topPeak, -offsetAt(top, 115 + 219 + ms));
    }
    EXPECT_NEAR(bottomPeak / topPeak, 3, 0.05);
    EXPECT_LT(bottomPeak, 0.16 * g.cell);
    EXPECT_GT(bottomPeak, 0.1 * g.cell);
    // After the drop every disc sits in its hole, whatever the starts still hold.
    paint.dropping = false;
    // The start times stay in place on purpose: the zero offsets must come from the drop having
    // ended, not from an empty list.
    paint.drop = 1;
    EXPECT_EQ(connect4FallOffset(paint, top), 0);
    EXPECT_EQ(connect4FallOffset(paint, bottom), 0);
}

TEST(Connect4Marks, WhatTheMarksLayerDraws)
{
    // Discs alone leave this layer empty, so any ink found in the variants copied from this paint
    // comes from the mark under test.
    Connect4Paint plain = quietPaint();
    plain.cells[38] = 1;
    plain.cells[37] = 1;
    EXPECT_FALSE(anyInk(marksOf(plain)));

    Connect4Paint one = plain;
    one.winningLine = {38};
    EXPECT_FALSE(anyInk(marksOf(one))) << "a one-cell line draws nothing";

    Connect4Paint two = plain;
    // Only the two ends are listed, and cells 35 and 36 hold no disc: the stroke follows the
    // line's end points, not the discs. The probe between 36 and 37 is its midpoint, x = 90.
    two.winningLine = {35, 38};
    const QImage line = marksOf(two);
    const Connect4Geometry& g = two.geometry;
    EXPECT_TRUE(inkNear(line, g.centreOf(35) + QPointF(g.holeRadius() * 1.04, 0), 2)) << "ring at the first end";
    EXPECT_TRUE(inkNear(line, g.centreOf(38) + QPointF(g.holeRadius() * 1.04, 0), 2)) << "ring at the last end";
    EXPECT_TRUE(inkNear(line, (g.centreOf(36) + g.centreOf(37)) / 2, 1)) << "the stroke between them";

    Connect4Paint last = plain;
    last.lastMove = 38;
    EXPECT_TRUE(inkNear(marksOf(last), g.centreOf(38) + QPointF(0.126 * g.cell, 0), 1));
    last.dropping = true;
    last.drop = 0.5;
    EXPECT_FALSE(anyInk(marksOf(last))) << "no last-move ring during a drop";
    last.dropping = false;
    // With line progress at 0 the winning line itself adds no ink, so this checks that the mere
    // presence of a line hides the last-move ring.
    last.winningLine = {38, 38};
    last.line = 0;
    EXPECT_FALSE(anyInk(marksOf(last))) << "no last-move ring with a line";

    Connect4Paint hint = quietPaint();
    // Fills column 2 from top to bottom with alternating colours, leaving no cell for a hint to
    // land on. Column 4 is empty, so its ring belongs round the bottom hole, row 5.
    for (int r = 0; r < 6; ++r) hint.cells[std::size_t(r * 7 + 2)] = r % 2 + 1;
    hint.hint = 2;
    EXPECT_FALSE(anyInk(marksOf(hint))) << "no hint ring on a full column";
    hint.hint = 4;
    EXPECT_TRUE(inkNear(marksOf(hint), g.centre(5, 4) + QPointF(g.holeRadius(), 0), 2));

    Connect4Paint aim = quietPaint();
    aim.aim = 3;
    aim.aimRow = 5;
    EXPECT_FALSE(anyInk(marksOf(aim))) << "aim without aimDisc draws no aim";
    // One disc colour switches on both marks: the disc held above the board and the ghost in the
    // landing cell given by aimRow.
    aim.aimDisc = 1;
    const QImage aimed = marksOf(aim);
    EXPECT_TRUE(inkNear(aimed, g.aimCentre(3), 1));
    EXPECT_TRUE(inkNear(aimed, g.centre(5, 3), 1)) << "the ghost disc";
}

TEST(Connect4Marks, TheRefusalFlashFadesWithItsAnimation)
{
    Connect4Paint flash = quietPaint();
    flash.flashColumn = 2;
    flash.flash = 0.2;
    EXPECT_FALSE(anyInk(marksOf(flash))) << "not while the flash does not run";
    flash.flashing = true;
    EXPECT_TRUE(anyInk(marksOf(flash)));
    // The flash is still marked as running here, so the empty image shows that it has faded out
    // completely at progress 1.
    flash.flash = 1;
    EXPECT_FALSE(anyInk(marksOf(flash)));
}

TEST(Connect4Marks, RepaintTestsPerLayer)
{
    // Each variant differs from the base in one field. The pulse concerns the marks alone, so it
    // must not cause a repaint of the board layer, while a moving or added disc must.
    const Connect4Paint base = quietPaint();
    Connect4Paint pulsed = base;
    pulsed.pulse = 0.5;
    EXPECT_FALSE(connect4LayerChanged(Connect4Layer::board, base, pulsed));
    EXPECT_TRUE(connect4LayerChanged(Connect4Layer::marks, base, pulsed));
    Connect4Paint fell = base;
    fell.drop = 0.3;
    EXPECT_TRUE(connect4LayerChanged(Connect4Layer::board, base, fell));
    Connect4Paint other = base;
    other.cells[0] = 1;
    EXPECT_TRUE(connect4LayerChanged(Connect4Layer::board, base, other));
    EXPECT_FALSE(connect4LayerChanged(Connect4Layer::marks, base, base));
}

// The discs come from images the board's raster keeps per colour and size: a board painted at a new width
// or pixel ratio through the same raster shows its discs like a board painted afresh.
TEST(Connect4Discs, KeptDiscsFollowTheBoardsSizeAndRatio)
{
    kavo::test::VirtualClock clock;
    // One raster serves all three rounds, so images kept from an earlier round could be wrongly
    // reused. The second round changes only the pixel ratio and the third only the width.
    kavo::BoardRaster raster(clock);
    for (const auto& shown : {std::pair{300.0, 1.0}, std::pair{300.0, 2.0}, std::pair{420.0, 2.0}}) {
        const double width = shown.first;
        const double ratio = shown.second;
        Connect4Paint paint;
        paint.geometry = Connect4Geometry(width, 6, 7);
        paint.cells.assign(42, 0);
        paint.cells[35] = 1;
        paint.cells[36] = 2;
        paint.pixelRatio = ratio;
        // A null raster paints the discs afresh for comparison. The image is sized in device
        // pixels, and its ratio is set before the painter opens so that drawing stays in board
        // units.
        const auto shot = [&](kavo::BoardRaster* kept) {
            QImage image(QSizeF(width * ratio, paint.geometry.height() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            Connect4Paint p = paint;
            p.raster = kept;
            paintConnect4(painter, Connect4Layer::board, p);
            return image;
        };
        const QImage kept = shot(&raster);
        const QImage fresh = shot(nullptr);
        const Connect4Geometry& g = paint.geometry;
        // The middle of each disc and a point near its rim (seen through the hole).
        for (const int cell : {35, 36})
            for (const QPointF at : {g.centreOf(cell), g.centreOf(cell) + QPointF(0.36 * g.cell, 0)}) {
                // Pixels are read in device coordinates, so the point is scaled by the ratio. The
                // limit of 24 is the sum of the red, green and blue differences, leaving room for
                // slight resampling differences.
                const QColor a = kept.pixelColor((at * ratio).toPoint());
                const QColor b = fresh.pixelColor((at * ratio).toPoint());
                EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 24)
                    << width << " " << ratio << " " << cell;
            }
        clock.advance(std::chrono::seconds(1)); // a resize, not an animation
    }
}

TEST(Connect4Marks, TheKeptBackWinningLineAndRingsFollowTheLookTheSizeTheRatioAndTheLine)
{
    const auto won = [](double width, double ratio) {
        Connect4Paint paint;
        paint.geometry = Connect4Geometry(width, 6, 7);
        paint.cells.assign(42, 0);
        for (const int cell : {35, 36, 37, 38}) paint.cells[std::size_t(cell)] = 1;
        paint.winningLine = {35, 36, 37, 38};
        paint.line = 1;
        paint.pulse = 0.5;
        paint.pixelRatio = ratio;
        return paint;
    };
    // The paint is taken by value, so the raster pointer is set on a copy and the caller's paint
    // stays free of it.
    const auto shot = [](Connect4Paint paint, kavo::BoardRaster& raster) {
        paint.raster = &raster;
        QImage image(QSizeF(paint.geometry.width * paint.pixelRatio, paint.geometry.height() * paint.pixelRatio).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(paint.pixelRatio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintConnect4(painter, Connect4Layer::all, paint);
        return image;
    };
    const Connect4Paint before = won(kWidth, 2);
    const struct {
        const char* name;
        Connect4Paint now;
    } changes[] = {
        {"dark", [&] { Connect4Paint p = before; p.dark = true; return p; }()},
        {"size", won(340, 2)},
        {"ratio", won(kWidth, 1.5)},
        {"line", [&] { Connect4Paint p = before; p.winningLine = {38, 30, 22, 14}; p.cells[30] = p.cells[22] = p.cells[14] = 1; return p; }()},
        {"running", [&] { Connect4Paint p = before; p.line = 0.5; return p; }()},
        {"pulse", [&] { Connect4Paint p = before; p.pulse = 1; return p; }()},
    };
    for (const auto& change : changes) {
        // A new clock and new rasters for each change keep one case from filling the store for the
        // next.
        kavo::test::VirtualClock clock;
        kavo::BoardRaster kept(clock);
        (void)shot(before, kept);
        kavo::BoardRaster fresh(clock);
        const QImage expected = shot(change.now, fresh);
        // Guards the comparison below: if the change made no visible difference, a stale kept
        // image would pass unnoticed. The expected picture is taken first, while the fresh raster
        // has seen nothing else.
        EXPECT_NE(expected, shot(before, fresh)) << change.name;
        EXPECT_EQ(shot(change.now, kept), expected) << change.name;
    }
}
