// A laid-out match-3 board: where its cells lie (row-major cells, row 0 at the top), and its colour scheme.
#pragma once

#include <QPointF>
#include <QRectF>

namespace kavo::match3 {

struct M3Geo {
    QPointF origin; // top-left corner of row 0, column 0
    double cell = 0;
    int rows = 0;
    int cols = 1;

    [[nodiscard]] QRectF board() const { return {origin, QSizeF(cols * cell, rows * cell)}; }
    [[nodiscard]] QRectF cellRect(int i) const
    {
        return {origin + QPointF((i % cols) * cell, (i / cols) * cell), QSizeF(cell, cell)};
    }
    [[nodiscard]] QPointF center(double row, double col) const
    {
        return origin + QPointF((col + 0.5) * cell, (row + 0.5) * cell);
    }
    [[nodiscard]] QPointF cellCenter(int i) const { return center(i / cols, i % cols); }
};

struct M3BoardStyle {
    bool dark = false;
};

} // namespace kavo::match3
