// The nearest intersection of a grid.
#include "games/shell/grid_hit_test.h"

#include <cmath>

namespace kavo {

// Rounds each axis to the nearest grid line, then turns the pair down if it falls off the grid or
// lies too far from the position.
std::optional<QPoint> gridIntersectionAt(const GridGeometry& grid, QPointF position, double reach)
{
    if (grid.cell <= 0 || grid.lines <= 0) return std::nullopt;
    // std::round takes halves away from zero.
    const double column = std::round((position.x() - grid.margin) / grid.cell);
    const double row = std::round((position.y() - grid.margin) / grid.cell);
    // Compared as doubles, so a far-off position is dropped before the int casts; -0.4 of a cell
    // rounds to zero and still counts.
    if (column < 0 || row < 0 || column >= grid.lines || row >= grid.lines) return std::nullopt;
    const QPointF centre = grid.point(int(column), int(row));
    if (std::hypot(position.x() - centre.x(), position.y() - centre.y()) > reach * grid.cell) return std::nullopt;
    return QPoint(int(column), int(row));
}

} // namespace kavo
