// The raster cache: bitmap sizes, the direct path, reuse, the memory budget with its eviction order,
// and the animation window.
#include "verad/verad_raster_cache.h"

#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

namespace kavo {
namespace {

using namespace std::chrono_literals;
using Outcome = VeradRasterOutcome;

class RasterCacheTest : public ::testing::Test {
protected:
    RasterCacheTest() : target(64, 64, QImage::Format_ARGB32_Premultiplied), painter(&target) { target.fill(0); }

    Outcome paint(const QString& identity, const QString& key, QSizeF size, double ratio = 1, double bleed = 0)
    {
        return cache.paint(painter, [this](QPainter& p) {
            ++draws;
            p.fillRect(QRectF(0, 0, 4, 4), Qt::red);
        }, identity, key, size, ratio, bleed);
    }

    test::VirtualClock clock;
    VeradRasterCache cache{clock};
    QImage target;
    QPainter painter;
    int draws = 0;
};

TEST_F(RasterCacheTest, GlyphSizedArtBecomesABitmapOfTheDevicePixels)
{
    EXPECT_EQ(paint("glyph", "k", QSizeF(24, 24), 1.5, 5), Outcome::rasterised);
    // ceil((24 + 10) × 1.5) = 51 pixels a side.
    EXPECT_EQ(cache.totalBytes(), 51 * 51 * 4);
    EXPECT_EQ(cache.totalBytes(), 10'404);
    const QString full = VeradRasterCache::fullKey("k", QSizeF(24, 24), 1.5, 5);
    EXPECT_EQ(full, QStringLiteral("k|24.0x24.0@1.5+5.0"));
    EXPECT_TRUE(cache.contains(full));
    painter.end();
    // The art is copied to the target at its place: the red square at the origin, not at the bleed.
    EXPECT_EQ(target.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(target.pixel(10, 10), 0u);
}

TEST_F(RasterCacheTest, PaintingTheSameArtTwiceRasterisesOnce)
{
    EXPECT_EQ(paint("a", "k", QSizeF(10, 10)), Outcome::rasterised);
    EXPECT_EQ(paint("a", "k", QSizeF(10, 10)), Outcome::reused);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(cache.entryCount(), 1);
}

TEST_F(RasterCacheTest, InvalidOrOversizedArtIsPaintedDirectly)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QSizeF size;
        double ratio, bleed;
    } cases[] = {{QSizeF(0, 10), 1, 0},   {QSizeF(10, inf), 1, 0},  {QSizeF(10, 10), 0, 0},
                 {QSizeF(10, 10), 1, -1}, {QSizeF(10, 10), nan, 0}, {QSizeF(nan, 10), 1, 0},
                 {QSizeF(10, 10), 1, inf}, {QSizeF(1449, 1449), 1, 0}, {QSizeF(1e300, 1e300), 1e300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(paint("a", "k", c.size, c.ratio, c.bleed), Outcome::direct);
    EXPECT_EQ(draws, int(std::size(cases)));
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.totalBytes(), 0);
    // 1448 × 1448 × 4 = 8,386,816 bytes still fits one bitmap.
    EXPECT_EQ(paint("a", "k", QSizeF(1448, 1448)), Outcome::rasterised);
    EXPECT_EQ(cache.totalBytes(), 8'386'816);
}

TEST_F(RasterCacheTest, TheBudgetEvictsTheLeastRecentlyUsedFirst)
{
    // Each bitmap is 1400 × 1400 × 4 = 7,840,000 bytes; five fit in 40 MiB, six do not.
    const QSizeF big(1400, 1400);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(paint(QString("art%1").arg(i), QString("k%1").arg(i), big), Outcome::rasterised);
    EXPECT_EQ(cache.entryCount(), 5);
    EXPECT_EQ(paint("art0", "k0", big), Outcome::reused); // art0 becomes the newest

    EXPECT_EQ(paint("art5", "k5", big), Outcome::rasterised);
    EXPECT_LE(cache.totalBytes(), VeradRasterCache::kMaxTotalBytes);
    EXPECT_EQ(cache.entryCount(), 5);
    EXPECT_FALSE(cache.contains(VeradRasterCache::fullKey("k1", big, 1, 0))); // the oldest went
    EXPECT_TRUE(cache.contains(VeradRasterCache::fullKey("k0", big, 1, 0)));
    EXPECT_TRUE(cache.contains(VeradRasterCache::fullKey("k5", big, 1, 0)));

    for (int i = 6; i < 12; ++i) {
        paint(QString("art%1").arg(i), QString("k%1").arg(i), big);
        EXPECT_LE(cache.totalBytes(), VeradRasterCache::kMaxTotalBytes);
    }
    EXPECT_TRUE(cache.contains(VeradRasterCache::fullKey("k11", big, 1, 0)));
}

TEST_F(RasterCacheTest, ClearForgetsEverything)
{
    paint("a", "k", QSizeF(10, 10));
    cache.clear();
    EXPECT_EQ(cache.totalBytes(), 0);
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(paint("a", "k", QSizeF(10, 10)), Outcome::rasterised);
    EXPECT_EQ(cache.totalBytes(), 400);
}

TEST_F(RasterCacheTest, ArtThatChangesEveryFrameIsPaintedLiveUntilTheWindowEnds)
{
    const QSizeF size(10, 10);
    std::vector<Outcome> frames;
    for (int frame = 1; frame <= 6; ++frame) {
        frames.push_back(paint("glyph", QString("colour%1").arg(frame), size));
        clock.advance(16ms);
    }
    EXPECT_EQ(frames, (std::vector<Outcome>{Outcome::rasterised, Outcome::rasterised, Outcome::rasterised,
                                            Outcome::direct, Outcome::direct, Outcome::direct}));
    EXPECT_EQ(cache.entryCount(), 3);
    // A hit never counts as a change: the first look is still reused inside the window.
    EXPECT_EQ(paint("glyph", "colour1", size), Outcome::reused);
    // Other art is not held back by this one.
    EXPECT_EQ(paint("other", "x", size), Outcome::rasterised);

    // More than 500 ms after the first frame a new window opens and the next look is cached again.
    clock.advance(500ms);
    EXPECT_EQ(paint("glyph", "colour7", size), Outcome::rasterised);
    EXPECT_EQ(paint("glyph", "colour8", size), Outcome::rasterised);
}

TEST_F(RasterCacheTest, SteadyLooksPaintedInTurnAreKeptWhenTheyComeAgain)
{
    // Two covers of one art at two widths, first shown at ratio 1, then at ratio 2: four looks in one
    // window, none of them changing.
    const auto frame = [this](double ratio) {
        const std::vector<Outcome> outcomes{paint("cover", "k", QSizeF(239, 120), ratio),
                                            paint("cover", "k", QSizeF(238, 120), ratio)};
        clock.advance(16ms);
        return outcomes;
    };
    EXPECT_EQ(frame(1), (std::vector<Outcome>{Outcome::rasterised, Outcome::rasterised}));
    EXPECT_EQ(frame(2), (std::vector<Outcome>{Outcome::rasterised, Outcome::direct}));
    // The fourth look comes again on the next frame: it is steady, so it is kept from then on.
    EXPECT_EQ(frame(2), (std::vector<Outcome>{Outcome::reused, Outcome::rasterised}));
    EXPECT_EQ(frame(2), (std::vector<Outcome>{Outcome::reused, Outcome::reused}));
    EXPECT_EQ(cache.entryCount(), 4);
    // A look that changes every frame is still painted live in the same window.
    EXPECT_EQ(paint("cover", "k", QSizeF(240, 120), 2), Outcome::direct);
}

TEST_F(RasterCacheTest, KeyNumbersKeepTheirDecimalForm)
{
    EXPECT_EQ(VeradRasterCache::keyNumber(24), QStringLiteral("24.0"));
    EXPECT_EQ(VeradRasterCache::keyNumber(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(VeradRasterCache::keyNumber(0.1), QStringLiteral("0.1"));
}

} // namespace
} // namespace kavo
