// The toolkit's decoded-image cache with the image-count limit it lacks: QPixmapCache bounds bytes only, so
// pictures go in and out through here, where the least recently used ones leave beyond the budget's count.
#pragma once

#include <QPixmap>
#include <QString>

namespace kavo::media {

// The cached picture under the key; a hit counts as its latest use.
[[nodiscard]] bool findCachedPixmap(const QString& key, QPixmap* pixmap);
// Caches the picture, letting the least recently used ones go while more than the budget's count are held.
void cachePixmap(const QString& key, const QPixmap& pixmap);
// Keeps at most the budget's count (called when the budget changes).
void trimCachedPixmaps();
// Empties the cache.
void clearCachedPixmaps();
// How many pictures the count holds now.
[[nodiscard]] int cachedPixmapCount();

} // namespace kavo::media
