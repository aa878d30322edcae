// The board effects at their edge moments: blast rings and flash, beam span, bolts, shards and the banner.
#include "games/match3/match3_board_painter.h"
#include "games/match3/match3_fx.h"
#include "games/match3/match3_fx_sprites.h"
#include "games/match3/match3_gems.h"
#include "tests/games/match3/match3_paint_probe.h"
#include "tests/support/image_difference.h"

#include <gtest/gtest.h>

namespace kavo::match3 {
namespace {

using testing::differingPixels;
using testing::paintedImage;
using testing::pixelAt;

const M3Geo kGeo{QPointF(10, 10), 40, 9, 9};

QImage fxImage(M3Fx& fx, double now)
{
    M3FxSprites sprites;
    return paintedImage(QSize(380, 380), [&](QPainter& p) { fx.paint(p, kGeo, now, sprites); });
}

TEST(Match3Fx, ProgressIsClamped)
{
    M3Flash flash(100, 200);
    for (const auto& [now, p] : {std::pair{50.0, 0.0}, std::pair{200.0, 0.5}, std::pair{400.0, 1.0}}) EXPECT_DOUBLE_EQ(flash.progress(now), p);
}

TEST(Match3Fx, BlastRingsAndFlashAtTheirMoments)
{
    M3Blast blast(0, 520, 40, 2, 1.4);
    const double r = (1.4 + 0.5) * 40;
    EXPECT_DOUBLE_EQ(blast.ringRadius(kGeo, 0), 0);
    ASSERT_TRUE(blast.flashRadius(kGeo, 0));
    EXPECT_DOUBLE_EQ(*blast.flashRadius(kGeo, 0), 0.6 * r);
    EXPECT_FALSE(blast.flashRadius(kGeo, 0.4 * 520 + 1));
    // After 0.4 only the rings: the centre of the cell is clear again.
    const QPointF centre = kGeo.cellCenter(40);
    EXPECT_GT(pixelAt(fxImage(blast, 10), centre).alpha(), 150);
    EXPECT_EQ(pixelAt(fxImage(blast, 0.5 * 520), centre).alpha(), 0);
}

TEST(Match3Fx, BeamSpansTheRowFromPointFourFive)
{
    M3Beam row(0, 420, 40, true, -1);
    const QRectF board = kGeo.board();
    const QRectF early = row.span(kGeo, 0.2 * 420);
    EXPECT_GT(early.left(), board.left() + 1);
    const QRectF full = row.span(kGeo, 0.45 * 420);
    EXPECT_NEAR(full.left(), board.left(), 1e-6);
    EXPECT_NEAR(full.right(), board.right(), 1e-6);
    EXPECT_DOUBLE_EQ(row.reach(0.45 * 420), 1);
    // No end glow once the span is whole; the beam fades out from 0.5.
    const QImage at45 = fxImage(row, 0.45 * 420);
    EXPECT_EQ(pixelAt(at45, QPointF(board.left() - 10, kGeo.cellCenter(40).y())).alpha(), 0);
    EXPECT_GT(pixelAt(fxImage(row, 0.5 * 420), kGeo.cellCenter(40)).alpha(),
              pixelAt(fxImage(row, 0.9 * 420), kGeo.cellCenter(40)).alpha());
    M3Beam column(0, 420, 40, false, 3);
    const QRectF down = column.span(kGeo, 300);
    EXPECT_NEAR(down.top(), board.top(), 1e-6);
    EXPECT_NEAR(down.bottom(), board.bottom(), 1e-6);
}

TEST(Match3Fx, BoltOfOneCellDrawsNothingAndHoldsItsZigzag)
{
    M3Bolt same(0, 300, 12, 12, 1, 12);
    EXPECT_TRUE(same.points(kGeo, 150).empty());
    EXPECT_EQ(differingPixels(fxImage(same, 150), paintedImage(QSize(380, 380), [](QPainter&) {}), 0), 0);
    M3Bolt bolt(0, 300, 0, 80, 1, 80);
    // 90 and 134 share the window floor(now / 45) = 2; 135 starts the next one.
    EXPECT_EQ(bolt.points(kGeo, 200).size(), 8u);
    EXPECT_EQ(bolt.points(kGeo, 225), bolt.points(kGeo, 269));
    EXPECT_NE(bolt.points(kGeo, 269), bolt.points(kGeo, 270));
}

TEST(Match3Fx, ShardsWithoutColourAreTwinklesMadeOnce)
{
    M3Shards white(0, 560, 40, -1, 10, 1.1, M3Random(1234));
    M3Shards twin(0, 560, 40, -1, 10, 1.1, M3Random(1234));
    ASSERT_EQ(white.parts().size(), 10u);
    EXPECT_EQ(&white.parts(), &white.parts());
    EXPECT_EQ(white.parts()[3].vx, twin.parts()[3].vx);
    // Every painted pixel of a colourless burst is white.
    const QImage image = fxImage(white, 120);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 40) continue;
            ++painted;
            EXPECT_GE(std::min({c.red(), c.green(), c.blue()}) * 255 / std::max(c.alpha(), 1), 250);
        }
    EXPECT_GT(painted, 0);
    M3Shards red(0, 560, 40, 0, 8, 1.0, M3Random(99));
    bool kite = false;
    for (const auto& part : red.parts()) kite = kite || part.mix <= 0.62;
    EXPECT_TRUE(kite);
}

TEST(Match3Fx, GlowSpritesPaintLikeTheirVectors)
{
    // Centres between device pixels and radii between whole ones: the copy stays within a few levels.
    M3GlowSprites sprites;
    struct Case {
        QPointF centre;
        double radius;
        double alpha;
        double ratio;
    };
    for (const Case c : {Case{{60.3, 47.8}, 37.2, 0.45, 1.0}, Case{{60.3, 47.8}, 37.2, 0.8, 2.0}, Case{{55, 55}, 40, 0.55, 2.0}}) {
        const QColor colour = m3Color(3).glow;
        const QImage direct = paintedImage(QSize(120, 120), [&](QPainter& p) { paintM3Glow(p, c.centre, colour, c.radius, c.alpha); }, c.ratio);
        const QImage copied = paintedImage(QSize(120, 120), [&](QPainter& p) { sprites.paint(p, c.centre, colour, c.radius, c.alpha); }, c.ratio);
        EXPECT_GT(pixelAt(direct, c.centre).alpha(), 80);
        EXPECT_EQ(differingPixels(direct, copied, 4), 0) << c.radius << "@" << c.ratio;
    }
    const int made = sprites.spriteCount();
    (void)paintedImage(QSize(120, 120), [&](QPainter& p) { sprites.paint(p, QPointF(20, 30), m3Color(3).glow, 40, 0.2); }, 2.0);
    EXPECT_EQ(sprites.spriteCount(), made);
    // A turned canvas takes the vectors.
    const auto turned = [](const std::function<void(QPainter&)>& paint) {
        return paintedImage(QSize(120, 120), [&](QPainter& p) {
            p.translate(60, 60);
            p.rotate(30);
            paint(p);
        });
    };
    EXPECT_EQ(differingPixels(turned([](QPainter& p) { paintM3Glow(p, QPointF(5, 5), Qt::red, 30, 0.7); }),
                              turned([&](QPainter& p) { sprites.paint(p, QPointF(5, 5), Qt::red, 30, 0.7); }), 0),
              0);
}

TEST(Match3Fx, CopiedTwinklesPaintLikeTheirVectors)
{
    // Copies land on the nearest device pixel, turned to the nearest 64th of a quarter turn and sized to the
    // nearest half pixel: the same ink, each edge within about half a device pixel.
    M3FxSprites sprites;
    struct Case {
        QPointF centre;
        double size;
        double angle;
        double alpha;
        double ratio;
    };
    for (const Case c : {Case{{30.3, 29.6}, 12.7, 0.31, 1.0, 2.0}, Case{{30.0, 30.0}, 6.4, 2.9, 0.6, 2.0}, Case{{29.8, 30.4}, 9.1, -4.2, 0.9, 1.0},
                         Case{{30.2, 30.1}, 4.0, 1.0, 0.35, 2.0}}) {
        const auto image = [&](auto paint) {
            return paintedImage(QSize(60, 60), [&](QPainter& p) { paint(p, c.centre, c.size, c.angle, c.alpha); }, c.ratio);
        };
        const QImage direct = image(paintM3TwinkleVectors);
        const QImage copied = image([&](QPainter& p, QPointF centre, double size, double angle, double alpha) {
            sprites.twinkle(p, centre, size, angle, alpha);
        });
        double inkDirect = 0;
        double inkCopied = 0;
        int painted = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                inkDirect += qAlpha(direct.pixel(x, y));
                inkCopied += qAlpha(copied.pixel(x, y));
                painted += qAlpha(direct.pixel(x, y)) > 0;
            }
        EXPECT_NEAR(inkCopied / inkDirect, 1.0, 0.06) << c.size;
        EXPECT_LT(differingPixels(direct, copied, 140), painted / 20 + 2) << c.size;
    }
    // The same size and turn a quarter turn on, elsewhere and fainter, is the kept bitmap again.
    const int kept = sprites.twinkleCount();
    EXPECT_EQ(kept, 4);
    (void)paintedImage(QSize(60, 60), [&](QPainter& p) { sprites.twinkle(p, QPointF(20.4, 35.1), 12.7, 0.31 + 3 * 1.5707963267948966, 0.2); }, 2.0);
    EXPECT_EQ(sprites.twinkleCount(), kept);
}

TEST(Match3Fx, AKeptShimmerMaskPaintsAsTheClippedBand)
{
    // Over a gem and on clear pixels, for the shapes, the bomb's square, both densities and places off the
    // pixel grid: the band cut by the kept outline is the band cut by the clip within a few levels.
    M3FxSprites sprites;
    struct Case {
        int tile;
        QPointF centre;
        double phase;
        double ratio;
    };
    M3GemArt art;
    for (const Case c : {Case{9, {40, 40}, 0.5, 2}, Case{12, {40.3, 39.6}, 0.2, 2}, Case{27, {39.8, 40.45}, 0.7, 2},
                         Case{17, {40.25, 40}, 0.6, 1}, Case{30, {40, 40}, 0.05, 1}}) {
        SCOPED_TRACE(::testing::Message() << "tile " << c.tile << " phase " << c.phase << " @" << c.ratio);
        for (const bool overGem : {false, true}) {
            const auto image = [&](bool kept) {
                return paintedImage(
                    QSize(80, 80),
                    [&](QPainter& p) {
                        if (overGem) art.draw(p, c.tile, c.centre, 25);
                        if (kept) EXPECT_TRUE(sprites.shimmer(p, c.tile, c.centre, 25, c.phase));
                        else paintM3Shimmer(p, c.tile, c.centre, 25, c.phase);
                    },
                    c.ratio);
            };
            const QImage clipped = image(false);
            const QImage kept = image(true);
            const QImage bare = paintedImage(
                QSize(80, 80), [&](QPainter& p) { if (overGem) art.draw(p, c.tile, c.centre, 25); }, c.ratio);
            EXPECT_GT(differingPixels(clipped, bare, 8), 40); // the band shows
            EXPECT_LT(differingPixels(clipped, kept, 3), 12);
            EXPECT_EQ(differingPixels(clipped, kept, 8), 0);
        }
    }
    EXPECT_EQ(sprites.shimmerMaskCount(), 5);
    // A turned canvas takes the vectors.
    (void)paintedImage(QSize(80, 80), [&](QPainter& p) {
        p.rotate(5);
        EXPECT_FALSE(sprites.shimmer(p, 9, QPointF(40, 40), 25, 0.5));
    });
}

TEST(Match3Fx, BannerTextOnlyWhileTheRibbonIsOpen)
{
    M3Banner banner(0, 1000, QStringLiteral("No moves left — shuffling"), std::nullopt);
    struct Case {
        double p;
        bool shown;
    };
    for (const Case c : {Case{0.0, false}, Case{0.005, false}, Case{0.1, true}, Case{0.5, true}, Case{0.93, true}, Case{0.94, false}, Case{0.99, false}})
        EXPECT_EQ(banner.textShown(c.p * 1000), c.shown) << c.p;
}

TEST(Match3Fx, FloatingTextStaysInsideTheBoardAndRelaysOutOnResize)
{
    M3FloatText text(0, 950, QStringLiteral("+1234567"), {4, 0}, QColor(Qt::yellow), std::nullopt, 0.46);
    const QPointF at = text.placeAt(kGeo, 500);
    EXPECT_GT(at.x(), kGeo.cellCenter(36).x());
    EXPECT_EQ(text.layouts(), 1);
    (void)text.placeAt(kGeo, 600);
    EXPECT_EQ(text.layouts(), 1);
    const M3Geo bigger{QPointF(0, 0), 60, 9, 9};
    (void)text.placeAt(bigger, 600);
    EXPECT_EQ(text.layouts(), 2);
}

TEST(Match3Fx, AFloatingTextPastItsPopIsItsImageWhereTheEngineWouldLayIt)
{
    // The plain copy against the engine's transforming one (a canvas turned by a hair takes that road),
    // at full size and fading, at both densities: the same pixels but where an edge moves by half a pixel.
    for (const double ratio : {1.0, 2.0})
        for (const double now : {500.0, 880.0}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " at " << now);
            M3FloatText text(0, 950, QStringLiteral("+1234"), {4.3, 3.6}, m3Color(1).glow, std::nullopt, 0.46);
            M3FxSprites sprites;
            const QImage copied = paintedImage(QSize(380, 380), [&](QPainter& p) { text.paint(p, kGeo, now, sprites); }, ratio);
            const QImage turned = paintedImage(QSize(380, 380), [&](QPainter& p) {
                p.rotate(1e-7);
                text.paint(p, kGeo, now, sprites);
            }, ratio);
            EXPECT_GT(differingPixels(copied, paintedImage(QSize(380, 380), [](QPainter&) {}, ratio), 0), 100);
            EXPECT_EQ(test::pixelsBeyondHalfAPixel(copied, turned, 8), 0);
        }
}

} // namespace
} // namespace kavo::match3
