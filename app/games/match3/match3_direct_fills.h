// The effects' gradient fills (the beams' rounded bands, the blast's flash, the bolts' and beams' end glows)
// and their kept bitmaps' copies blended straight into the image a painter paints on: a fill that tall goes
// through the raster engine's span split and, a hundred rows or so at a time, a hand-off to its thread pool
// that costs more than the fill; a copy of a few dozen pixels costs less than the painter's state around it.
#pragma once

#include "games/match3/match3_shard_fill.h"
#include "verad/verad_ramp.h"

#include <QPointF>
#include <QRectF>

namespace kavo::match3 {

using M3Ramp = VeradRamp;

// The rounded rectangle whose corners round by half its shorter side (a stadium), device pixels, each pixel
// at the area of it the shape covers and in the ramp's colour at its centre's place between from and to
// (across y when acrossY, else across x).
void m3FillStadium(const M3DirectTarget& target, const QRectF& rect, const M3Ramp& ramp, bool acrossY, double from, double to);

// The disc of the radius around the centre, device pixels, in the colours of a radial gradient of
// gradientRadius around the same centre.
void m3FillRadialDisc(const M3DirectTarget& target, QPointF centre, double radius, const M3Ramp& ramp, double gradientRadius);

// The premultiplied bitmap copied pixel for pixel with its top left at the device pixel, at the opacity (0..1,
// rounded as the raster engine's opacity is), source-over.
void m3BlendImage(const M3DirectTarget& target, const QImage& image, QPoint topLeft, double opacity);

} // namespace kavo::match3
