// Box shadows under own-painted rounded shapes, drawn through the raster cache.
#pragma once

#include "verad/verad_tokens.h"

#include <QRectF>

class QPainter;

namespace kavo {

// How far the shadows of the list reach past their shape on any side.
[[nodiscard]] double veradShadowBleed(const VeradShadowList& shadows);

// Paints every shadow of the list under a rounded rectangle (radius clamped to half the shorter side).
void veradPaintBoxShadows(QPainter& painter, const QRectF& box, double radius, const VeradShadowList& shadows);

} // namespace kavo
