// Board layers: the cacheable test, the byte budget, the change window and the settle timer.
#include "games/shell/board_raster.h"

#include "games/shell/board_piece.h"

#include <QPainter>
#include <QSizeF>
#include <QTransform>

#include <chrono>
#include <cmath>
#include <optional>

namespace kavo {

// Keeps one image per layer id and chooses on each paint between copying it, making it anew and
// running the painter straight on the canvas. The choice rests on content, size, pixel ratio and
// bleed: an unchanged layer is copied, a changed one is rasterised, and one that changes in a
// burst is painted directly with its image dropped. That last case starts the settle timer, whose
// changed() asks for the repaint that can fill the cache again.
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
    const std::optional<QSize> pixels = VeradRasterCache::pixelSize(size, pixelRatio, bleed, kMaxImageBytes);
    if (!pixels)
        return paintDirectly();
    const int pw = pixels->width();
    const int ph = pixels->height();

    Layer& layer = layers_[layerId];
    VeradRasterOutcome outcome = VeradRasterOutcome::reused;
    const auto remember = [&] {
        layer.content = contentKey;
        layer.size = size;
        layer.pixelRatio = pixelRatio;
        layer.bleed = bleed;
    };
    // A layer asked for again as it was made needs no key made: a board asks for its pieces every frame.
    const bool same = !layer.image.isNull() && layer.size == size && layer.pixelRatio == pixelRatio && layer.bleed == bleed &&
                      layer.content == contentKey;
    if (!same) {
        const QString fullKey = VeradRasterCache::fullKey(contentKey, size, pixelRatio, bleed);
        if (layer.signature != fullKey || layer.image.isNull()) {
            if (changing(layer, fullKey)) {
                // The null image also makes the next frame fail the test for an unchanged layer,
                // so it comes back to changing() even with the same key.
                layer.image = QImage();
                settle_.start(std::chrono::microseconds(kSettleMicros), [this] {
                    if (!disposed_)
                        emit changed();
                });
                return paintDirectly();
            }
            QImage image = VeradRasterCache::rasterise(painter, *pixels, pixelRatio, bleed);
            if (image.isNull()) { // the allocation failed
                layer.image = QImage();
                return paintDirectly();
            }
            // Set here as well, because changing() leaves the signature alone when it opens a new
            // window.
            layer.signature = fullKey;
            layer.image = std::move(image);
            outcome = VeradRasterOutcome::rasterised;
        }
        remember();
    }

    canvas.save();
    // Smoothing only where the image is resampled: a pixel-for-pixel copy takes the painter's plain blit.
    const QTransform device = canvas.deviceTransform();
    const QPointF corner = device.map(QPointF(-bleed, -bleed));
    // Stricter than paintBoardImageCopy's own test, which allows a hundredth: here the corner must
    // already lie on a whole pixel, so the rounding there shifts nothing visible.
    const bool copy = device.type() <= QTransform::TxScale && std::abs(device.m11() - pixelRatio) < 1e-9 &&
                      std::abs(device.m22() - pixelRatio) < 1e-9 && std::abs(corner.x() - std::round(corner.x())) < 1e-6 &&
                      std::abs(corner.y() - std::round(corner.y())) < 1e-6;
    // A copy goes through the device's own pixels: the painter's plain blit, not its scaling one.
    if (!copy || !paintBoardImageCopy(canvas, QPointF(-bleed, -bleed), layer.image, pixelRatio)) {
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, !copy);
        canvas.drawImage(QRectF(-bleed, -bleed, pw / pixelRatio, ph / pixelRatio), layer.image, QRectF(0, 0, pw, ph));
    }
    canvas.restore();
    return outcome;
}

bool BoardRaster::changing(Layer& layer, const QString& fullKey)
{
    const std::int64_t now = clock_.monotonicMicros();
    // Keys A, B, C and D within half a second count 1, 2, 3 and 4: the first three are rasterised,
    // the fourth is painted directly. Repeating D adds nothing but stays direct until the window
    // has passed.
    if (layer.changes != 0 && now - layer.windowStart <= kChangeWindowMicros) {
        if (fullKey != layer.signature)
            ++layer.changes;
        layer.signature = fullKey;
        return layer.changes >= kChangingKeys;
    }
    // The window runs from its first key, not the latest. The settle delay is longer than the
    // window, so the repaint it asks for opens a new one here and is rasterised.
    layer.windowStart = now;
    layer.changes = 1;
    return false;
}

void BoardRaster::dispose()
{
    // The flag also silences a settle callback that still arrives, and sends later paints past the
    // emptied layers.
    disposed_ = true;
    settle_.stop();
    layers_.clear();
}

} // namespace kavo
