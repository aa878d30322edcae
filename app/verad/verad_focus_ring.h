// The keyboard focus ring of the controls: 2 px of the accent with 2 px of the background between it and
// the control's fill, so it reads on any fill, the accent's own included. A widget cannot paint outside
// itself, so each control keeps the room for its ring inside its own box.
#pragma once

#include "verad/verad_tokens.h"

class QPainter;
class QPainterPath;
class QRectF;

namespace kavo {

inline constexpr double kVeradFocusRingWidth = 2;
inline constexpr double kVeradFocusRingGap = 2;
// The room a control keeps between its box and its fill for the ring and the gap.
inline constexpr double kVeradFocusRingRoom = kVeradFocusRingWidth + kVeradFocusRingGap;

// Strokes the ring along the path, which is its centre line.
void veradPaintFocusRing(QPainter& painter, const QPainterPath& line, const VeradTokens& tokens);
// The centre line of a ring whose outer edge is the stadium (or circle) filling the box.
[[nodiscard]] QPainterPath veradFocusStadium(const QRectF& box);

} // namespace kavo
