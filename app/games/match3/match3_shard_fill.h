// The shards' kites filled straight into the image a painter paints on: each pixel blended at the exact
// area the kite covers, where an antialiased polygon goes through the raster engine's span split (on one
// core, a hand-off to its thread pool per sixty-four spans).
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>

class QImage;
class QPainter;

namespace kavo::match3 {

// The painter's image and the device rectangle it may paint, when a fill may be blended straight into it:
// a premultiplied (or opaque RGB32) image under a transform without turn or shear, with no clip of the painter's own, full
// opacity and source-over; none otherwise.
struct M3DirectTarget {
    QImage* image = nullptr;
    QRect bounds;
};
[[nodiscard]] M3DirectTarget m3DirectTarget(QPainter& painter);

// Blends the convex polygon (device pixels, in either turn) in the colour over the target, source-over,
// each pixel at the area of it the polygon covers.
void m3FillConvex(const M3DirectTarget& target, const QPointF* points, int count, const QColor& colour);

} // namespace kavo::match3
