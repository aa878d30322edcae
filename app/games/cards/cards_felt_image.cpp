// The felt's image.
#include "games/cards/cards_felt_image.h"

#include "verad/verad_raster_cache.h"

#include <QPainter>

namespace kavo::cards {

// Compares the kept image with the target's density and the size asked for, so a cleared, 0 x 0
// image repaints by itself.
bool CardsFeltImage::draw(QPainter& target, QSize size, bool stale, const std::function<void(QPainter&)>& paint)
{
    const double ratio = veradPixelRatio(target);
    // Rounded to whole device pixels: 301 x 200 at ratio 1.5 gives 452 x 300.
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    const bool painting = stale || image_.size() != pixels || image_.devicePixelRatio() != ratio;
    if (painting) {
        image_ = QImage(pixels, QImage::Format_RGB32);
        // Set before the painter opens, so `paint` draws in logical units.
        image_.setDevicePixelRatio(ratio);
        image_.fill(Qt::black);
        QPainter art(&image_);
        paint(art);
    }
    target.drawImage(QPointF(0, 0), image_);
    return painting;
}

} // namespace kavo::cards
