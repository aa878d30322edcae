// The effects' rings and zigzags blended straight into a painter's image: the look of the raster engine's
// antialiased strokes, whatever part of that look changes (radius, width, centre between pixels, colour
// and its alpha, the background, the zigzag's turns).
#include "games/match3/match3_direct_strokes.h"
#include "tests/support/image_difference.h"

#include "tests/games/match3/match3_direct_probe.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace kavo::match3 {
namespace {

using testing::directCanvas;
using testing::directInk;
using testing::paintVectorsAndDirect;

TEST(M3DirectStrokes, ARingLooksAsTheStrokedCircle)
{
    struct Ring {
        QPointF centre;
        double radius;
        double width;
        QColor colour;
        QRgb background;
    };
    // Rings of four device pixels and more (the effects leave thinner ones to the raster engine).
    for (const Ring ring : {Ring{{100, 100}, 60, 20, QColor(255, 200, 90), 0}, Ring{{100.3, 99.6}, 42.7, 4.1, QColor(255, 255, 255, 230), 0},
                            Ring{{97.5, 101.2}, 80.2, 6.3, QColor(90, 170, 255, 200), 0xFF202040},
                            Ring{{101.1, 98.4}, 9, 24, QColor(255, 90, 120, 128), 0xFFE3DEF8}, Ring{{99.8, 100.2}, 30.5, 37.5, Qt::white, 0}}) {
        SCOPED_TRACE(::testing::Message() << "radius " << ring.radius << " width " << ring.width << " alpha " << ring.colour.alpha());
        const testing::DirectPair pair = paintVectorsAndDirect(
            ring.background,
            [&](QPainter& p) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(ring.colour, ring.width));
                p.drawEllipse(ring.centre, ring.radius, ring.radius);
            },
            [&](const M3DirectTarget& target) { m3StrokeRing(target, ring.centre, ring.radius, ring.width, ring.colour); });
        EXPECT_NE(pair.direct, directCanvas(ring.background));
        // The raster engine's stroker lays a curve's rims up to about a fifth of a pixel inside the true
        // circle, the direct ring lays them at it: the same ink within 4 %, no rim pixel a third of a pixel apart.
        EXPECT_LE(test::largestDifference(pair.vectors, pair.direct), 80);
        EXPECT_NEAR(directInk(pair.direct, ring.background) / directInk(pair.vectors, ring.background), 1.0, 0.04);
    }
}

TEST(M3DirectStrokes, AZigzagLooksAsTheRoundJoinedStroke)
{
    struct Zigzag {
        std::vector<QPointF> points;
        double width;
        QColor colour;
        QRgb background;
    };
    const std::vector<QPointF> bolt{{20.2, 30.7}, {45.1, 52.3}, {61.8, 40.2}, {90.4, 88.9}, {112.6, 79.3}, {140.2, 128.5}, {151.7, 120.1}, {176.3, 170.8}};
    const std::vector<QPointF> flat{{20, 100.5}, {60.3, 96.2}, {100.8, 104.9}, {140.1, 99.7}, {180.4, 100.2}};
    const std::vector<QPointF> sharp{{30.5, 40.5}, {170.2, 60.1}, {40.3, 90.7}, {160.6, 150.4}};
    for (const Zigzag& z : {Zigzag{bolt, 38.7, QColor(200, 160, 255, 128), 0}, Zigzag{bolt, 11.0, Qt::white, 0xFF302050},
                           Zigzag{flat, 19.4, QColor(255, 226, 122, 90), 0xFFE3DEF8}, Zigzag{flat, 1.3, QColor(255, 255, 255, 200), 0},
                           Zigzag{sharp, 24.0, QColor(120, 255, 140, 255), 0}}) {
        SCOPED_TRACE(::testing::Message() << z.points.size() << " points, width " << z.width << " alpha " << z.colour.alpha());
        const testing::DirectPair pair = paintVectorsAndDirect(
            z.background,
            [&](QPainter& p) {
                QPainterPath line(z.points.front());
                for (std::size_t i = 1; i < z.points.size(); ++i) line.lineTo(z.points[i]);
                p.strokePath(line, QPen(z.colour, z.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            },
            [&](const M3DirectTarget& target) { m3StrokePolyline(target, z.points.data(), int(z.points.size()), z.width, z.colour); });
        EXPECT_NE(pair.direct, directCanvas(z.background));
        // Overlapping segments are blended once, as the stroke's one path is (a second blend would be far
        // off); the round caps' and joins' rims within a third of a pixel of the stroker's.
        EXPECT_LE(test::largestDifference(pair.vectors, pair.direct), 80);
        EXPECT_NEAR(directInk(pair.direct, z.background) / directInk(pair.vectors, z.background), 1.0, 0.03);
    }
}

TEST(M3DirectStrokes, StrokesKeepToTheTargetsBounds)
{
    QImage image = directCanvas(0);
    QPainter p(&image);
    M3DirectTarget target = m3DirectTarget(p);
    target.bounds = QRect(50, 50, 100, 100);
    m3StrokeRing(target, QPointF(100, 100), 90, 30, Qt::white);
    const QPointF across[2] = {QPointF(0, 0), QPointF(200, 200)};
    m3StrokePolyline(target, across, 2, 20, Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!target.bounds.contains(x, y)) {
                ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
            }
    EXPECT_EQ(image.pixel(100, 100), 0xFFFFFFFFu);
}

} // namespace
} // namespace kavo::match3
