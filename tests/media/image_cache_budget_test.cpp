// The decoded-image cache budget: normal and energy saving, applied to the toolkit's pixmap cache.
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
