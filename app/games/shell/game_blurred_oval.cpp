// The blurred oval.
#include "games/shell/game_blurred_oval.h"

#include "verad/verad_blur.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace kavo {

void paintBlurredOval(QPainter& painter, const QRectF& oval, double sigma, QRgb color)
{
    // The image is made at the device's scale of the oval, so it stays sharp where it is drawn.
    const QTransform device = painter.deviceTransform();
    const double scale = std::max(1e-3, std::hypot(device.m11(), device.m12()));
    const double pad = 3 * sigma;
    const int w = std::max(1, int(std::ceil((oval.width() + 2 * pad) * scale)));
    const int h = std::max(1, int(std::ceil((oval.height() + 2 * pad) * scale)));
    if (w > 2048 || h > 2048) return;
    using Key = std::tuple<int, int, int, QRgb>;
    static std::map<Key, QImage> cache;
    const Key key{w, h, int(std::lround(sigma * scale * 100)), color};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256) cache.clear();
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(color));
            p.drawEllipse(QRectF(pad * scale, pad * scale, oval.width() * scale, oval.height() * scale));
        }
        veradBlurImage(image, sigma * scale);
        it = cache.emplace(key, std::move(image)).first;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(oval.left() - pad, oval.top() - pad, w / scale, h / scale), it->second);
    painter.restore();
}

} // namespace kavo
