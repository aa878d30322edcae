// The keyboard focus ring of the controls: 2 px of the accent with 2 px of the background between it and
// the control's fill, so it reads on any fill, the accent's own included. A widget cannot paint outside
// itself, so each control keeps the room for its ring inside its own box. As on the desktop, the ring
// shows only once the window has been used from the keyboard: a focus given by a click or by a page
// that opens stays unmarked.
#pragma once

#include "verad/verad_tokens.h"

#include <Qt>

class QPainter;
class QPainterPath;
class QRectF;
class QWidget;

namespace kavo {

inline constexpr double kVeradFocusRingWidth = 2;
inline constexpr double kVeradFocusRingGap = 2;
// The room a control keeps between its box and its fill for the ring and the gap.
inline constexpr double kVeradFocusRingRoom = kVeradFocusRingWidth + kVeradFocusRingGap;

// Whether the widget draws its ring: it holds the focus and its window has seen keyboard navigation
// (Tab, a shortcut, or a control's own keys).
[[nodiscard]] bool veradShowsFocusRing(const QWidget* widget);
// Marks the widget's window as used from the keyboard; controls call it when their own keys move the
// focus or a cursor.
void veradNoteKeyboardUse(QWidget* widget);
// Tab, Shift+Tab and shortcuts; a click, a window's activation and a page's own focus are not.
[[nodiscard]] bool veradIsKeyboardFocusReason(Qt::FocusReason reason);

// Strokes the ring along the path, which is its centre line.
void veradPaintFocusRing(QPainter& painter, const QPainterPath& line, const VeradTokens& tokens);
// The centre line of a ring whose outer edge is the stadium (or circle) filling the box.
[[nodiscard]] QPainterPath veradFocusStadium(const QRectF& box);

} // namespace kavo
