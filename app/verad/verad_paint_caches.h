// The painted-art caches of one root: the raster cache of costly art and the kept whole box shadows.
// The root's theme scope owns them, so two roots in one process keep, clear and free their own; a painter
// finds them through the widget it paints on, as it finds its theme.
#pragma once

#include "verad/verad_raster_cache.h"
#include "verad/verad_whole_shadows.h"

class QPainter;

namespace kavo {

class Clock;

class VeradPaintCaches final {
public:
    explicit VeradPaintCaches(Clock& clock);
    // Caches kept for one painting (no art counts as animating).
    VeradPaintCaches() = default;
    VeradPaintCaches(const VeradPaintCaches&) = delete;
    VeradPaintCaches& operator=(const VeradPaintCaches&) = delete;

    [[nodiscard]] VeradRasterCache& raster() { return raster_; }
    [[nodiscard]] VeradWholeShadows& wholeShadows() { return wholeShadows_; }

    // Forgets every bitmap (memory release).
    void clear();

private:
    VeradRasterCache raster_;
    VeradWholeShadows wholeShadows_;
};

// The caches of the root the painter paints in (the nearest theme scope holding caches above the widget it
// paints on), or nullptr when it paints on no widget below such a scope (an image, say).
[[nodiscard]] VeradPaintCaches* veradPaintCachesOf(const QPainter& painter);

// Calls use with the caches of the painter's root, or with caches kept for this one painting when there is
// none: the pixels are the same, only nothing is kept for the next one.
template <typename Use>
decltype(auto) veradWithPaintCaches(const QPainter& painter, Use&& use)
{
    if (VeradPaintCaches* caches = veradPaintCachesOf(painter)) return use(*caches);
    VeradPaintCaches once;
    return use(once);
}

// Paints the art through the raster cache of the painter's root (VeradRasterCache::paint).
VeradRasterOutcome veradPaintCached(QPainter& target, const VeradRasterCache::Painter& painter, const QString& identity,
                                    const QString& key, QSizeF size, double pixelRatio, double bleed = 0);

} // namespace kavo
