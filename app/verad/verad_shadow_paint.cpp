// Shadows: each one a blurred copy of the shape, offset, in its colour; one cached bitmap per look.
#include "verad/verad_shadow_paint.h"

#include "verad/verad_blur.h"
#include "verad/verad_raster_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {

double veradShadowBleed(const VeradShadowList& shadows)
{
    double bleed = 0;
    for (const VeradShadow& s : shadows)
        bleed = std::max(bleed, s.blur + std::max(std::abs(s.dx), std::abs(s.dy)) + s.spread);
    return bleed;
}

void veradPaintBoxShadows(QPainter& painter, const QRectF& box, double radius, const VeradShadowList& shadows)
{
    if (shadows.empty() || box.isEmpty())
        return;
    const double r = std::min(radius, std::min(box.width(), box.height()) / 2);
    const double bleed = veradShadowBleed(shadows);
    QString key = QStringLiteral("box-shadow|%1|%2|%3")
                      .arg(VeradRasterCache::keyNumber(box.width()), VeradRasterCache::keyNumber(box.height()),
                           VeradRasterCache::keyNumber(r));
    for (const VeradShadow& s : shadows) {
        key += QStringLiteral("|%1,%2,%3,%4").arg(s.color, 0, 16).arg(s.dx).arg(s.dy).arg(s.blur);
    }
    painter.save();
    painter.translate(box.topLeft());
    VeradRasterCache::shared().paint(
        painter,
        [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            for (const VeradShadow& s : shadows) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(QPointF(0, 0), box.size()).adjusted(-s.spread, -s.spread, s.spread, s.spread)
                                         .translated(s.dx, s.dy),
                                     r, r);
                const QColor color = QColor::fromRgba(s.color);
                veradPaintBlurred(p, shape.boundingRect(), veradBlurSigma(s.blur),
                                  [&](QPainter& q) { q.fillPath(shape, color); });
            }
        },
        QStringLiteral("box-shadow"), key, box.size(), veradPixelRatio(painter), bleed);
    painter.restore();
}

} // namespace kavo
