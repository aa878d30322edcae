// The painted-art caches of a root and the way a painter reaches them.
#include "verad/verad_paint_caches.h"

#include "verad/verad_theme_scope.h"

#include <QPaintDevice>
#include <QPainter>
#include <QSizeF>
#include <QWidget>

namespace kavo {

VeradPaintCaches::VeradPaintCaches(Clock& clock) : raster_(clock) {}

void VeradPaintCaches::clear()
{
    raster_.clear();
    wholeShadows_.clear();
}

VeradPaintCaches* veradPaintCachesOf(const QPainter& painter)
{
    // A widget rendered into a picture still paints on itself: its painter's device is the widget.
    const QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Widget) return nullptr;
    return VeradThemeScope::cachesOf(static_cast<const QWidget*>(device));
}

VeradRasterOutcome veradPaintCached(QPainter& target, const VeradRasterCache::Painter& painter, const QString& identity,
                                    const QString& key, QSizeF size, double pixelRatio, double bleed)
{
    return veradWithPaintCaches(target, [&](VeradPaintCaches& caches) {
        return caches.raster().paint(target, painter, identity, key, size, pixelRatio, bleed);
    });
}

} // namespace kavo
