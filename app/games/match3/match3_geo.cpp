// The laid-out board's geometry.
#include "games/match3/match3_geo.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace kavo::match3 {

QRectF M3Geo::board() const { return {origin, QSizeF(cols * cell, rows * cell)}; }

// Cells count along each row first: with 8 columns, cell 19 is column 3 of row 2. cols must not be
// 0, since both the remainder and the division use it.
QRectF M3Geo::cellRect(int i) const { return {origin + QPointF((i % cols) * cell, (i / cols) * cell), QSizeF(cell, cell)}; }

QPointF M3Geo::center(double row, double col) const { return origin + QPointF((col + 0.5) * cell, (row + 0.5) * cell); }

QPointF M3Geo::cellCenter(int i) const { return center(i / cols, i % cols); }

double m3SnapToDevicePixels(QPainter& canvas, QPointF logical)
{
    const QTransform device = canvas.deviceTransform();
    const double scale = device.m11();
    // Written as !(scale > 0) so that a NaN scale is turned away along with zero and negative
    // ones.
    if (device.type() > QTransform::TxScale || !(scale > 0) || std::abs(device.m22() - scale) > 1e-9) return 0;
    // The world transform is followed by the parts it cannot replace (window, high density, redirection).
    bool invertible = false;
    const QTransform world = canvas.worldTransform().inverted(&invertible);
    if (!invertible) return 0;
    // Inverse of what Qt applies after the world transform; putting it in front of that part
    // cancels it, leaving just the translation.
    const QTransform base = (world * device).inverted(&invertible);
    if (!invertible) return 0;
    const QPointF pixel = device.map(logical);
    // At density 1.5, x = 10.2 maps to 15.3 and the origin lands on pixel 15.
    canvas.setWorldTransform(QTransform::fromTranslate(std::round(pixel.x()), std::round(pixel.y())) * base);
    return scale;
}

double m3EvenDensity(const QPainter& canvas)
{
    const QTransform device = canvas.deviceTransform();
    const double density = device.m11();
    const bool even = device.type() <= QTransform::TxScale && density > 0 && std::abs(device.m22() - density) < 1e-9;
    return even ? density : 0;
}

} // namespace kavo::match3
