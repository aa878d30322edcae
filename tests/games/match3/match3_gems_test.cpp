// The gem art: the colour table's clamping, the line kinds' turn, alpha as one layer, the rainbow's spin,
// the raster road matching the direct one, and the ice and jelly covers.
#include "games/match3/match3_gems.h"
#include "tests/games/match3/match3_paint_probe.h"

#include <gtest/gtest.h>

#include <QPicture>

#include <cmath>
#include <utility>
#include <vector>

namespace kavo::match3 {
namespace {

using testing::differingPixels;
using testing::paintedImage;
using testing::pixelAt;

QImage gemImage(M3GemArt& art, int tile, const M3GemDraw& options = {}, double ratio = 1.0)
{
    return paintedImage(QSize(120, 120), [&](QPainter& p) { art.draw(p, tile, QPointF(60, 60), 40, options); }, ratio);
}

TEST(Match3Gems, ColourIndexClampsToTheTable)
{
    struct Case {
        int index;
        QRgb base;
    };
    for (const Case c : {Case{-3, 0xFFEF3B4E}, Case{0, 0xFFEF3B4E}, Case{3, 0xFF2F7CF6}, Case{5, 0xFF12C3D4}, Case{9, 0xFF12C3D4}})
        EXPECT_EQ(m3Color(c.index).base.rgba(), c.base) << c.index;
}

TEST(Match3Gems, EveryShapeIsClosedAroundTheOrigin)
{
    for (int color = 0; color < 6; ++color) {
        const QRectF bounds = m3ShapePath(color, 50).boundingRect();
        EXPECT_GT(bounds.width(), 70) << color;
        EXPECT_LT(bounds.right(), 51) << color;
        EXPECT_GT(bounds.left(), -51) << color;
        EXPECT_TRUE(m3ShapePath(color, 50).contains(QPointF(0, 0))) << color;
    }
}

TEST(Match3Gems, ColumnLineIsTheRowLineTurnedAQuarter)
{
    M3GemArt art;
    // The green octagon is symmetric under a quarter turn, so only the stripes tell the two kinds apart.
    const QImage row = gemImage(art, 8 + 2);
    const QImage column = gemImage(art, 16 + 2);
    EXPECT_GT(differingPixels(row, column, 12), 200);
    // The arrows of a row line point left and right: white at the left edge on the centre line.
    EXPECT_GT(pixelAt(row, QPointF(60 - 0.92 * 40, 60)).lightness(), 200);
    EXPECT_GT(pixelAt(column, QPointF(60, 60 - 0.92 * 40)).lightness(), 200);
}

TEST(Match3Gems, HalfAlphaFadesTheGemAsOneLayer)
{
    M3GemArt art;
    const QImage full = gemImage(art, 8 + 1);
    const QImage half = gemImage(art, 8 + 1, {.alpha = 0.5});
    // On a stripe over the body: a layered fade halves the composite's alpha exactly; blending parts one by
    // one would leave the stripe's own alpha on top of the body's.
    for (const QPointF point : {QPointF(60, 60), QPointF(45, 60 - 0.42 * 40), QPointF(60, 75)}) {
        const QColor f = pixelAt(full, point);
        const QColor h = pixelAt(half, point);
        EXPECT_NEAR(h.alpha(), f.alpha() / 2.0, 3) << point.x() << "," << point.y();
        EXPECT_NEAR(h.red(), f.red(), 6);
        EXPECT_NEAR(h.green(), f.green(), 6);
    }
}

TEST(Match3Gems, SpinTurnsOnlyTheRainbow)
{
    M3GemArt art;
    EXPECT_GT(differingPixels(gemImage(art, 32), gemImage(art, 32, {.spin = 0.25})), 300);
    EXPECT_EQ(differingPixels(gemImage(art, 3), gemImage(art, 3, {.spin = 0.25}), 0), 0);
}

TEST(Match3Gems, NothingForNegativeTileAlphaOrScale)
{
    M3GemArt art;
    const QImage blank = paintedImage(QSize(120, 120), [](QPainter&) {});
    for (const auto& [tile, options] : {std::pair{-1, M3GemDraw{}}, std::pair{3, M3GemDraw{.alpha = 0}}, std::pair{3, M3GemDraw{.scale = 0}}})
        EXPECT_EQ(differingPixels(gemImage(art, tile, options), blank, 0), 0) << tile;
}

TEST(Match3Gems, OnePicturePerTileValue)
{
    M3GemArt art;
    (void)art.picture(3);
    (void)art.picture(3);
    (void)art.picture(24);
    EXPECT_EQ(art.pictureCount(), 2);
}

TEST(Match3Gems, AtRestLooksLikeDrawnDirectly)
{
    M3GemArt art;
    for (const double ratio : {1.0, 2.0})
        for (const int tile : {0, 9, 18, 27}) {
            const QImage direct = gemImage(art, tile, {}, ratio);
            const QImage rest = paintedImage(QSize(120, 120), [&](QPainter& p) { art.drawAtRest(p, tile, QPointF(60, 60), 40, ratio); }, ratio);
            // Resampling of the raster may move edge pixels slightly.
            EXPECT_LT(differingPixels(direct, rest, 40), direct.width() * direct.height() / 50) << tile << "@" << ratio;
        }
}

TEST(Match3Gems, SquashedAtRestLooksLikeDrawnDirectly)
{
    // A bounce's squashed looks are made from the flight bitmap: only resampled edges differ from the
    // squashed vectors.
    M3GemArt art;
    for (const double ratio : {1.0, 2.0})
        for (const int tile : {0, 9, 18, 27})
            for (const auto& squash : {std::pair{1.1, 0.9}, std::pair{0.96, 1.05}}) {
                const QPointF centre(60.3, 59.8);
                const QImage direct =
                    paintedImage(QSize(120, 120), [&](QPainter& p) { art.draw(p, tile, centre, 40, {.squash = squash}); }, ratio);
                const QImage rest =
                    paintedImage(QSize(120, 120), [&](QPainter& p) { art.drawAtRest(p, tile, centre, 40, ratio, squash); }, ratio);
                EXPECT_LT(differingPixels(direct, rest, 40), direct.width() * direct.height() / 25)
                    << tile << " " << squash.first << "x" << squash.second << "@" << ratio;
            }
}

TEST(Match3Gems, InkBoxHoldsEveryPaintedPixel)
{
    // At 2.5 pixels per design unit (a gem of size 125) the smoothing fringe is finer than the box's margin;
    // the rainbow gem's box holds it at every spin.
    M3GemArt art;
    std::vector<std::pair<int, double>> looks;
    for (int tile = 0; tile < 32; ++tile) looks.emplace_back(tile, 0);
    for (const double spin : {0.0, 0.13, 0.3, 0.61}) looks.emplace_back(32, spin);
    for (const auto& look : looks) {
        const int tile = look.first;
        const double spin = look.second;
        const QRectF box = art.inkBox(tile);
        const QImage image = paintedImage(QSize(420, 420), [&](QPainter& p) { art.draw(p, tile, QPointF(210, 210), 125, {.spin = spin}); });
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPointF unit((x + 0.5 - 210) / 2.5, (y + 0.5 - 210) / 2.5);
                if (qAlpha(image.pixel(x, y)) > 0 && !box.contains(unit)) ++outside;
            }
        EXPECT_EQ(outside, 0) << tile << " spin " << spin;
    }
}

TEST(Match3Gems, AtRestOffTheGridLooksLikeDrawnDirectly)
{
    // A centre between device pixels: the bitmap lands within half a pixel of it, only edge pixels differ.
    M3GemArt art;
    for (const double ratio : {1.0, 2.0})
        for (const int tile : {2, 13, 27}) {
            const QPointF centre(60.3, 59.8);
            const QImage direct = paintedImage(QSize(120, 120), [&](QPainter& p) { art.draw(p, tile, centre, 40); }, ratio);
            const QImage rest = paintedImage(QSize(120, 120), [&](QPainter& p) { art.drawAtRest(p, tile, centre, 40, ratio); }, ratio);
            EXPECT_LT(differingPixels(direct, rest, 40), direct.width() * direct.height() / 25) << tile << "@" << ratio;
        }
}

TEST(Match3Gems, TheKeptAtRestBitmapFollowsEachPartOfItsLook)
{
    // One art across the cases, each drawn beside a fresh art's: a key that missed a part would copy the
    // old look. Moving the gem keeps its bitmap.
    struct Case {
        int tile;
        std::pair<double, double> squash;
        double size;
        double ratio;
    };
    const Case base{9, {1, 1}, 40, 2};
    std::vector<Case> cases{base};
    for (int part = 0; part < 5; ++part) {
        Case c = base;
        switch (part) {
        case 0: c.tile = 10; break;
        case 1: c.squash.first = 1.1; break;
        case 2: c.squash.second = 0.9; break;
        case 3: c.size = 44; break;
        default: c.ratio = 1; break;
        }
        cases.push_back(c);
    }
    M3GemArt kept;
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tile << " " << c.squash.first << "x" << c.squash.second << " size " << c.size << " @" << c.ratio);
        M3GemArt fresh;
        const auto at = [&](M3GemArt& art, QPointF centre) {
            return paintedImage(QSize(120, 120), [&](QPainter& p) { art.drawAtRest(p, c.tile, centre, c.size, c.ratio, c.squash); }, c.ratio);
        };
        EXPECT_EQ(differingPixels(at(kept, QPointF(60, 60)), at(fresh, QPointF(60, 60)), 0), 0);
        EXPECT_EQ(kept.atRestCount(), ++count);
        (void)at(kept, QPointF(57, 62));
        EXPECT_EQ(kept.atRestCount(), count);
    }
}

TEST(Match3Gems, TheKeptRainbowIsTheLiveRainbowAtItsSpinStep)
{
    // The rainbow gem at rest turns in kRainbowTurns steps: each kept bitmap is the live gem at its step,
    // whatever the size, density and spin between steps; a turn later it is the same bitmap.
    struct Case {
        double spin;
        double size;
        double ratio;
    };
    M3GemArt kept;
    M3GemArt vectors;
    for (const Case c : {Case{0, 40, 2}, Case{0.3, 40, 2}, Case{0.3, 44, 2}, Case{0.77, 40, 1}, Case{17.0 / 128, 36, 1}}) {
        SCOPED_TRACE(::testing::Message() << "spin " << c.spin << " size " << c.size << " @" << c.ratio);
        const double step = std::round(c.spin * M3GemArt::kRainbowTurns) / M3GemArt::kRainbowTurns;
        const QImage live =
            paintedImage(QSize(120, 120), [&](QPainter& p) { vectors.draw(p, 32, QPointF(60, 60), c.size, {.spin = step}); }, c.ratio);
        const QImage rest = paintedImage(
            QSize(120, 120), [&](QPainter& p) { kept.drawAtRest(p, 32, QPointF(60, 60), c.size, c.ratio, {1, 1}, c.spin); }, c.ratio);
        // As the other gems' kept bitmaps: only edge pixels differ (the bitmap is laid on whole device pixels).
        EXPECT_LT(differingPixels(live, rest, 40), live.width() * live.height() / 25);
        const int count = kept.atRestCount();
        (void)paintedImage(
            QSize(120, 120), [&](QPainter& p) { kept.drawAtRest(p, 32, QPointF(57, 62), c.size, c.ratio, {1, 1}, c.spin + 1); }, c.ratio);
        EXPECT_EQ(kept.atRestCount(), count);
    }
    EXPECT_EQ(kept.atRestCount(), 5);
    // A bouncing rainbow gem is a new squash at a new spin every frame: it is drawn from vectors, keeping
    // nothing.
    const QImage squashed = paintedImage(
        QSize(120, 120), [&](QPainter& p) { kept.drawAtRest(p, 32, QPointF(60, 60), 40, 2, {1.1, 0.9}, 0.3); }, 2);
    const QImage live =
        paintedImage(QSize(120, 120), [&](QPainter& p) { vectors.draw(p, 32, QPointF(60, 60), 40, {.spin = 0.3, .squash = {1.1, 0.9}}); }, 2);
    EXPECT_EQ(differingPixels(live, squashed, 0), 0);
    EXPECT_EQ(kept.atRestCount(), 5);
}

TEST(Match3Gems, ABouncesSquashedBitmapsMakeRoomBeforeTheRestingGems)
{
    // A cascade's bounces fill the kept bitmaps with squashed looks while the resting gems are copied every
    // frame; once full, the looks not copied lately go and the resting gems' bitmaps stay (starting afresh
    // would make every gem again in the middle of the cascade).
    M3GemArt art;
    QImage image(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const auto frame = [&] {
        art.drawAtRest(p, 9, QPointF(20, 20), 6, 1);
        art.drawAtRest(p, 27, QPointF(20, 20), 6, 1);
    };
    for (int i = 0; art.atRestCount() < int(M3GemArt::kMaxAtRest); ++i) {
        if (i % 30 == 0) frame();
        art.drawAtRest(p, i % 30, QPointF(20, 20), 6, 1, {0.5 + 0.01 * (i / 30), 1});
    }
    art.drawAtRest(p, 3, QPointF(20, 20), 6, 1, {0.9, 1.1});
    const int kept = art.atRestCount();
    EXPECT_LT(kept, int(M3GemArt::kMaxAtRest));
    EXPECT_GT(kept, int(M3GemArt::kMaxAtRest) / 2);
    frame();
    EXPECT_EQ(art.atRestCount(), kept);
}

QRect inkRect(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 8) ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(Match3Gems, AFadingGemStaysInPlaceOnADenseScreen)
{
    // The faded layer is laid out in device pixels once, not scaled by the density a second time.
    M3GemArt art;
    for (const double ratio : {1.0, 2.0, 1.5})
        for (const int tile : {1, 26, 32}) {
            const QRect opaque = inkRect(gemImage(art, tile, {}, ratio));
            const QRect faded = inkRect(gemImage(art, tile, {.alpha = 0.5}, ratio));
            EXPECT_LE((faded.center() - opaque.center()).manhattanLength(), 2) << tile << "@" << ratio;
            EXPECT_LE(std::abs(faded.width() - opaque.width()), 2) << tile << "@" << ratio;
        }
}

TEST(Match3Gems, InFlightLooksLikeDrawnDirectly)
{
    // Scaled, turned and fading gems copied smoothly from their flight bitmap (the rainbow gem's at its spin
    // step); only resampled edges differ.
    M3GemArt art;
    struct Case {
        int tile;
        M3GemDraw pose;
    };
    for (const double ratio : {1.0, 2.0})
        for (const Case& c : {Case{1, {.alpha = 0.6, .rotation = 0.3, .scale = 0.8}}, Case{12, {.rotation = -0.6, .scale = 1.2}},
                             Case{26, {.alpha = 0.35, .scale = 0.5}}, Case{32, {.alpha = 0.7, .rotation = 0.2, .scale = 0.9, .spin = 5.0 / 128}},
                             Case{32, {.scale = 1.25, .spin = 77.0 / 128}}}) {
            const QPointF centre(60.3, 59.6);
            const QImage direct = paintedImage(QSize(120, 120), [&](QPainter& p) { art.draw(p, c.tile, centre, 40, c.pose); }, ratio);
            const QImage copied = paintedImage(QSize(120, 120), [&](QPainter& p) { EXPECT_TRUE(art.drawInFlight(p, c.tile, centre, 40, c.pose)); }, ratio);
            EXPECT_LT(differingPixels(direct, copied, 40), direct.width() * direct.height() / 50) << c.tile << "@" << ratio;
        }
}

TEST(Match3Gems, IceLayersAndCovers)
{
    const QRectF cell(0, 0, 100, 100);
    const auto ice = [&](int layers, double crack = 0) {
        return paintedImage(QSize(100, 100), [&](QPainter& p) { paintM3Ice(p, cell, layers, crack); });
    };
    // Pips right to left, one per layer: a fourth pip exists only with four layers, in the colours of three.
    const QPointF fourthPip(100 - (0.18 + 0.15 * 3) * 100, 100 - 0.17 * 100);
    EXPECT_GT(pixelAt(ice(4), fourthPip).lightness(), 240);
    EXPECT_LT(pixelAt(ice(3), fourthPip).lightness(), 240);
    EXPECT_EQ(pixelAt(ice(4), QPointF(80, 30)).rgba(), pixelAt(ice(3), QPointF(80, 30)).rgba());
    EXPECT_EQ(differingPixels(ice(0), paintedImage(QSize(100, 100), [](QPainter&) {}), 0), 0);
    EXPECT_GT(pixelAt(ice(1, 1.0), QPointF(70, 60)).lightness(), pixelAt(ice(1), QPointF(70, 60)).lightness());

    const auto jelly = [&](double wobble) {
        return paintedImage(QSize(100, 100), [&](QPainter& p) { paintM3Jelly(p, cell, 1, wobble); });
    };
    const QPointF justInside(6, 50);
    EXPECT_GT(pixelAt(jelly(0), justInside).alpha(), 100);
    EXPECT_LT(pixelAt(jelly(-1), justInside).alpha(), 20);
}

} // namespace
} // namespace kavo::match3
