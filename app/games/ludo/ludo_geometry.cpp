// The ludo board's screen mapping.
#include "games/ludo/ludo_geometry.h"

namespace kavo::ludo {

// Rotates about the centre: with side 150 and one turn, board (0, 0) maps to (150, 0). fromScreen
// reverses this and needs a nonzero side.
QPointF LudoGeometry::toScreen(QPointF board) const
{
    QPointF q = board * cell() - center();
    for (int i = 0; i < turns(); ++i) q = QPointF(-q.y(), q.x());
    return center() + q;
}

QPointF LudoGeometry::fromScreen(QPointF screen) const
{
    QPointF q = screen - center();
    for (int i = 0; i < turns(); ++i) q = QPointF(q.y(), -q.x());
    return (center() + q) / cell();
}

} // namespace kavo::ludo
