// The geometric, flower and leaf and sky pictures: identical repaints with a fixed count of generator draws,
// other seeds giving other pictures, none falling back to the mountains, and the skies' size-free draws.
#include "games/jigsaw/jigsaw_art_kit.h"
#include "games/jigsaw/jigsaw_gallery.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace kavo::jigsaw {
namespace {

// One painted picture with the number of generator draws it took. Comparing both catches a painter
// that gives equal pixels while drawing a different count.
struct PicturePaint {
    QImage image;
    std::int64_t draws = 0;
};

PicturePaint picturePaint(const QString& id, std::int64_t seed, QSize size = {160, 120})
{
    PicturePaint out{QImage(size, QImage::Format_ARGB32_Premultiplied), 0};
    // A QImage made from a size starts with undefined pixels, so without this fill two equal
    // paintings could differ wherever the painter leaves a pixel untouched.
    out.image.fill(Qt::transparent);
    QPainter painter(&out.image);
    out.draws = paintJigsawArtCounted(painter, QSizeF(size), id, seed);
    return out;
}

const QString kPictureIds[] = {
    QStringLiteral("geo_triangles"), QStringLiteral("geo_circles"),  QStringLiteral("geo_hexagons"),
    QStringLiteral("geo_stripes"),   QStringLiteral("geo_mosaic"),   QStringLiteral("geo_waves"),
    QStringLiteral("flora_bloom"),   QStringLiteral("flora_leaves"), QStringLiteral("sky_night"),
    QStringLiteral("sky_sunset"),    QStringLiteral("sky_aurora"),
};

TEST(JigsawPictures, RepaintsAreIdenticalWithTheSameCountOfDraws)
{
    for (const QString& id : kPictureIds) {
        const PicturePaint a = picturePaint(id, 41);
        const PicturePaint b = picturePaint(id, 41);
        EXPECT_EQ(a.image, b.image) << id.toStdString();
        EXPECT_EQ(a.draws, b.draws) << id.toStdString();
        // Two counts of zero would also be equal, so this shows that draws were really counted.
        EXPECT_GT(a.draws, 10) << id.toStdString();
    }
}

TEST(JigsawPictures, AnotherSeedPaintsAnotherPicture)
{
    // The seeds are neighbours, so a difference of one must already change the pixels.
    for (const QString& id : kPictureIds)
        EXPECT_NE(picturePaint(id, 41).image, picturePaint(id, 42).image) << id.toStdString();
}

TEST(JigsawPictures, EveryIdPaintsItsOwnPictureAndNoneTheMountains)
{
    const auto& ids = jigsawArtIds();
    std::vector<QImage> images;
    for (const QString& id : ids) images.push_back(picturePaint(id, 5).image);
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A picture painted with another id's generator start but the mountains' painter would match this.
        QImage mountains(160, 120, QImage::Format_ARGB32_Premultiplied);
        // This repeats the setup of a picture: same size, transparent ground, smoothing, clip and
        // the generator start of the id under test. What still differs then comes from the painter
        // chosen for the id.
        mountains.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&mountains);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setClipRect(QRectF(0, 0, 160, 120));
            JigsawArt art(painter, 160, 120, jigsawArtSeed(ids[i], 5));
            art.mountains();
        }
        // This one id is meant to give the mountains, so it would fail the comparison by being
        // right.
        if (ids[i] != QStringLiteral("land_mountains")) {
            EXPECT_NE(images[i], mountains) << ids[i].toStdString();
        }
        // Starting below i compares each pair once and no picture with itself.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(images[i], images[j]) << ids[i].toStdString();
    }
}

TEST(JigsawPictures, SkiesDrawTheSameCountAtEverySize)
{
    // Wide, tall, square and very small: a loop whose number of draws came from the width or
    // height would give another count for at least one of these.
    const QSize sizes[] = {{160, 120}, {90, 160}, {300, 300}, {40, 25}};
    for (const QString& id : {QStringLiteral("sky_night"), QStringLiteral("sky_sunset"), QStringLiteral("sky_aurora")})
        for (std::int64_t seed : {1, 7, 99}) {
            const std::int64_t first = picturePaint(id, seed, sizes[0]).draws;
            for (const QSize& size : sizes)
                EXPECT_EQ(picturePaint(id, seed, size).draws, first) << id.toStdString() << " " << seed;
        }
}

TEST(JigsawPictures, TheSunsetsHouseStandsOnTheHalfOppositeTheTree)
{
    // The windows are the only pixels of their colour; above the hills only the tree is in the darkest colour.
    const QSize size(800, 600);
    const double u = 0.6;
    const QRgb darkest[] = {qRgb(0x2A, 0x1A, 0x3D), qRgb(0x1A, 0x0A, 0x2E), qRgb(0x1C, 0x10, 0x33)};
    int sidesSeen[2] = {0, 0};
    for (std::int64_t seed = 1; seed <= 12; ++seed) {
        const QImage image = picturePaint(QStringLiteral("sky_sunset"), seed, size).image;
        double windowX = 0, treeX = 0;
        int windows = 0, tree = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // qRgb gives full alpha, so the pixel's alpha is set to full as well and only the
                // colour decides.
                const QRgb p = image.pixel(x, y) | 0xFF000000u;
                if (p == qRgb(0xFF, 0xD5, 0x8A)) {
                    // Columns are summed here and divided by the pixel count below, which gives
                    // the mean column of the windows; the tree's is found the same way.
                    windowX += x;
                    ++windows;
                } else if (y < 0.66 * size.height() - 140 * u && std::find(std::begin(darkest), std::end(darkest), p) != std::end(darkest)) {
                    // The height limit is 0.66 * 600 - 140 * 0.6, about 312, so dark pixels in the
                    // lower part of the picture are not taken for the tree.
                    treeX += x;
                    ++tree;
                }
            }
        // Both counts are divisors below. With none found the mean would be no number and the side
        // it gives would mean nothing, so the test stops here.
        ASSERT_GT(windows, 0) << seed;
        ASSERT_GT(tree, 0) << seed;
        const bool treeRight = treeX / tree >= size.width() / 2.0;
        const bool houseRight = windowX / windows >= size.width() / 2.0;
        EXPECT_NE(treeRight, houseRight) << seed;
        ++sidesSeen[treeRight ? 1 : 0];
    }
    // The tree has to stand on either side at least once in the twelve seeds, otherwise a fixed
    // layout would pass the check above.
    EXPECT_GT(sidesSeen[0], 0);
    EXPECT_GT(sidesSeen[1], 0);
}

} // namespace
} // namespace kavo::jigsaw
