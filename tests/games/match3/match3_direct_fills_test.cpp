// The effects' gradient fills blended straight into a painter's image: the look of the raster engine's
// antialiased rounded rectangles and ellipses under linear and radial gradients, whatever part of that
// look changes (size, place between pixels, direction, stops and their alpha, the background), and the
// beams, flashes and end glows of the effects painted either way.
#include "games/match3/match3_direct_fills.h"
#include "games/match3/match3_fx.h"
#include "tests/support/image_difference.h"

#include "tests/games/match3/match3_direct_probe.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdlib>
#include <functional>
#include <memory>

namespace kavo::match3 {
namespace {

using testing::DirectPair;
using testing::directCanvas;
using testing::directInk;
using testing::paintVectorsAndDirect;

// Three stops that fade from clear to the given alpha in the middle and back. The ends keep the
// colour's red, green and blue at alpha 0, unlike Qt::transparent, which is black.
QGradientStops glowStops(const QColor& colour, double alpha)
{
    QColor clear = colour;
    clear.setAlphaF(0);
    QColor middle = colour;
    middle.setAlphaF(float(alpha));
    return {{0, clear}, {0.5, middle}, {1, clear}};
}

// Each band goes through both painters on equal canvases, then three checks compare them:
// something was painted, no single pixel is far off, and the total ink agrees within 1 %.
TEST(M3DirectFills, AStadiumLooksAsTheRoundedRectangleOfItsGradient)
{
    struct Band {
        QRectF rect;
        // True when the gradient runs from top to bottom, false when it runs from left to right.
        // It is independent of which side is longer: the 30.1 x 44.9 band has its gradient along
        // the long side.
        bool acrossY;
        QGradientStops stops;
        QRgb background;
    };
    const QColor gold(255, 226, 122);
    // Fractional positions and sizes put partly covered pixels on the rims. The last two bands
    // have a single stop, so they test a flat colour on shapes under ten pixels thick.
    for (const Band& band : {Band{{10.3, 70.6, 180.2, 58.4}, true, glowStops(gold, 0.55), 0},
                             Band{{70.2, 5.5, 41.7, 190.1}, false, glowStops(QColor(120, 200, 255), 0.9), 0xFFE3DEF8},
                             Band{{60.7, 80.2, 30.1, 44.9}, true, glowStops(gold, 0.3), 0xFF202040},
                             Band{{20.5, 95.25, 160.4, 9.3}, true, {{0, QColor(255, 255, 255, 242)}}, 0},
                             Band{{95.1, 40.4, 9.6, 120.3}, false, {{0, QColor(255, 255, 255, 128)}}, 0xFF2E3266}}) {
        SCOPED_TRACE(::testing::Message() << band.rect.width() << " x " << band.rect.height());
        const QRectF& r = band.rect;
        const DirectPair pair = paintVectorsAndDirect(
            band.background,
            [&](QPainter& p) {
                QLinearGradient across = band.acrossY ? QLinearGradient(r.topLeft(), r.bottomLeft()) : QLinearGradient(r.topLeft(), r.topRight());
                across.setStops(band.stops);
                // Half the shorter side turns the short ends into semicircles: 58.4 high gives a
                // corner radius of 29.2.
                const double round = std::min(r.width(), r.height()) / 2;
                p.setPen(Qt::NoPen);
                p.setBrush(across);
                p.drawRoundedRect(r, round, round);
            },
            [&](const M3DirectTarget& target) {
                // The ramp's start and end are the same two edges that the QLinearGradient above
                // runs between, otherwise the stops would fall on different rows or columns.
                m3FillStadium(target, r, M3Ramp(band.stops), band.acrossY, band.acrossY ? r.top() : r.left(), band.acrossY ? r.bottom() : r.right());
            });
        EXPECT_NE(pair.direct, directCanvas(band.background));
        EXPECT_LE(test::largestDifference(pair.vectors, pair.direct), 24);
        // The ink sums alpha and red over the whole canvas, so it catches a slight bias that stays
        // under the limit for one pixel. On an opaque background alpha stays at 255 and only red
        // counts.
        EXPECT_NEAR(directInk(pair.direct, band.background) / directInk(pair.vectors, band.background), 1.0, 0.01);
    }
}

TEST(M3DirectFills, ADiscLooksAsTheEllipseOfItsRadialGradient)
{
    struct Disc {
        QPointF centre;
        double radius;
        // May exceed the disc's radius, in which case the rim cuts the gradient off: 21.3 of 50.8
        // ends at about 0.42 of the ramp, where the colour is still clearly visible.
        double gradientRadius;
        QGradientStops stops;
        QRgb background;
    };
    const QColor gold(255, 200, 90);
    QColor clearGold = gold;
    clearGold.setAlpha(0);
    const QGradientStops flash{{0, QColor(255, 255, 255, 230)}, {0.45, QColor(255, 200, 90, 128)}, {1, clearGold}};
    const QGradientStops end{{0, Qt::white}, {1, clearGold}};
    for (const Disc& disc : {Disc{{100, 100}, 80, 80, flash, 0}, Disc{{99.3, 101.7}, 37.4, 37.4, end, 0xFFE3DEF8},
                             Disc{{100.6, 99.2}, 21.3, 50.8, end, 0xFF202040}, Disc{{60.5, 140.5}, 6.2, 6.2, flash, 0}}) {
        SCOPED_TRACE(::testing::Message() << "radius " << disc.radius << " of " << disc.gradientRadius);
        const DirectPair pair = paintVectorsAndDirect(
            disc.background,
            [&](QPainter& p) {
                QRadialGradient g(disc.centre, disc.gradientRadius);
                g.setStops(disc.stops);
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawEllipse(disc.centre, disc.radius, disc.radius);
            },
            [&](const M3DirectTarget& target) { m3FillRadialDisc(target, disc.centre, disc.radius, M3Ramp(disc.stops), disc.gradientRadius); });
        EXPECT_NE(pair.direct, directCanvas(disc.background));
        EXPECT_LE(test::largestDifference(pair.vectors, pair.direct), 24);
        EXPECT_NEAR(directInk(pair.direct, disc.background) / directInk(pair.vectors, disc.background), 1.0, 0.01);
    }
}

TEST(M3DirectFills, FillsKeepToTheTargetsBounds)
{
    QImage image = directCanvas(0);
    QPainter p(&image);
    M3DirectTarget target = m3DirectTarget(p);
    target.bounds = QRect(50, 50, 100, 100);
    // The two stadiums cross the bounds on opposite sides, and the disc of radius 120 reaches past
    // all four corners, which lie about 71 from its centre.
    m3FillStadium(target, QRectF(0, 80, 200, 40), M3Ramp(QColor(Qt::white)), true, 0, 1);
    m3FillStadium(target, QRectF(80, 0, 40, 200), M3Ramp(QColor(Qt::white)), false, 0, 1);
    m3FillRadialDisc(target, QPointF(100, 100), 120, M3Ramp(QColor(Qt::white)), 120);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!target.bounds.contains(x, y)) {
                // ASSERT stops at the first stray pixel; EXPECT could report up to 30000 of them.
                ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
            }
    // Without this check, fills that paint nothing would pass the loop above.
    EXPECT_EQ(image.pixel(100, 100), 0xFFFFFFFFu);
}

// An effect painted on a plain image (blended directly) and on one under a clip (the raster engine's fills).
TEST(M3DirectFills, TheEffectsLookAsTheirVectorsAtEveryMoment)
{
    const M3Geo geo{QPointF(10, 10), 40, 9, 9};
    const auto both = [&](M3Fx& fx, double now, double ratio) {
        M3FxSprites sprites;
        const auto paint = [&](bool clipped) {
            return testing::paintedImage(QSize(380, 380), [&](QPainter& p) {
                // The clip is as large as the canvas, so it cuts nothing off and the two images
                // stay comparable.
                if (clipped) p.setClipRect(QRectF(0, 0, 380, 380));
                fx.paint(p, geo, now, sprites);
            }, ratio);
        };
        // The order matters: the clipped image is the pair's vectors, the unclipped one its
        // direct.
        return DirectPair{paint(true), paint(false)};
    };
    // Filled by push_back because an initializer list would have to copy the unique_ptrs.
    const auto effects = [] {
        std::vector<std::unique_ptr<M3Fx>> all;
        all.push_back(std::make_unique<M3Beam>(0, 420, 40, true, -1));
        all.push_back(std::make_unique<M3Beam>(0, 420, 31, false, 3));
        all.push_back(std::make_unique<M3Blast>(0, 520, 40, 2, 1.4));
        all.push_back(std::make_unique<M3Bolt>(0, 600, 12, 66, 4, 7));
        return all;
    }();
    // The moments lie on both sides of the effects' changes: the blast's flash ends after 0.4 of
    // its duration, and the beam spans the whole board from 0.45.
    for (const auto& fx : effects)
        for (const double moment : {0.04, 0.2, 0.3, 0.5, 0.8})
            for (const double ratio : {1.0, 2.0}) {
                SCOPED_TRACE(::testing::Message() << "at " << moment << ", ratio " << ratio);
                const DirectPair pair = both(*fx, moment * fx->duration, ratio);
                // The blast's rings and the bolt's zigzag go straight into the image too: their rims within a third of
                // a pixel of the stroker's, as their own tests allow.
                EXPECT_LE(test::largestDifference(pair.vectors, pair.direct), 80);
                const double vectors = directInk(pair.vectors, 0);
                // An effect may leave no ink at some moment, and the ratio would then divide by
                // zero; the pixel limit above still applies.
                if (vectors > 0) {
                    EXPECT_NEAR(directInk(pair.direct, 0) / vectors, 1.0, 0.04);
                }
            }
}

} // namespace
} // namespace kavo::match3
