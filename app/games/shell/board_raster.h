// The cache of a board view's costly layers (the wooden plate, the grid, the coordinates): each layer is
// drawn once into an image at the screen's pixel density and blitted on later frames. A layer whose look
// changes in quick bursts (an animation) is painted directly until it settles. Each board view owns one
// and hands it to its painters, which also take its changed() as their repaint trigger.
#pragma once

#include "base/clock.h"
#include "verad/verad_raster_cache.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;

namespace kavo {

class BoardRaster final : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t kMaxImageBytes = 25'165'824; // 24 MiB of 4-byte pixels
    static constexpr std::int64_t kChangeWindowMicros = 500'000;
    static constexpr int kChangingKeys = 4; // this many distinct keys in one window means animating
    static constexpr std::int64_t kSettleMicros = 550'000;

    // Draws the layer in its logical coordinates.
    using Painter = VeradRasterCache::Painter;

    explicit BoardRaster(Clock& clock = systemClock(), QObject* parent = nullptr);

    // Draws one layer onto the canvas. contentKey changes whenever what the painter draws changes;
    // layerId names the layer within this cache; pixelRatio is the device's (0 when unknown); bleed is
    // the margin drawn around the size on every side; direct paints without the cache. Every case the
    // cache cannot take is painted directly.
    VeradRasterOutcome paint(QPainter& canvas, const Painter& painter, const QString& contentKey, const QString& layerId,
                             QSizeF size, double pixelRatio, double bleed = 0, bool direct = false);

    // Releases every image and stops the settle timer; later paints draw directly, and nothing is told.
    void dispose();

    [[nodiscard]] bool isDisposed() const { return disposed_; }
    [[nodiscard]] int layerCount() const { return int(layers_.size()); }
    [[nodiscard]] bool hasImage(const QString& layerId) const;

signals:
    // The settle delay after a changing layer ended: repaint, and the layer is cached again.
    void changed();

private:
    struct Layer {
        QString signature;
        QImage image;
        // What the kept image was made for, so that a frame that asks for it again needs no key made.
        QString content;
        QSizeF size;
        double pixelRatio = 0;
        double bleed = 0;
        std::int64_t windowStart = 0;
        int changes = 0;
    };

    [[nodiscard]] bool changing(Layer& layer, const QString& fullKey);

    Clock& clock_;
    QHash<QString, Layer> layers_;
    ClockTimer settle_;
    bool disposed_ = false;
};

} // namespace kavo
