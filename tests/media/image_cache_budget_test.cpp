// The decoded-image cache budget: normal and energy saving, applied to the toolkit's pixmap cache.
#include "media/counted_pixmap_cache.h"
#include "media/image_cache_budget.h"

#include <QPixmapCache>

#include <gtest/gtest.h>

using namespace kavo::media;

TEST(ImageCacheBudget, NormalAndEnergySaving)
{
    configureImageCacheBudget(true);
    EXPECT_EQ(QPixmapCache::cacheLimit(), 16384);
    EXPECT_EQ(currentImageCacheBudget().maximumImages, 128);
    configureImageCacheBudget();
    EXPECT_EQ(QPixmapCache::cacheLimit(), 49152);
    EXPECT_EQ(currentImageCacheBudget().maximumBytes, 50331648);
    EXPECT_EQ(currentImageCacheBudget().maximumImages, 256);
}

TEST(ImageCacheBudget, TheCacheKeepsTheBudgetsCountOfPicturesLeastRecentlyUsedFirstOut)
{
    configureImageCacheBudget();
    clearCachedPixmaps();
    QPixmap picture(2, 2);
    picture.fill(Qt::red);
    const auto key = [](int n) { return QStringLiteral("counted-%1").arg(n); };
    for (int n = 0; n < 300; ++n) {
        cachePixmap(key(n), picture);
        // The first one stays the most recently used while the others come in.
        if (n == 100) {
            QPixmap found;
            EXPECT_TRUE(findCachedPixmap(key(0), &found));
        }
    }
    EXPECT_EQ(cachedPixmapCount(), 256);
    QPixmap found;
    EXPECT_TRUE(findCachedPixmap(key(299), &found));
    EXPECT_TRUE(findCachedPixmap(key(0), &found)) << "used recently, it stays";
    EXPECT_FALSE(findCachedPixmap(key(1), &found)) << "the least recently used went first";
    EXPECT_FALSE(QPixmapCache::find(key(1), &found)) << "and left the toolkit's cache too";

    // Saving energy halves the count at once; clearing empties both.
    configureImageCacheBudget(true);
    EXPECT_EQ(cachedPixmapCount(), 128);
    EXPECT_TRUE(findCachedPixmap(key(0), &found));
    clearCachedPixmaps();
    EXPECT_EQ(cachedPixmapCount(), 0);
    EXPECT_FALSE(QPixmapCache::find(key(299), &found));
    configureImageCacheBudget();
}
