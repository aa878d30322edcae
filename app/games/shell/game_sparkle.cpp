/*
 * Draws four quadratic curves from tip to tip, starting at the top, each pulled in by the centre
 * as its control point.
 */
#include "games/shell/game_sparkle.h"

namespace kavo {

QPainterPath gameSparkle(QPointF c, double s)
{
    QPainterPath path;
    path.moveTo(c.x(), c.y() - s);
    path.quadTo(c, QPointF(c.x() + s, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() + s));
    path.quadTo(c, QPointF(c.x() - s, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() - s));
    path.closeSubpath();
    return path;
}

} // namespace kavo
