// The decoded-image cache's count: an LRU of keys over QPixmapCache.
#include "media/counted_pixmap_cache.h"

#include "media/image_cache_budget.h"

#include <QHash>
#include <QPixmapCache>

#include <algorithm>
#include <list>

namespace kavo::media {
namespace {

// Process-wide, as QPixmapCache itself is: the keys it holds, least recently used first.
struct CountedKeys {
    std::list<QString> order;
    QHash<QString, std::list<QString>::iterator> index;

    void forget(const QString& key)
    {
        const auto found = index.find(key);
        if (found == index.end()) return;
        order.erase(*found);
        index.erase(found);
    }
    void trim(int limit)
    {
        while (int(order.size()) > limit) {
            QPixmapCache::remove(order.front());
            index.remove(order.front());
            order.pop_front();
        }
    }
};

CountedKeys counted;

} // namespace

bool findCachedPixmap(const QString& key, QPixmap* pixmap)
{
    if (!QPixmapCache::find(key, pixmap)) {
        // The byte limit may have let it go already.
        counted.forget(key);
        return false;
    }
    if (const auto found = counted.index.find(key); found != counted.index.end())
        counted.order.splice(counted.order.end(), counted.order, *found);
    return true;
}

void cachePixmap(const QString& key, const QPixmap& pixmap)
{
    counted.forget(key);
    if (!QPixmapCache::insert(key, pixmap)) return; // larger than the whole byte budget
    counted.order.push_back(key);
    counted.index.insert(key, std::prev(counted.order.end()));
    trimCachedPixmaps();
}

void trimCachedPixmaps() { counted.trim(std::max(currentImageCacheBudget().maximumImages, 1)); }

void clearCachedPixmaps()
{
    QPixmapCache::clear();
    counted.order.clear();
    counted.index.clear();
}

int cachedPixmapCount() { return int(counted.order.size()); }

} // namespace kavo::media
