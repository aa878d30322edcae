/*
 * Paints the table's cloth in layers whose order matters: base gradient, dot grid, the optional
 * board frame, and last a vignette that darkens the rim of everything below it. It depends only on
 * its two fields and the area.
 */
#include "games/riichi/riichi_felt.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace kavo::riichi {
namespace {

QColor alpha(QRgb rgb, double opacity)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

void RiichiFeltPainter::paint(QPainter& painter, const QRectF& area) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double shortest = std::min(area.width(), area.height());
    QRadialGradient base(area.center(), shortest);
    base.setColorAt(0, QColor::fromRgba(dark ? 0xFF235A4F : 0xFF2D8574));
    base.setColorAt(1, QColor::fromRgba(dark ? 0xFF0C2420 : 0xFF134C42));
    painter.fillRect(area, base);

    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(0xFFFFFFFF, dark ? 0.018 : 0.028));
    for (double y = 0; y <= area.height(); y += 9) {
        // Odd rows are shifted by half a step, so the dots are staggered: row y = 9 starts at x =
        // 4.5, row y = 18 at 0 again.
        const bool odd = int(std::lround(y / 9)) % 2 == 1;
        for (double x = odd ? 4.5 : 0; x <= area.width(); x += 9)
            painter.drawEllipse(QPointF(area.left() + x, area.top() + y), 0.8, 0.8);
    }

    if (board) {
        const QRectF frame = board->adjusted(-6, -6, 6, 6);
        painter.setBrush(alpha(0xFF000000, dark ? 0.16 : 0.10));
        painter.setPen(QPen(alpha(0xFFFFC94D, dark ? 0.14 : 0.20), 1.2));
        painter.drawRoundedRect(frame, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(alpha(0xFFFFC94D, dark ? 0.16 : 0.22));
        const QPointF middle = frame.center();
        for (const QPointF corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
            // Each diamond's centre moves 14 px from its corner towards the frame's middle on both
            // axes, so one loop serves all four corners.
            const QPointF c(corner.x() + (middle.x() > corner.x() ? 14 : -14), corner.y() + (middle.y() > corner.y() ? 14 : -14));
            QPainterPath diamond(QPointF(c.x(), c.y() - 5));
            diamond.lineTo(c.x() + 5, c.y());
            diamond.lineTo(c.x(), c.y() + 5);
            diamond.lineTo(c.x() - 5, c.y());
            diamond.closeSubpath();
            painter.drawPath(diamond);
        }
    }

    // Clear up to 0.6 of the radius, then darker: an area of 1000 × 800 has a radius of 760 and
    // stays clear to 456 from the middle. Past the radius the last shade holds.
    QRadialGradient vignette(area.center(), 0.95 * shortest);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, alpha(0xFF000000, dark ? 0.38 : 0.24));
    painter.fillRect(area, vignette);
    painter.restore();
}

} // namespace kavo::riichi
