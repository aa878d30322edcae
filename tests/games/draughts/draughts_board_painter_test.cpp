// The draughts board painter: the path offsetting, the offered routes fanned out with their badges, the
// still layer's repaint test, and the top layer's kept pieces and marks against freshly made ones.
#include "games/draughts/draughts_board_painter.h"

#include "draughts_test_support.h"
#include "games/shell/board_raster.h"
#include "tests/support/image_difference.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>

using namespace kavo::draughts;
using kavo::draughts::testing::sq8;

namespace {

double distanceToLine(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    return std::abs(d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x())) / std::hypot(d.x(), d.y());
}

DraughtsPaintInputs still()
{
    DraughtsPaintInputs in;
    in.layer = DraughtsLayer::still;
    in.geometry = DraughtsBoardGeometry::of(400, 8, false);
    in.variant = DraughtsVariant::english;
    return in;
}

} // namespace

TEST(DraughtsOffsetPathTest, NormalsPointUpTheScreen)
{
    const std::vector<QPointF> points{{0, 0}, {10, 10}, {20, 0}};
    EXPECT_EQ(draughtsOffsetPath(points, 0), points);
    EXPECT_EQ(draughtsOffsetPath({QPointF(3, 4)}, 5), std::vector<QPointF>{QPointF(3, 4)});
    const std::vector<QPointF> moved = draughtsOffsetPath(points, 2);
    const double s = std::sqrt(0.5);
    EXPECT_NEAR(moved[0].x(), 2 * s, 1e-9);
    EXPECT_NEAR(moved[0].y(), -2 * s, 1e-9);
    // The inner point takes the mean of its two normals, not re-normalised.
    EXPECT_NEAR(moved[1].x(), 10, 1e-9);
    EXPECT_NEAR(moved[1].y(), 10 - 2 * s, 1e-9);
    // Both directions of travel give the same side.
    const std::vector<QPointF> back = draughtsOffsetPath({QPointF(10, 10), QPointF(0, 0)}, 2);
    EXPECT_NEAR(back[1].x(), 2 * s, 1e-9);
    EXPECT_NEAR(back[1].y(), -2 * s, 1e-9);
}

TEST(DraughtsRouteChoiceTest, RoutesSharingHopsFanOut)
{
    DraughtsPaintInputs in = still();
    in.layer = DraughtsLayer::top;
    const DraughtsMove first{sq8(7, 0), {sq8(5, 2), sq8(3, 4)}, {sq8(6, 1), sq8(4, 3)}, false};
    const DraughtsMove second{sq8(7, 0), {sq8(5, 2), sq8(3, 0)}, {sq8(6, 1), sq8(4, 1)}, false};
    in.routes = {first, second};
    const auto lines = draughtsRouteChoiceLines(in);
    ASSERT_EQ(lines.size(), 2u);
    const double cell = in.geometry.cell;
    // Along the shared first hop the two lines run 0.13 cell apart, one on each side of the centres.
    const QPointF a = in.geometry.centre(sq8(7, 0));
    const QPointF b = in.geometry.centre(sq8(5, 2));
    EXPECT_NEAR(distanceToLine(lines[0][0], a, b), 0.065 * cell, 1e-9);
    EXPECT_NEAR(distanceToLine(lines[1][0], a, b), 0.065 * cell, 1e-9);
    EXPECT_NEAR(std::hypot(lines[0][0].x() - lines[1][0].x(), lines[0][0].y() - lines[1][0].y()), 0.13 * cell, 1e-9);
    // A lone route is not offset.
    in.routes = {first};
    EXPECT_EQ(draughtsRouteChoiceLines(in)[0][0], a);
    EXPECT_EQ(draughtsRouteColor(0), 0xFF4F7BFFu);
    EXPECT_EQ(draughtsRouteColor(7), 0xFFFF8A3Du);
}

TEST(DraughtsStillLayerTest, RepaintsOnlyForItsOwnInputs)
{
    const DraughtsPaintInputs before = still();
    EXPECT_FALSE(draughtsStillRepaints(before, before));
    struct Change {
        const char* name;
        std::function<void(DraughtsPaintInputs&)> apply;
        bool repaints;
    };
    auto animation = std::make_shared<DraughtsAnimation>();
    animation->move = DraughtsMove{sq8(5, 0), {sq8(4, 1)}, {}, false};
    const Change changes[] = {
        {"selection", [](DraughtsPaintInputs& in) { in.selected = 3; }, false},
        {"hover", [](DraughtsPaintInputs& in) { in.hover = 3; }, false},
        {"board", [](DraughtsPaintInputs& in) { in.board.assign(64, 1); }, false},
        {"progress", [](DraughtsPaintInputs& in) { in.progress = 0.5; }, false},
        {"routes", [](DraughtsPaintInputs& in) { in.routes = {DraughtsMove{1, {2}, {}, false}}; }, false},
        {"animation starts", [animation](DraughtsPaintInputs& in) { in.animation = animation; in.progress = 0; }, true},
        {"last move", [](DraughtsPaintInputs& in) { in.lastMove = DraughtsMove{sq8(5, 0), {sq8(4, 1)}, {}, false}; }, true},
        {"dark", [](DraughtsPaintInputs& in) { in.dark = true; }, true},
        {"names", [](DraughtsPaintInputs& in) { in.showNames = true; }, true},
        {"variant", [](DraughtsPaintInputs& in) { in.variant = DraughtsVariant::russian; }, true},
        {"flipped", [](DraughtsPaintInputs& in) { in.geometry.flipped = true; }, true},
        {"side", [](DraughtsPaintInputs& in) { in.geometry = DraughtsBoardGeometry::of(410, 8, false); }, true},
        {"ratio", [](DraughtsPaintInputs& in) { in.pixelRatio = 2; }, true},
    };
    for (const Change& change : changes) {
        DraughtsPaintInputs now = before;
        change.apply(now);
        EXPECT_EQ(draughtsStillRepaints(now, before), change.repaints) << change.name;
    }
    // The same animation running at another progress is no change; its end is.
    DraughtsPaintInputs running = before;
    running.animation = animation;
    running.progress = 0.2;
    DraughtsPaintInputs later = running;
    later.progress = 0.7;
    EXPECT_FALSE(draughtsStillRepaints(later, running));
    later.progress = 1;
    EXPECT_TRUE(draughtsStillRepaints(later, running));
    DraughtsPaintInputs top = before;
    top.layer = DraughtsLayer::top;
    EXPECT_TRUE(draughtsStillRepaints(top, top));
}

TEST(DraughtsPieceArtTest, NothingForAnEmptySquareOrNoOpacity)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter canvas(&image);
        paintDraughtsPiece(canvas, QPointF(20, 20), 0, false, 15);
        paintDraughtsPiece(canvas, QPointF(20, 20), 6, false, 15, {0, 1, 0, 1});
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
    {
        QPainter canvas(&image);
        paintDraughtsPiece(canvas, QPointF(20, 20), 6, false, 15);
    }
    EXPECT_GT(qAlpha(image.pixel(20, 20)), 200);
    // A king stands 0.9 x 0.17 radius higher than a man, the lift raises the face 0.35 radius.
    EXPECT_NEAR(draughtsPieceTop(QPointF(0, 0), 6, 10).y(), -1.53, 1e-9);
    EXPECT_NEAR(draughtsPieceTop(QPointF(0, 0), 2, 10, {1, 1, 1, 1}).y(), -3.5, 1e-9);
}

namespace {

// The layer at its pixel ratio over the ground, through the raster given or, without one, as vectors.
QImage paintedLayer(const DraughtsPaintInputs& inputs, kavo::BoardRaster* raster, QRgb ground = 0)
{
    DraughtsPaintInputs in = inputs;
    in.raster = raster;
    QImage image((QSizeF(in.geometry.side, in.geometry.side) * in.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(in.pixelRatio);
    image.fill(ground);
    QPainter canvas(&image);
    DraughtsBoardCaches caches;
    paintDraughtsLayer(canvas, in, caches);
    return image;
}

// The top layer at its pixel ratio through the raster given.
QImage paintedTop(const DraughtsPaintInputs& inputs, kavo::BoardRaster& raster, DraughtsBoardCaches& caches)
{
    DraughtsPaintInputs in = inputs;
    in.raster = &raster;
    QImage image((QSizeF(in.geometry.side, in.geometry.side) * in.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(in.pixelRatio);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    paintDraughtsLayer(canvas, in, caches);
    return image;
}

} // namespace

TEST(DraughtsTopLayerTest, ItsKeptPiecesAndMarksFollowTheLookTheRatioTheSizeAndTheState)
{
    using kavo::draughts::testing::B;
    using kavo::draughts::testing::W;
    DraughtsPaintInputs before = still();
    before.layer = DraughtsLayer::top;
    before.pixelRatio = 2;
    before.showHints = true;
    before.board.assign(64, 0);
    before.board[std::size_t(sq8(5, 0))] = W;
    before.board[std::size_t(sq8(5, 2))] = W;
    before.board[std::size_t(sq8(2, 3))] = B;
    before.selected = sq8(5, 2);
    before.selectedMoves = {DraughtsMove{sq8(5, 2), {sq8(4, 1)}, {}, false}, DraughtsMove{sq8(5, 2), {sq8(4, 3)}, {}, false}};
    struct Change {
        const char* name;
        std::function<void(DraughtsPaintInputs&)> apply;
    };
    const Change changes[] = {
        {"dark", [](DraughtsPaintInputs& in) { in.dark = true; }},
        {"accent", [](DraughtsPaintInputs& in) { in.primary = 0xFFE5489A; }},
        {"ratio", [](DraughtsPaintInputs& in) { in.pixelRatio = 1.5; }},
        {"side", [](DraughtsPaintInputs& in) { in.geometry = DraughtsBoardGeometry::of(440, 8, false); }},
        {"crowned", [](DraughtsPaintInputs& in) { in.board[std::size_t(sq8(5, 0))] = kavo::draughts::testing::WK; }},
        {"lifted", [](DraughtsPaintInputs& in) { in.board[std::size_t(sq8(5, 2))] = kavo::draughts::testing::WK; }},
        {"hovered", [](DraughtsPaintInputs& in) { in.hover = sq8(4, 1); }},
    };
    for (const Change& change : changes) {
        kavo::test::VirtualClock clock;
        kavo::BoardRaster kept(clock);
        DraughtsBoardCaches caches;
        (void)paintedTop(before, kept, caches);
        DraughtsPaintInputs now = before;
        change.apply(now);
        kavo::BoardRaster fresh(clock);
        DraughtsBoardCaches freshCaches;
        const QImage expected = paintedTop(now, fresh, freshCaches);
        EXPECT_NE(expected, paintedTop(before, fresh, freshCaches)) << change.name;
        EXPECT_EQ(paintedTop(now, kept, caches), expected) << change.name;
    }
}

// The selected and the hovered square's tints copied from the images the raster keeps look as their fills,
// one key part changed at a time: the ratio, a side whose squares fall between device pixels, the accent. A
// square's edge moves by at most half a device pixel. (The last move's tints are kept alike, on the wood.)
TEST(DraughtsTintTest, TheKeptTintsKeepTheLookOfTheirFills)
{
    struct Case {
        double ratio;
        double side;
        QRgb primary;
    };
    for (const Case& c : {Case{2, 400, 0xFF4F46E5}, Case{1.5, 400, 0xFF4F46E5}, Case{2, 333.3, 0xFF4F46E5}, Case{1.5, 333.3, 0xFF4F46E5},
                          Case{2, 400, 0xFFE5489A}}) {
        SCOPED_TRACE(::testing::Message() << "ratio " << c.ratio << " side " << c.side);
        DraughtsPaintInputs in = still();
        in.layer = DraughtsLayer::top;
        in.geometry = DraughtsBoardGeometry::of(c.side, 8, false);
        in.pixelRatio = c.ratio;
        in.primary = c.primary;
        in.board.assign(64, 0);
        in.selected = sq8(2, 1);
        in.dragFrom = sq8(2, 1);
        in.dragPoint = in.geometry.centre(sq8(4, 3));
        in.hover = sq8(5, 4);
        const auto painted = [&in](kavo::BoardRaster* raster) { return paintedLayer(in, raster); };
        kavo::test::VirtualClock clock;
        kavo::BoardRaster raster(clock);
        const QImage kept = painted(&raster);
        EXPECT_TRUE(raster.hasImage(QStringLiteral("selected-tint")));
        EXPECT_TRUE(raster.hasImage(QStringLiteral("hover-tint")));
        const QImage fills = painted(nullptr);
        // The selected piece's ring, kept as before, differs from its vectors at a few pixels of its edge.
        EXPECT_LE(kavo::test::pixelsBeyondHalfAPixel(kept, fills, 2), 6);
    }
}

namespace {

// The top layer of the piece's capture of two black men on the 8 × 8 board at the pixel ratio, that far through.
DraughtsPaintInputs doubleCapture(std::uint8_t traveller, double ratio, double progress)
{
    using kavo::draughts::testing::B;
    auto animation = std::make_shared<DraughtsAnimation>();
    animation->before.assign(64, 0);
    animation->before[std::size_t(sq8(5, 0))] = traveller;
    animation->before[std::size_t(sq8(4, 1))] = B;
    animation->before[std::size_t(sq8(2, 3))] = B;
    animation->move = DraughtsMove{sq8(5, 0), {sq8(3, 2), sq8(1, 4)}, {sq8(4, 1), sq8(2, 3)}, false};
    DraughtsPaintInputs in = still();
    in.layer = DraughtsLayer::top;
    in.pixelRatio = ratio;
    in.animation = animation;
    in.progress = progress;
    return in;
}

} // namespace

// A capture's travelling piece (lifted part way, a man and a king) drawn from its kept shadow, moved and
// scaled, and its body kept at the nearest scale step, and the captured piece fading from its image at the
// nearest step of its opacity and size, look as their vectors over the wood: an edge moves by at most half a
// device pixel, and the rims stay within 16 levels but at a few pixels (a king at 1.5x).
TEST(DraughtsCaptureTest, TheMovingPiecesFromTheirKeptShadowAndBodyKeepTheLookOfTheirVectors)
{
    using kavo::draughts::testing::W;
    using kavo::draughts::testing::WK;
    for (const std::uint8_t traveller : {W, WK}) {
        for (const double ratio : {2.0, 1.5}) {
            for (const double progress : {0.1, 0.25, 0.4, 0.7}) {
                SCOPED_TRACE(::testing::Message() << "piece " << int(traveller) << " ratio " << ratio << " progress " << progress);
                const DraughtsPaintInputs in = doubleCapture(traveller, ratio, progress);
                const auto painted = [&in](kavo::BoardRaster* raster) { return paintedLayer(in, raster, 0xFF6B4A2F); };
                kavo::test::VirtualClock clock;
                kavo::BoardRaster raster(clock);
                const QImage kept = painted(&raster);
                EXPECT_TRUE(raster.hasImage(QStringLiteral("shadow")));
                const QImage vectors = painted(nullptr);
                EXPECT_LE(kavo::test::pixelsBeyondHalfAPixel(kept, vectors, 24), 2);
                EXPECT_LE(kavo::test::pixelsBeyondHalfAPixel(kept, vectors, 16), 6);
                EXPECT_LE(kavo::test::pixelsBeyondHalfAPixel(kept, vectors, 8), 50);
            }
        }
    }
}

// A captured piece's fading ring, copied at its opacity from the image the raster keeps at the nearest half
// device pixel of its radius and quarter of its width, looks as its stroke over the wood: an edge moves by at
// most half a device pixel and the rims stay within a few levels, all through the fade, at 2x and 1.5x.
TEST(DraughtsCaptureTest, TheFadingRingsFromTheirKeptImagesKeepTheLookOfTheirStrokes)
{
    for (const double ratio : {2.0, 1.5}) {
        for (const double progress : {0.3, 0.38, 0.44, 0.8, 0.88, 0.94}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " progress " << progress);
            const DraughtsPaintInputs in = doubleCapture(kavo::draughts::testing::W, ratio, progress);
            const DraughtsAnimationFrame frame = draughtsAnimationFrame(*in.animation, in.variant, in.geometry, progress);
            ASSERT_EQ(frame.fading.size(), 1u);
            const DraughtsAnimatedRing& ring = frame.fading.front();
            ASSERT_GT(ring.opacity, 0);
            const auto painted = [&in](kavo::BoardRaster* raster) { return paintedLayer(in, raster, 0xFF6B4A2F); };
            kavo::test::VirtualClock clock;
            kavo::BoardRaster raster(clock);
            const QImage kept = painted(&raster);
            EXPECT_TRUE(raster.hasImage(draughtsRingLayerId(kDraughtsPaleGold, int(std::lround(2 * ratio * ring.radius)),
                                                            int(std::lround(4 * ratio * ring.width)))));
            const QImage strokes = painted(nullptr);
            EXPECT_LE(kavo::test::pixelsBeyondHalfAPixel(kept, strokes, 16), 2);
            EXPECT_LE(kavo::test::pixelsBeyondHalfAPixel(kept, strokes, 8), 50);
        }
    }
}
