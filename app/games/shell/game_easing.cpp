// The eased curves of game screens.
#include "games/shell/game_easing.h"

#include <QEasingCurve>
#include <QPointF>

namespace kavo {

QEasingCurve gameCubicBezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Qt starts the spline at (0, 0) by itself, and an easing has to end at (1, 1), so only the
    // two control points vary. Keep x1 and x2 within 0..1, or time would run backwards along the
    // curve.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve gameEaseOutCubic() { return gameCubicBezier(0.215, 0.61, 0.355, 1.0); }
QEasingCurve gameEaseOut() { return gameCubicBezier(0.0, 0.0, 0.58, 1.0); }
QEasingCurve gameEaseIn() { return gameCubicBezier(0.42, 0.0, 1.0, 1.0); }
// Symmetric, since 0.42 + 0.58 = 1 and 0 + 1 = 1: half the time gives half the way.
QEasingCurve gameEaseInOut() { return gameCubicBezier(0.42, 0.0, 0.58, 1.0); }
QEasingCurve gameEaseInOutCubic() { return gameCubicBezier(0.645, 0.045, 0.355, 1.0); }
QEasingCurve gameEaseInOutSine() { return gameCubicBezier(0.445, 0.05, 0.55, 0.95); }
QEasingCurve gameEaseInOutQuad() { return gameCubicBezier(0.455, 0.03, 0.515, 0.955); }

} // namespace kavo
