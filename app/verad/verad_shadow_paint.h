// Box shadows under own-painted rounded shapes, drawn through the raster cache.
#pragma once

#include "verad/verad_tokens.h"

#include <QRectF>

class QPainter;

namespace kavo {

// How far the shadows of the list reach past their shape on any side.
[[nodiscard]] double veradShadowBleed(const VeradShadowList& shadows);

// Paints every shadow of the list under a rounded rectangle (radius clamped to half the shorter side).
// coveredInside: the caller fills the shape opaque over the shadows next, so what that fill hides whole
// is not drawn (the middle of a long box; on whole pixels, the box between its corners).
// A box on whole device pixels is drawn from a bitmap of its whole shadow kept for boxes of that size.
void veradPaintBoxShadows(QPainter& painter, const QRectF& box, double radius, const VeradShadowList& shadows,
                          bool coveredInside = false);

// Forgets the kept bitmaps of whole shadows (memory release).
void veradForgetBoxShadows();
// How many whole shadows are kept.
[[nodiscard]] int veradKeptBoxShadows();

} // namespace kavo
