// A laid-out match-3 board: where its cells lie (row-major cells, row 0 at the top), and its colour scheme.
#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace kavo::match3 {

struct M3Geo {
    QPointF origin; // top-left corner of row 0, column 0
    double cell = 0;
    int rows = 0;
    int cols = 1;

    // The grid's rectangle: cols × cell wide, rows × cell high.
    [[nodiscard]] QRectF board() const;
    [[nodiscard]] QRectF cellRect(int i) const;
    // The centre of a fractional row and column (a gem between two rows lies between their centres).
    [[nodiscard]] QPointF center(double row, double col) const;
    [[nodiscard]] QPointF cellCenter(int i) const;
};

// Turns the canvas so that one unit is one device pixel with the origin on the device pixel nearest to the
// logical point, so cached bitmaps are copied pixel for pixel instead of resampled. Returns the device
// pixels per logical unit, or 0 with the canvas unchanged when it is turned, skewed or unevenly scaled.
double m3SnapToDevicePixels(QPainter& canvas, QPointF logical);
// Device pixels per logical unit of a canvas scaled alike on both axes and not turned; 0 for any other.
[[nodiscard]] double m3EvenDensity(const QPainter& canvas);

struct M3BoardStyle {
    bool dark = false;
};

} // namespace kavo::match3
