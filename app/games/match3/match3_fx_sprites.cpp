// The effects' kept bitmaps.
#include "games/match3/match3_fx_sprites.h"

#include "games/match3/match3_direct_fills.h"
#include "games/match3/match3_geo.h"
#include "games/shell/game_sparkle.h"
#include "verad/verad_raster_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::match3 {

void paintM3TwinkleVectors(QPainter& canvas, QPointF centre, double size, double angle, double alpha)
{
    if (size <= 0 || alpha <= 0) return;
    QColor white(Qt::white);
    white.setAlphaF(float(std::min(alpha, 1.0)));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.translate(centre);
    canvas.rotate(angle * 180 / std::numbers::pi);
    canvas.fillPath(gameSparkle(QPointF(0, 0), size), white);
    canvas.restore();
}

void M3FxSprites::twinkle(QPainter& canvas, QPointF centre, double size, double angle, double alpha)
{
    if (size <= 0 || alpha <= 0) return;
    const double halves = std::round(size * m3EvenDensity(canvas) * 2); // the size in half device pixels
    if (halves < 1 || halves > 512) {
        paintM3TwinkleVectors(canvas, centre, size, angle, alpha);
        return;
    }
    const double turns = angle / (std::numbers::pi / 2); // the twinkle looks the same every quarter turn
    const int step = int(std::lround((turns - std::floor(turns)) * kTwinkleTurns)) % kTwinkleTurns;
    const double half = halves / 2;
    const double middle = std::ceil(half) + 1;
    const quint32 key = quint32(halves) * kTwinkleTurns + quint32(step);
    auto found = twinkles_.constFind(key);
    if (found == twinkles_.constEnd()) {
        if (twinkleBytes_ >= kMaxTwinkleBytes) {
            twinkles_.clear();
            twinkleBytes_ = 0;
        }
        const int side = int(2 * middle);
        QImage sprite = VeradRasterCache::rasterise(
            [half, step, middle](QPainter& p) {
                p.translate(middle, middle);
                p.rotate(90.0 * step / kTwinkleTurns);
                p.fillPath(gameSparkle(QPointF(0, 0), half), Qt::white);
            },
            QSize(side, side), 1, 0);
        if (sprite.isNull()) return; // the allocation failed
        twinkleBytes_ += sprite.sizeInBytes();
        found = twinkles_.insert(key, std::move(sprite));
    }
    // A burst copies dozens of these a frame: straight into the painter's image where it allows.
    if (const M3DirectTarget direct = m3DirectTarget(canvas); direct.image != nullptr) {
        const QPointF pixel = canvas.deviceTransform().map(centre);
        const int offset = int(middle);
        m3BlendImage(direct, *found, QPoint(int(std::round(pixel.x())) - offset, int(std::round(pixel.y())) - offset), std::min(alpha, 1.0));
        return;
    }
    canvas.save();
    m3SnapToDevicePixels(canvas, centre);
    canvas.setOpacity(canvas.opacity() * std::min(alpha, 1.0));
    canvas.drawImage(QPointF(-middle, -middle), *found);
    canvas.restore();
}

} // namespace kavo::match3
