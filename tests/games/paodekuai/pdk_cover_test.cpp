// The paodekuai cover: its size in an unbounded space, the fan's card width on strips and tiles, one
// cached image for equal covers, the themes' shared card faces and the greyed look.
#include "games/paodekuai/pdk_cover.h"

#include "games/cards/cards_face.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_raster_cache.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kavo;
using namespace kavo::paodekuai;

namespace {

// Paints a cover on a transparent image of its own size. The cache is passed in by the caller, so
// several paints within one test can share stored images.
class PdkCover : public test::GameShellTest {
protected:
    static QImage painted(const PdkCoverPainter& cover, QSizeF size, VeradRasterCache& cache)
    {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        cover.paint(painter, size, cache);
        return image;
    }
};

TEST_F(PdkCover, AnUnboundedCoverIs192By120)
{
    EXPECT_EQ(PdkCoverArt::sizeFor(std::nullopt, std::nullopt), QSizeF(192, 120));
    // The width follows a given height at 192 to 120, so 100 gives 160. A given width does not
    // change the height, which stays at 120.
    EXPECT_EQ(PdkCoverArt::sizeFor(std::nullopt, 100), QSizeF(160, 100));
    EXPECT_EQ(PdkCoverArt::sizeFor(300, std::nullopt), QSizeF(300, 120));
    PdkCoverArt art(false, std::nullopt);
    EXPECT_EQ(art.sizeHint(), QSize(192, 120));
}

TEST_F(PdkCover, CardsFollowTheHeightOnAStripAndTheWidthOnATile)
{
    // The width is the smaller of 0.44 of the height and the cover's width divided by 5.4. On the
    // strip 44 is below 1000 / 5.4 = 185; on the tile 37 is below 52.8. The two limits meet at
    // 0.44 x 5.4 = 2.376.
    EXPECT_DOUBLE_EQ(PdkCoverPainter::cardWidth(QSizeF(1000, 100)), 44);
    EXPECT_DOUBLE_EQ(PdkCoverPainter::cardWidth(QSizeF(200, 120)), 200 / 5.4);
    // The two meet at W = 2.376 H.
    EXPECT_NEAR(PdkCoverPainter::cardWidth(QSizeF(2.376 * 120, 120)), 0.44 * 120, 1e-9);
}

TEST_F(PdkCover, TwoEqualCoversShareOneCachedImage)
{
    VeradRasterCache cache(clock);
    const PdkCoverPainter light(false, QStringLiteral("Inter"), 1.0, std::nullopt);
    // The key holds the theme flag, the font family and the filter. The scale of 1.0 is not in it;
    // that joins the size in the full key below.
    EXPECT_EQ(light.cacheKey(), QStringLiteral("cover|pdk|false|Inter|null"));
    const QImage first = painted(light, QSizeF(192, 120), cache);
    // Taken after the first paint, so that a second stored image would show as growth.
    const std::int64_t bytes = cache.totalBytes();
    EXPECT_GT(bytes, 0);
    EXPECT_TRUE(cache.contains(VeradRasterCache::fullKey(light.cacheKey(), QSizeF(192, 120), 1.0, 0)));
    // A new painter object with equal values must find the image of the first one: equality
    // counts, not identity.
    const QImage second = painted(PdkCoverPainter(false, QStringLiteral("Inter"), 1.0, std::nullopt), QSizeF(192, 120), cache);
    EXPECT_EQ(cache.totalBytes(), bytes);
    EXPECT_EQ(first, second);
    const PdkCoverPainter dark(true, QStringLiteral("Inter"), 1.0, std::nullopt);
    EXPECT_EQ(dark.cacheKey(), QStringLiteral("cover|pdk|true|Inter|null"));
    (void)painted(dark, QSizeF(192, 120), cache);
    // The other theme has another key and therefore takes up room of its own.
    EXPECT_GT(cache.totalBytes(), bytes);
    EXPECT_TRUE(light.shouldRepaint(dark));
    EXPECT_FALSE(light.shouldRepaint(PdkCoverPainter(false, QStringLiteral("Inter"), 1.0, std::nullopt)));
}

TEST_F(PdkCover, TheThemesShareTheCardFacesAndTheGreyCoverIsGrey)
{
    // The three covers go through one cache at one size, so the theme and the filter must separate
    // their keys. Otherwise a later cover would get the image of an earlier one.
    VeradRasterCache cache(clock);
    const QSizeF size(192, 120);
    const QImage light = painted(PdkCoverPainter(false, {}, std::nullopt, std::nullopt), size, cache);
    const QImage dark = painted(PdkCoverPainter(true, {}, std::nullopt, std::nullopt), size, cache);
    // The top card of the fan's middle (i = 3), half a card above its pivot: the same face in both themes.
    const double a = PdkCoverPainter::cardWidth(size);
    const double e = a / cards::kDdzCardAspect;
    // At 192 by 120 a card is 192 / 5.4 = 35.6 wide, which puts x at 96 + 8.5 + 7.1, cut to 111.
    const QPoint face(int(size.width() / 2 + 0.48 * a * 0.5 + 0.2 * a), int(0.53 * size.height() + e / 2 + 0.03 * a * 0.25 - 0.8 * e));
    EXPECT_EQ(light.pixelColor(face), dark.pixelColor(face));
    // The felt differs.
    EXPECT_NE(light.pixelColor(6, 6), dark.pixelColor(6, 6));
    const QImage grey = painted(PdkCoverPainter(false, {}, std::nullopt, GameArtFilter::grey()), size, cache);
    // Equal red, green and blue would be a pure grey; a difference of up to 3 levels is tolerated.
    const QColor corner = grey.pixelColor(20, 20);
    EXPECT_LE(std::abs(corner.red() - corner.blue()), 3);
    EXPECT_LE(std::abs(corner.red() - corner.green()), 3);
}

} // namespace
