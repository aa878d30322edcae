// The ease-out cubic of game screens.
#include "games/shell/game_easing.h"

#include <QEasingCurve>
#include <QPointF>

namespace kavo {

QEasingCurve gameEaseOutCubic()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    return curve;
}

} // namespace kavo
