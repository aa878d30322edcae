// The wood's base and its grain's dice.
#include "games/shell/board_wood.h"

#include "verad/verad_direct_blend.h"
#include "verad/verad_ramp.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kavo {

void paintBoardWoodBase(QPainter& painter, QSizeF size, const BoardWood& wood)
{
    const double w = size.width();
    const double h = size.height();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, w, h);
    base.setColorAt(0, QColor::fromRgba(wood.tones[0]));
    base.setColorAt(0.5, QColor::fromRgba(wood.tones[1]));
    base.setColorAt(1, QColor::fromRgba(wood.tones[2]));
    painter.fillRect(QRectF(0, 0, w, h), base);
}

namespace {

// The bevel blended straight into the painter's image: each pixel near the edge covered by its distance to the
// rounded outline, in the gradient's colour at its place. A stroke of the board's whole outline hands its rows
// to the raster engine's thread pool.
bool paintBoardBevelDirect(QPainter& painter, QSizeF size, QColor light, QColor dark, double radius)
{
    const QTransform device = painter.deviceTransform();
    const double k = veradEvenScale(device);
    const VeradBlendTarget target = k > 0 ? veradBlendTarget(painter) : VeradBlendTarget{};
    const double w = size.width();
    const double h = size.height();
    const double half = 0.004 * w; // half the pen: the outline lies that far inside
    if (target.image == nullptr || !(w > 0) || !(h > 0) || radius < half) return false;
    const QRect pixels = device.mapRect(QRectF(QPointF(0, 0), size)).toAlignedRect() & target.bounds;
    if (pixels.isEmpty()) return false;
    const QPointF origin = device.map(QPointF(0, 0));
    // The outline's centre and half its size less the corner, in points.
    const double cx = w / 2;
    const double cy = h / 2;
    const double ix = w / 2 - half - radius;
    const double iy = h / 2 - half - radius;
    const VeradRamp ramp(QGradientStops{{0, light}, {1, dark}});
    const double length = w * w + h * h;
    // Past this many device pixels from the edge no pixel is covered; the corners reach further along it.
    const int band = int(std::ceil((2 * half) * k)) + 1;
    const int corner = int(std::ceil((radius + 2 * half) * k)) + 1;
    const auto blend = [&](quint32* row, int x, double py) {
        const double px = (x + 0.5 - origin.x()) / k;
        const double qx = std::abs(px - cx) - ix;
        const double qy = std::abs(py - cy) - iy;
        const double outside = (qx > 0 && qy > 0 ? std::sqrt(qx * qx + qy * qy) : std::max(qx, qy)) - radius;
        const double cover = (half - std::abs(outside)) * k + 0.5;
        if (cover <= 0) return;
        const quint32 colour = ramp.at((px * w + py * h) / length);
        veradBlendCovered(row[x], colour, cover >= 1 ? 255u : quint32(cover * 255 + 0.5));
    };
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(target.image->scanLine(y));
        const double py = (y + 0.5 - origin.y()) / k;
        const bool nearEnd = y - pixels.top() < corner || pixels.bottom() - y < corner;
        const bool whole = y - pixels.top() < band || pixels.bottom() - y < band;
        const int reach = nearEnd ? corner : band;
        if (whole || 2 * reach >= pixels.width()) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) blend(row, x, py);
            continue;
        }
        for (int x = pixels.left(); x < pixels.left() + reach; ++x) blend(row, x, py);
        for (int x = pixels.right() - reach + 1; x <= pixels.right(); ++x) blend(row, x, py);
    }
    return true;
}

} // namespace

void paintBoardBevel(QPainter& painter, QSizeF size, QColor light, QColor dark, double radius)
{
    painter.setBrush(Qt::NoBrush);
    if (paintBoardBevelDirect(painter, size, light, dark, radius)) return;
    const double w = size.width();
    QLinearGradient bevel(0, 0, w, size.height());
    bevel.setColorAt(0, light);
    bevel.setColorAt(1, dark);
    painter.setPen(QPen(QBrush(bevel), 0.008 * w));
    const double inset = 0.004 * w;
    painter.drawRoundedRect(QRectF(inset, inset, w - 2 * inset, size.height() - 2 * inset), radius, radius);
}

BoardGrainDice::BoardGrainDice(unsigned seed, double width) : generator_(seed), scale_(std::max(width, 60.0) / 400) {}

} // namespace kavo
