// The gallery: generator starts, the size rule, the art painter's repaint rule, and for each landscape
// identical repaints with a fixed count of generator draws.
#include "base/worker_pools.h"
#include "games/jigsaw/jigsaw_art_kit.h"
#include "games/jigsaw/jigsaw_gallery.h"

#include "tests/support/run_sync.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kavo::jigsaw {
namespace {

struct GalleryPaint {
    QImage image;
    std::int64_t draws = 0;
};

GalleryPaint galleryPaint(const QString& id, std::int64_t seed, QSize size = {200, 150})
{
    // Each paint gets a new transparent canvas, so two images can differ only through the id, the
    // seed or the size.
    GalleryPaint out{QImage(size, QImage::Format_ARGB32_Premultiplied), 0};
    out.image.fill(Qt::transparent);
    QPainter painter(&out.image);
    // The returned count is the number of generator draws the picture used, which can reveal a
    // change in the drawing that the pixels do not explain.
    out.draws = paintJigsawArtCounted(painter, QSizeF(size), id, seed);
    return out;
}

TEST(JigsawGallery, GeneratorStartsFromTheIdAndTheSeedsLowBits)
{
    EXPECT_EQ(jigsawArtStart(QStringLiteral("sky_sunset"), 7), 0x92A5EADEu);
    EXPECT_EQ(jigsawArtStart(QStringLiteral("geo_triangles"), 0), 0xFD8EF258u);
    EXPECT_EQ(jigsawArtStart(QStringLiteral("geo_triangles"), 1), 0xFD8EF259u);
    // This seed brings the start for this id to exactly 0, and the function returns that 0
    // unchanged. The replacement is left to the generator, as checked next.
    EXPECT_EQ(jigsawArtStart(QStringLiteral("geo_circles"), 1045556), 0u);
    // The zero rule: a zero state starts where the generator's 0x9E3779B9 does.
    JigsawRng zero(0);
    JigsawRng golden(0x9E3779B9u);
    EXPECT_EQ(zero.next(), golden.next());
    EXPECT_EQ(jigsawArtStart(QStringLiteral("land_sea"), 5),
              jigsawArtStart(QStringLiteral("land_sea"), 5 + (std::int64_t(1) << 32)));
    // Only the low 32 bits of the seed count, and for -1 they are all ones, the same as
    // 0xFFFFFFFF.
    EXPECT_EQ(jigsawArtStart(QStringLiteral("land_sea"), -1), jigsawArtStart(QStringLiteral("land_sea"), 0xFFFFFFFFll));
}

TEST(JigsawGallery, SeedsThatDifferByTwoToTheThirtySecondPaintTheSamePicture)
{
    const GalleryPaint a = galleryPaint(QStringLiteral("land_city"), 12);
    const GalleryPaint b = galleryPaint(QStringLiteral("land_city"), 12 + (std::int64_t(1) << 32));
    const GalleryPaint c = galleryPaint(QStringLiteral("land_city"), -7);
    // 2^32 - 7 is 0xFFFFFFF9, so this is the low half of the seed -7.
    const GalleryPaint d = galleryPaint(QStringLiteral("land_city"), 0xFFFFFFF9ll);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(c.image, d.image);
    // Without this the equalities above would also hold for a painter that ignored its seed.
    EXPECT_NE(a.image, c.image);
}

TEST(JigsawGallery, ArtSizeKeepsTheLongerSideAt2048)
{
    const struct {
        JigsawAspect aspect;
        QSizeF size;
    } cases[] = {
        {{4, 3}, {2048, 1536}}, {{3, 4}, {1536, 2048}}, {{1, 1}, {2048, 2048}},
        {{3, 2}, {2048, 1365}}, {{5, 3}, {2048, 1229}}, {{4096, 3}, {2048, 2}},
    };
    // The shorter side is rounded to the nearest whole number: 3:2 gives 1365.33 and so 1365, 5:3
    // gives 1228.8 and so 1229, and 4096:3 gives 1.5 and so 2.
    for (const auto& c : cases)
        EXPECT_EQ(jigsawArtSize(c.aspect), c.size) << c.aspect.width << "x" << c.aspect.height;
}

TEST(JigsawGallery, IdsAreCaseSensitiveAndAnUnknownIdPaintsTheMountains)
{
    for (const QString& id : {QStringLiteral("Land_Sea"), QStringLiteral("no_such_picture")}) {
        const GalleryPaint painted = galleryPaint(id, 3);
        QImage mountains(200, 150, QImage::Format_ARGB32_Premultiplied);
        mountains.fill(Qt::transparent);
        QPainter painter(&mountains);
        // The direct paint needs the same antialiasing and clip as the gallery's own, or pixels
        // along the edges would differ.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setClipRect(QRectF(0, 0, 200, 150));
        // The start comes from the unknown id itself, not from the id of the mountains, so only
        // the choice of scene falls back.
        JigsawArt art(painter, 200, 150, jigsawArtSeed(id, 3));
        art.mountains();
        painter.end();
        EXPECT_EQ(painted.image, mountains) << id.toStdString();
        EXPECT_EQ(painted.draws, art.draws());
    }
    EXPECT_EQ(jigsawArtIds().size(), 16u);
    EXPECT_EQ(jigsawArtIds()[8], QStringLiteral("land_mountains"));
}

TEST(JigsawGallery, EachLandscapeRepaintsPixelForPixelWithAFixedCountOfDraws)
{
    for (const QString& id : {QStringLiteral("land_mountains"), QStringLiteral("land_sea"), QStringLiteral("land_city"),
                             QStringLiteral("land_forest"), QStringLiteral("land_desert")}) {
        const GalleryPaint first = galleryPaint(id, 42, {240, 180});
        const GalleryPaint second = galleryPaint(id, 42, {240, 180});
        EXPECT_EQ(first.image, second.image) << id.toStdString();
        EXPECT_EQ(first.draws, second.draws) << id.toStdString();
        // Rules out equal counts that are equal merely because the scene hardly used the
        // generator.
        EXPECT_GT(first.draws, 100) << id.toStdString();
        const GalleryPaint other = galleryPaint(id, 43, {240, 180});
        EXPECT_NE(first.image, other.image) << id.toStdString();
    }
    // The desert's 6000 grains take four draws each, after everything else.
    EXPECT_GT(galleryPaint(QStringLiteral("land_desert"), 1).draws, 24000);
    // The skyline's count of buildings and windows follows the size.
    EXPECT_NE(galleryPaint(QStringLiteral("land_city"), 1, {200, 150}).draws,
              galleryPaint(QStringLiteral("land_city"), 1, {400, 150}).draws);
}

TEST(JigsawGallery, TheSeaTakesItsIslandAndBoatChancesWhateverTheyShow)
{
    // The sea's draws depend on no chance: every seed and size draws the same count.
    const std::int64_t draws = galleryPaint(QStringLiteral("land_sea"), 1).draws;
    // A chance that fails must still use up its draws. If a hidden boat skipped them, the count
    // would change from seed to seed.
    for (const std::int64_t seed : {2, 3, 99, 123456})
        EXPECT_EQ(galleryPaint(QStringLiteral("land_sea"), seed).draws, draws) << seed;
    EXPECT_EQ(galleryPaint(QStringLiteral("land_sea"), 1, {500, 100}).draws, draws);
}

TEST(JigsawGallery, ThePainterRepaintsOnlyForAnotherIdOrSeed)
{
    const JigsawArtPainter painter(QStringLiteral("land_sea"), 4);
    EXPECT_FALSE(painter.shouldRepaint(JigsawArtPainter(QStringLiteral("land_sea"), 4)));
    EXPECT_TRUE(painter.shouldRepaint(JigsawArtPainter(QStringLiteral("land_sea"), 5)));
    EXPECT_TRUE(painter.shouldRepaint(JigsawArtPainter(QStringLiteral("land_city"), 4)));
    QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    // QImage shares its data until one side is written to, so this copy keeps the blank state
    // whatever the painter does next.
    const QImage before = empty;
    QPainter canvas(&empty);
    // A zero or negative side must leave the canvas untouched, and no error is expected.
    painter.paint(canvas, QSizeF(0, 10));
    painter.paint(canvas, QSizeF(10, -1));
    canvas.end();
    EXPECT_EQ(empty, before);
}

TEST(JigsawGallery, RenderingGivesThePuzzleSizeOrNoneForAZeroSide)
{
    WorkerPools pools;
    const std::optional<QImage> image = runSync(renderJigsawArt(pools, QStringLiteral("land_forest"), 9, {4, 3}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(2048, 1536));
    // Two distant pixels that differ show that a scene was painted and not just one flat colour.
    EXPECT_NE(image->pixel(1000, 700), image->pixel(10, 10));
    EXPECT_FALSE(runSync(renderJigsawArt(pools, QStringLiteral("land_forest"), 9, {0, 5})).has_value());
    // The shorter side would be 2048 / 5000, about 0.41, which rounds to 0, so there is no picture
    // even though neither number of the aspect is zero.
    EXPECT_FALSE(runSync(renderJigsawArt(pools, QStringLiteral("land_forest"), 9, {5000, 1})).has_value());
}

} // namespace
} // namespace kavo::jigsaw
