// The board painters' circles.
#include "games/shell/board_circle.h"

#include <QPainter>
#include <QPen>

namespace kavo {

// Draws circles as outlines or discs, setting both pen and brush each time so nothing set earlier
// shows through. An outline straddles its radius: width 2 at radius 10 covers 9 to 11.
void strokeBoardCircle(QPainter& painter, QPointF centre, double radius, double width, const QColor& colour)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width));
    painter.drawEllipse(centre, radius, radius);
}

void fillBoardCircle(QPainter& painter, QPointF centre, double radius, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace kavo
