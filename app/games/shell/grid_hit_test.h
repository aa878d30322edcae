// The hit test of the boards played on the intersections of a square grid (gomoku, go): a point of the
// board's own (unzoomed) coordinates selects the nearest intersection when it lies close enough to it.
#pragma once

#include <QPoint>
#include <QPointF>

#include <optional>

namespace kavo {

// The outer lines stand margin from the board's edge, cell apart; lines intersections on each axis.
struct GridGeometry {
    double margin = 0;
    double cell = 0;
    int lines = 0;

    // The centre of the intersection of that column and row.
    [[nodiscard]] QPointF point(int column, int row) const { return {margin + column * cell, margin + row * cell}; }
};

inline constexpr double kGridHitReach = 0.62; // in cells

// The (column, row) nearest the position, halves rounded away from zero; none outside the grid or farther
// than reach cells from that intersection (the centre of a square is about 0.71 cell from all four).
[[nodiscard]] std::optional<QPoint> gridIntersectionAt(const GridGeometry& grid, QPointF position,
                                                       double reach = kGridHitReach);

} // namespace kavo
