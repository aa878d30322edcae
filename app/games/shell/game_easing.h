// The eased curves of game screens, each a cubic Bézier from (0, 0) to (1, 1) named by its two control
// points and evaluated by Qt's one Bézier solver: the ease-out cubic of the short motions (a move sliding,
// a strip scrolling, a page turning), the plain ease-in and ease-out, and the in-out curves of pieces that
// hop, jump and fly.
#pragma once

#include <QEasingCurve>

namespace kavo {

// The cubic Bézier easing with the control points (x1, y1) and (x2, y2).
[[nodiscard]] QEasingCurve gameCubicBezier(double x1, double y1, double x2, double y2);

// (0.215, 0.61), (0.355, 1.0).
[[nodiscard]] QEasingCurve gameEaseOutCubic();
// (0.0, 0.0), (0.58, 1.0).
[[nodiscard]] QEasingCurve gameEaseOut();
// (0.42, 0.0), (1.0, 1.0).
[[nodiscard]] QEasingCurve gameEaseIn();
// (0.42, 0.0), (0.58, 1.0).
[[nodiscard]] QEasingCurve gameEaseInOut();
// (0.645, 0.045), (0.355, 1.0).
[[nodiscard]] QEasingCurve gameEaseInOutCubic();
// (0.445, 0.05), (0.55, 0.95).
[[nodiscard]] QEasingCurve gameEaseInOutSine();
// (0.455, 0.03), (0.515, 0.955).
[[nodiscard]] QEasingCurve gameEaseInOutQuad();

} // namespace kavo
