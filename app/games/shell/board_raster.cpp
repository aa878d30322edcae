// Board layers: the cacheable test, the byte budget, the change window and the settle timer.
#include "games/shell/board_raster.h"

#include <QPainter>
#include <QSizeF>

#include <chrono>
#include <cmath>

namespace kavo {

BoardRaster::BoardRaster(Clock& clock, QObject* parent) : QObject(parent), clock_(clock), settle_(clock) {}

bool BoardRaster::hasImage(const QString& layerId) const
{
    const auto found = layers_.constFind(layerId);
    return found != layers_.constEnd() && !found->image.isNull();
}

VeradRasterOutcome BoardRaster::paint(QPainter& canvas, const Painter& painter, const QString& contentKey,
                                      const QString& layerId, QSizeF size, double pixelRatio, double bleed, bool direct)
{
    const auto paintDirectly = [&] {
        painter(canvas);
        return VeradRasterOutcome::direct;
    };
    if (direct || disposed_)
        return paintDirectly();
    const double width = size.width();
    const double height = size.height();
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height) && std::isfinite(pixelRatio) &&
          pixelRatio > 0 && std::isfinite(bleed) && bleed >= 0))
        return paintDirectly();

    // Compared in doubles: a finite but huge size overflows any integer, so it never gets converted.
    const double pixelWidth = std::ceil((width + 2 * bleed) * pixelRatio);
    const double pixelHeight = std::ceil((height + 2 * bleed) * pixelRatio);
    if (!(pixelWidth > 0 && pixelHeight > 0 && pixelWidth * pixelHeight * 4 <= double(kMaxImageBytes)))
        return paintDirectly();
    const int pw = static_cast<int>(pixelWidth);
    const int ph = static_cast<int>(pixelHeight);

    const QString fullKey = VeradRasterCache::fullKey(contentKey, size, pixelRatio, bleed);
    Layer& layer = layers_[layerId];
    VeradRasterOutcome outcome = VeradRasterOutcome::reused;
    if (layer.signature != fullKey || layer.image.isNull()) {
        if (changing(layer, fullKey)) {
            layer.image = QImage();
            settle_.start(std::chrono::microseconds(kSettleMicros), [this] {
                if (!disposed_)
                    emit changed();
            });
            return paintDirectly();
        }
        QImage image(pw, ph, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) { // the allocation failed
            layer.image = QImage();
            return paintDirectly();
        }
        image.fill(Qt::transparent);
        {
            QPainter recording(&image);
            recording.setRenderHint(QPainter::Antialiasing);
            recording.scale(pixelRatio, pixelRatio);
            recording.translate(bleed, bleed);
            painter(recording);
        }
        layer.signature = fullKey;
        layer.image = std::move(image);
        outcome = VeradRasterOutcome::rasterised;
    }

    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.drawImage(QRectF(-bleed, -bleed, pw / pixelRatio, ph / pixelRatio), layer.image, QRectF(0, 0, pw, ph));
    canvas.restore();
    return outcome;
}

bool BoardRaster::changing(Layer& layer, const QString& fullKey)
{
    const std::int64_t now = clock_.monotonicMicros();
    if (layer.changes != 0 && now - layer.windowStart <= kChangeWindowMicros) {
        if (fullKey != layer.signature)
            ++layer.changes;
        layer.signature = fullKey;
        return layer.changes >= kChangingKeys;
    }
    layer.windowStart = now;
    layer.changes = 1;
    return false;
}

void BoardRaster::dispose()
{
    disposed_ = true;
    settle_.stop();
    layers_.clear();
}

} // namespace kavo
