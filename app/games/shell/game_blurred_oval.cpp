// The blurred oval.
#include "games/shell/game_blurred_oval.h"

#include "games/shell/board_piece.h"
#include "verad/verad_blur.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kavo {
namespace {

// The image is made at the device's scale of the oval, so it stays sharp where it is drawn.
struct BlurredOvalBox {
    // Device pixels per painter unit.
    double scale = 1;
    // Room for the blur on each side, in painter units, while w and h are device pixels.
    double pad = 0;
    int w = 0;
    int h = 0;
};

// An oval of 40 by 20 with sigma 2 at scale 2 gets pad 6, w = (40 + 12) * 2 = 104 and h = (20 +
// 12) * 2 = 64. Past 2048 on either side there is no box, and both callers then draw nothing.
std::optional<BlurredOvalBox> measureBlurredOval(const QPainter& painter, const QRectF& oval, double sigma)
{
    const QTransform device = painter.deviceTransform();
    BlurredOvalBox o;
    // The length of the transformed x unit, which a rotation leaves alone; the floor keeps the
    // later division by scale away from zero.
    o.scale = std::max(1e-3, std::hypot(device.m11(), device.m12()));
    o.pad = 3 * sigma;
    o.w = std::max(1, int(std::ceil((oval.width() + 2 * o.pad) * o.scale)));
    o.h = std::max(1, int(std::ceil((oval.height() + 2 * o.pad) * o.scale)));
    if (o.w > 2048 || o.h > 2048) return std::nullopt;
    return o;
}

QImage makeBlurredOval(const BlurredOvalBox& o, const QRectF& oval, double sigma, QRgb color)
{
    QImage image(o.w, o.h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the same image.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(color));
        p.drawEllipse(QRectF(o.pad * o.scale, o.pad * o.scale, oval.width() * o.scale, oval.height() * o.scale));
    }
    veradBlurImage(image, sigma * o.scale);
    return image;
}

void drawBlurredOval(QPainter& painter, const BlurredOvalBox& o, const QRectF& oval, const QImage& image)
{
    // Half a device pixel of a blur does not show: a plain copy where the painter allows one.
    const QPointF corner(oval.left() - o.pad, oval.top() - o.pad);
    if (paintBoardImageCopy(painter, corner, image, o.scale)) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dividing the rounded-up w and h by scale, rather than using the oval's own size, keeps one
    // image pixel to one device pixel.
    painter.drawImage(QRectF(corner.x(), corner.y(), o.w / o.scale, o.h / o.scale), image);
    painter.restore();
}

} // namespace

void paintBlurredOval(QPainter& painter, const QRectF& oval, double sigma, QRgb color)
{
    const std::optional<BlurredOvalBox> o = measureBlurredOval(painter, oval, sigma);
    if (o) drawBlurredOval(painter, *o, oval, makeBlurredOval(*o, oval, sigma, color));
}

void GameBlurredOvals::paint(QPainter& painter, const QRectF& oval, double sigma, QRgb color)
{
    const std::optional<BlurredOvalBox> o = measureBlurredOval(painter, oval, sigma);
    if (!o) return;
    // The position is left out, so equal shadows share an image wherever they stand. Sigma counts
    // in hundredths of a device pixel: 2 at scale 1.5 gives 300.
    const Key key{o->w, o->h, int(std::lround(sigma * o->scale * 100)), color};
    auto it = images_.find(key);
    if (it == images_.end()) {
        // Clearing is harmless to the iterator, which is assigned anew by the insertion below.
        if (images_.size() > 256) images_.clear();
        it = images_.emplace(key, makeBlurredOval(*o, oval, sigma, color)).first;
    }
    drawBlurredOval(painter, *o, oval, it->second);
}

} // namespace kavo
