// The laid-out board's geometry.
#include "games/match3/match3_geo.h"

namespace kavo::match3 {

QRectF M3Geo::board() const { return {origin, QSizeF(cols * cell, rows * cell)}; }

QRectF M3Geo::cellRect(int i) const { return {origin + QPointF((i % cols) * cell, (i / cols) * cell), QSizeF(cell, cell)}; }

QPointF M3Geo::center(double row, double col) const { return origin + QPointF((col + 0.5) * cell, (row + 0.5) * cell); }

QPointF M3Geo::cellCenter(int i) const { return center(i / cols, i % cols); }

} // namespace kavo::match3
