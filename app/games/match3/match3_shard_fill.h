// The shards' kites filled straight into the image a painter paints on: each pixel blended at the exact
// area the kite covers, where an antialiased polygon goes through the raster engine's span split (on one
// core, a hand-off to its thread pool per sixty-four spans).
#pragma once

#include "verad/verad_direct_blend.h"

#include <QColor>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cmath>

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

// The area of a unit pixel inside the half-plane whose unit normal (pointing inside) is (a, b) and whose
// edge lies d inside the pixel's centre (d < 0: outside): 0..1.
[[nodiscard]] double m3HalfPlaneCoverage(double a, double b, double d);

// Half a pixel's diagonal: a pixel whose centre lies further than this inside an edge lies wholly inside it.
inline constexpr double kM3HalfDiagonal = 0.7072;

// A covered area (0..1) as a blend's coverage (0..255).
[[nodiscard]] inline quint32 m3CoverageLevel(double area) { return quint32(std::lround(std::clamp(area, 0.0, 1.0) * 255)); }

// Source-over of the premultiplied source at the coverage (0..255) onto the pixel.
inline void m3BlendCovered(quint32& pixel, quint32 source, quint32 coverage)
{
    const quint32 src = coverage >= 255 ? source : veradByteMul(source, coverage);
    const quint32 alpha = src >> 24;
    pixel = alpha == 255 ? src : src + veradByteMul(pixel, 255 - alpha);
}

// Blends the convex polygon (device pixels, in either turn) in the colour over the target, source-over,
// each pixel at the area of it the polygon covers.
void m3FillConvex(const M3DirectTarget& target, const QPointF* points, int count, const QColor& colour);

} // namespace kavo::match3
