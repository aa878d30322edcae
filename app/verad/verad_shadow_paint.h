// Box shadows under own-painted rounded shapes, drawn through the painted-art caches of the painter's root.
#pragma once

#include "verad/verad_tokens.h"

#include <QRectF>

class QPainter;

namespace kavo {

class VeradPaintCaches;

// How far the shadows of the list reach past their shape on any side.
[[nodiscard]] double veradShadowBleed(const VeradShadowList& shadows);

// Paints every shadow of the list under a rounded rectangle (radius clamped to half the shorter side).
// coveredInside: the caller fills the shape opaque over the shadows next, so what that fill hides whole
// is not drawn (the middle of a long box; on whole pixels, the box between its corners).
// A box on whole device pixels is drawn from a bitmap of its whole shadow kept for boxes of that size; one too
// large to keep whole, from its short box's kept whole shadow, its sides repeated between the corners.
void veradPaintBoxShadows(QPainter& painter, const QRectF& box, double radius, const VeradShadowList& shadows,
                          bool coveredInside = false);
// The same through the given caches.
void veradPaintBoxShadows(QPainter& painter, VeradPaintCaches& caches, const QRectF& box, double radius,
                          const VeradShadowList& shadows, bool coveredInside = false);

} // namespace kavo
