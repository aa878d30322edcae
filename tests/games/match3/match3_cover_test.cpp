// The match-3 cover: the same picture at every paint, one cached image per variant, the board following the
// height on a strip and the width on a tall tile, an evenly grey picture through the filter, the tilted
// board's rainbow glowing in its beam, and its registration for the hall.
#include "games/match3/match3_cover.h"

#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_raster_cache.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::match3;

namespace {

class Match3Cover : public test::GameShellTest {
protected:
    QImage painted(bool dark, std::optional<double> ratio, std::optional<GameArtFilter> filter, QSizeF size, VeradRasterCache& cache)
    {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Match3CoverPainter(dark, ratio, filter, gems).paint(painter, size, cache);
        return image;
    }
    M3GemArt gems;
};

TEST_F(Match3Cover, EveryPaintGivesTheSamePictureAndEachVariantOneCachedImage)
{
    VeradRasterCache cache(clock);
    const QSizeF size(240, 120);
    // Without a ratio nothing is cached.
    const QImage direct = painted(false, std::nullopt, std::nullopt, size, cache);
    EXPECT_EQ(painted(false, std::nullopt, std::nullopt, size, cache), direct);
    EXPECT_EQ(cache.entryCount(), 0);

    const QImage light = painted(false, 1.0, std::nullopt, size, cache);
    EXPECT_EQ(light, direct);
    (void)painted(false, 1.0, std::nullopt, size, cache);
    EXPECT_EQ(cache.entryCount(), 1);
    const QImage dark = painted(true, 1.0, std::nullopt, size, cache);
    EXPECT_EQ(cache.entryCount(), 2);
    EXPECT_NE(light.pixelColor(4, 4), dark.pixelColor(4, 4));
    EXPECT_EQ(Match3CoverPainter(true, 1.0, std::nullopt, gems).cacheKey(), QStringLiteral("cover|match3|true|null"));
    EXPECT_NE(Match3CoverPainter(true, 1.0, GameArtFilter::grey(), gems).cacheKey(),
              Match3CoverPainter(true, 1.0, std::nullopt, gems).cacheKey());

    const Match3CoverPainter plain(false, 1.0, std::nullopt, gems);
    EXPECT_FALSE(plain.shouldRepaint(Match3CoverPainter(false, 1.0, std::nullopt, gems)));
    EXPECT_TRUE(plain.shouldRepaint(Match3CoverPainter(false, 2.0, std::nullopt, gems)));
    EXPECT_TRUE(plain.shouldRepaint(Match3CoverPainter(false, 1.0, GameArtFilter::grey(), gems)));
}

TEST_F(Match3Cover, TheBoardFollowsTheHeightOnAStripAndTheWidthOnATallTile)
{
    EXPECT_DOUBLE_EQ(Match3CoverPainter::cellEdge(QSizeF(720, 98)), 98 / 4.9);
    EXPECT_DOUBLE_EQ(Match3CoverPainter::cellEdge(QSizeF(72, 300)), 10.0);
    // The strip's board stands in the middle of its width, the ground alone at its ends.
    VeradRasterCache cache(clock);
    const QImage strip = painted(true, std::nullopt, std::nullopt, QSizeF(720, 98), cache);
    EXPECT_NE(strip.pixelColor(360, 10), strip.pixelColor(40, 10)) << "the plate stands out of the ground";
}

TEST_F(Match3Cover, TheGreyFilterGreysThePictureEvenly)
{
    VeradRasterCache cache(clock);
    const QSizeF size(160, 90);
    const QImage grey = painted(false, std::nullopt, GameArtFilter::grey(), size, cache);
    int coloured = 0;
    for (int y = 0; y < grey.height(); y += 3)
        for (int x = 0; x < grey.width(); x += 3) {
            const QColor c = grey.pixelColor(x, y);
            if (std::abs(c.red() - c.green()) > 3 || std::abs(c.red() - c.blue()) > 3) ++coloured;
        }
    EXPECT_EQ(coloured, 0);
    // The rainbow's glow sits over the board's middle: grey there too, and brighter than the ground.
    const QColor middle = grey.pixelColor(int(size.width() / 2 + 0.5 * Match3CoverPainter::cellEdge(size)), int(0.54 * size.height() - 0.5 * Match3CoverPainter::cellEdge(size)));
    EXPECT_GT(middle.lightness(), grey.pixelColor(2, 2).lightness());
}

TEST_F(Match3Cover, TheHallFindsItUnderTheGamesId)
{
    GameCoverArts covers;
    registerMatch3Cover(covers);
    const GameCoverArt* make = covers.find(QStringLiteral("match3"));
    ASSERT_NE(make, nullptr);
    QWidget parent;
    GameCoverArtInputs inputs;
    inputs.dark = true;
    inputs.height = 90;
    inputs.filter = GameArtFilter::grey();
    auto* art = dynamic_cast<Match3CoverArt*>((*make)(inputs, &parent));
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(art->isDark());
    EXPECT_TRUE(art->isGreyed());
    EXPECT_EQ(art->height(), 90);
    EXPECT_TRUE(art->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
