// The effects layer's kept pictures look as the live paint: the landed stamp drawn from its image, the landing
// one shrunk from its first image, the rays blended into the image painted on or the effects image, and whole
// frames of a win by ron, at pixel ratios 1 and 2 and off the
// device's pixel grid.
#include "games/riichi/riichi_fx.h"

#include "tests/support/image_difference.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include <functional>

namespace riichi_fx_kept_tests {

using kavo::riichi::RiichiFx;
using kavo::riichi::RiichiFxKept;
using kavo::riichi::RiichiFxPainter;
using kavo::riichi::RiichiRaysImage;
using kavo::riichi::RiichiStampImages;
using kavo::riichi::RiichiStampLook;
using kavo::test::largestDifference;
using kavo::test::pixelsBeyondHalfAPixel;

struct Placement {
    double ratio;
    QPointF shift; // the painter's origin, in device pixels
};

// A layer of the size painted at the placement over a felt-like ground.
QImage painted(QSize size, Placement at, const std::function<void(QPainter&)>& paint)
{
    QImage image((QSizeF(size) * at.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1E5A3C));
    QPainter painter(&image);
    painter.translate(at.shift);
    painter.scale(at.ratio, at.ratio);
    paint(painter);
    return image;
}

RiichiStampLook ronLook(double f)
{
    QFont font;
    font.setPixelSize(int(f));
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.08 * f);
    return {QStringLiteral("Ron"), font, f, 0xFFF0F0, 0xFF5A5F, 0xB0102E};
}

const Placement kPlacements[] = {{1, {0, 0}}, {2, {0, 0}}, {2, {0.5, 0.25}}, {1.5, {0.3, 0}}};

TEST(RiichiFxKept, TheLandedStampFromItsImageLooksAsPaintedLive)
{
    const RiichiStampLook look = ronLook(48);
    for (const Placement& at : kPlacements) {
        SCOPED_TRACE(at.ratio);
        RiichiStampImages stamps;
        const QPointF point(150.3, 96.6);
        const QImage live = painted({300, 200}, at, [&](QPainter& p) { kavo::riichi::riichiPaintStamp(p, point, look, 1, 1); });
        const QImage kept = painted({300, 200}, at, [&](QPainter& p) { stamps.draw(p, point, look, 1, 1); });
        // The glow's faint layers kept in a clear image lose a few levels to premultiplied rounding.
        EXPECT_LE(largestDifference(kept, live), 16);
        EXPECT_EQ(pixelsBeyondHalfAPixel(kept, live, 4), 0);
        // The next frame draws the same image again.
        const QImage again = painted({300, 200}, at, [&](QPainter& p) { stamps.draw(p, point, look, 1, 1); });
        EXPECT_EQ(again, kept);
        EXPECT_EQ(stamps.keptCount(), 1u);
        // Fading, the kept image is drawn at the opacity: the glow and face as the live ones (the stroke under
        // the face no longer shows through it).
        const QImage fading = painted({300, 200}, at, [&](QPainter& p) { stamps.draw(p, point, look, 1, 0.5); });
        const QImage liveFading = painted({300, 200}, at, [&](QPainter& p) { kavo::riichi::riichiPaintStamp(p, point, look, 1, 0.5); });
        EXPECT_LT(pixelsBeyondHalfAPixel(fading, liveFading, 24), fading.width() * fading.height() / 50);
    }
}

TEST(RiichiFxKept, TheLandingStampShrunkFromItsFirstImageLooksAsPaintedLive)
{
    const RiichiStampLook look = ronLook(48);
    for (const Placement& at : kPlacements) {
        SCOPED_TRACE(at.ratio);
        RiichiStampImages stamps;
        const QPointF point(200.3, 126.6);
        for (const double shown : {2.0, 1.6, 1.2, 0.96}) {
            SCOPED_TRACE(shown);
            const QImage live = painted({400, 250}, at, [&](QPainter& p) { kavo::riichi::riichiPaintStamp(p, point, look, shown, 1); });
            const QImage kept = painted({400, 250}, at, [&](QPainter& p) { stamps.drawLanding(p, point, look, 2, shown, 1); });
            // Shrunk with smoothing, its edges move by up to half a device pixel and its insides by a few levels.
            EXPECT_EQ(pixelsBeyondHalfAPixel(kept, live, 16), 0);
        }
        EXPECT_EQ(stamps.keptCount(), 1u);
    }
}

TEST(RiichiFxKept, TheRaysBlendedIntoTheEffectsImageLookAsStrokedLive)
{
    const QSize size(400, 300);
    const auto rays = RiichiFxPainter::raysOf(3, 1.0 / 3, {200, 126}, 300, 1.3);
    ASSERT_EQ(rays.size(), 18u);
    for (const Placement& at : kPlacements) {
        SCOPED_TRACE(at.ratio);
        RiichiRaysImage effects;
        const QImage live = painted(size, at, [&](QPainter& p) { kavo::riichi::riichiPaintRays(p, rays, 0xFF4D6D, 0.32); });
        const QImage kept = painted(size, at, [&](QPainter& p) { effects.draw(p, QSizeF(size), rays, 0xFF4D6D, 0.32); });
        EXPECT_LE(largestDifference(kept, live), 40); // a rim pixel's cover, at most
        EXPECT_EQ(pixelsBeyondHalfAPixel(kept, live, 6), 0);
        // A later frame in the same image: nothing of the earlier rays is left.
        const auto later = RiichiFxPainter::raysOf(3, 0.5, {200, 126}, 300, 1.3);
        const QImage liveLater = painted(size, at, [&](QPainter& p) { kavo::riichi::riichiPaintRays(p, later, 0xFF4D6D, 0.2); });
        const QImage keptLater = painted(size, at, [&](QPainter& p) { effects.draw(p, QSizeF(size), later, 0xFF4D6D, 0.2); });
        EXPECT_EQ(pixelsBeyondHalfAPixel(keptLater, liveLater, 6), 0);
        // Under a clip of the painter's own, through the effects image: the same rays, and none outside it.
        const auto clipped = [&](QPainter& p) { p.setClipRect(QRectF(40, 30, 250, 200)); };
        const QImage liveClipped = painted(size, at, [&](QPainter& p) { clipped(p); kavo::riichi::riichiPaintRays(p, rays, 0xFF4D6D, 0.32); });
        const QImage keptClipped = painted(size, at, [&](QPainter& p) { clipped(p); effects.draw(p, QSizeF(size), rays, 0xFF4D6D, 0.32); });
        EXPECT_EQ(pixelsBeyondHalfAPixel(keptClipped, liveClipped, 6), 0);
    }
}

TEST(RiichiFxKept, AFrameOfAWinByRonLooksAsPaintedLive)
{
    const QSize size(400, 250);
    for (const Placement& at : kPlacements) {
        SCOPED_TRACE(at.ratio);
        RiichiFxKept kept;
        const auto frame = [&](double t, RiichiFxKept* with) {
            return painted(size, at, [&](QPainter& p) {
                RiichiFxPainter{{.kind = RiichiFx::ron, .progress = t, .label = QStringLiteral("Ron"), .serial = 1}, 0, {}, with}.paint(p, QSizeF(size));
            });
        };
        // Landed: at most a ray's rim pixel or two beyond a few levels.
        for (const double t : {1.0 / 3, 0.6}) {
            SCOPED_TRACE(t);
            EXPECT_LE(pixelsBeyondHalfAPixel(frame(t, &kept), frame(t, nullptr), 6), 3);
        }
        // Landing, fading in under the flash: the shrunk image's levels, and along the letters' edges the
        // stroke no longer showing through the face (a few dozen pixels of a frame).
        const QImage landing = frame(0.1, &kept);
        EXPECT_LE(pixelsBeyondHalfAPixel(landing, frame(0.1, nullptr), 32), landing.width() * landing.height() / 2000);
    }
}

} // namespace riichi_fx_kept_tests
