// Axis-aligned rectangles (a board's grid lines and border) filled antialiased, each blended on its own as a separate
// fill would be: where the painter draws into a plain image, straight into its pixels from each pixel's
// covered area, since Qt hands each long thin fill's rows to its thread pool in small parts.
#pragma once

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;

namespace kavo {

// The rectangles in the painter's coordinates, filled in the colour one after another.
void paintBoardRects(QPainter& painter, const std::vector<QRectF>& rects, QColor colour);
// The band between a rectangle and one inside it (a square-capped, mitred stroke of a rectangle), filled.
void paintBoardFrameBand(QPainter& painter, const QRectF& outer, const QRectF& inner, QColor colour);

} // namespace kavo
