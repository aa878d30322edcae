// The shards' kites filled straight into the image a painter paints on: each pixel blended at the exact
// area the kite covers, where an antialiased polygon goes through the raster engine's span split (on one
// core, a hand-off to its thread pool per sixty-four spans).
#pragma once

#include "verad/verad_direct_blend.h"

#include <QColor>
#include <QPointF>

#include <algorithm>
#include <cmath>

class QPainter;

namespace kavo::match3 {

// The painter's image and the device rectangle a fill may be blended straight into.
using M3DirectTarget = VeradBlendTarget;
[[nodiscard]] inline M3DirectTarget m3DirectTarget(QPainter& painter) { return veradBlendTarget(painter); }

// The area of a unit pixel inside the half-plane whose unit normal (pointing inside) is (a, b) and whose
// edge lies d inside the pixel's centre (d < 0: outside): 0..1.
[[nodiscard]] double m3HalfPlaneCoverage(double a, double b, double d);

// Half a pixel's diagonal: a pixel whose centre lies further than this inside an edge lies wholly inside it.
inline constexpr double kM3HalfDiagonal = 0.7072;

// A covered area (0..1) as a blend's coverage (0..255).
[[nodiscard]] inline quint32 m3CoverageLevel(double area) { return quint32(std::lround(std::clamp(area, 0.0, 1.0) * 255)); }

// Blends the convex polygon (device pixels, in either turn) in the colour over the target, source-over,
// each pixel at the area of it the polygon covers.
void m3FillConvex(const M3DirectTarget& target, const QPointF* points, int count, const QColor& colour);

} // namespace kavo::match3
