// Image cache budgets applied to QPixmapCache.
#include "media/image_cache_budget.h"

#include "media/counted_pixmap_cache.h"

#include <QPixmapCache>

#include <atomic>

namespace kavo::media {
namespace {

// Process-wide: it mirrors the limit of QPixmapCache, which is the application's.
std::atomic<bool> conserving{false};

} // namespace

ImageCacheBudget imageCacheBudgetFor(bool conserveEnergy)
{
    if (conserveEnergy) return {16777216, 128};
    return {50331648, 256};
}

void configureImageCacheBudget(bool conserveEnergy)
{
    const ImageCacheBudget budget = imageCacheBudgetFor(conserveEnergy);
    QPixmapCache::setCacheLimit(static_cast<int>(budget.maximumBytes / 1024));
    conserving = conserveEnergy;
    trimCachedPixmaps();
}

ImageCacheBudget currentImageCacheBudget()
{
    return imageCacheBudgetFor(conserving);
}

} // namespace kavo::media
