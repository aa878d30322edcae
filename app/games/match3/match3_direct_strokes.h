// The effects' wide strokes (the blast and forge rings, the bolts' zigzags) blended straight into the
// image a painter paints on, as the shards' kites are: the raster engine hands each fill of a hundred rows
// or more to its thread pool, which on a busy or single core costs more than the fill.
#pragma once

#include "games/match3/match3_shard_fill.h"

#include <QColor>
#include <QPointF>

namespace kavo::match3 {

// The circle of the radius around the centre stroked with a pen of the width, in device pixels.
void m3StrokeRing(const M3DirectTarget& target, QPointF centre, double radius, double width, const QColor& colour);

// The open polyline stroked with a pen of the width with round caps and joins, in device pixels, each pixel
// blended once where the segments overlap.
void m3StrokePolyline(const M3DirectTarget& target, const QPointF* points, int count, double width, const QColor& colour);

} // namespace kavo::match3
