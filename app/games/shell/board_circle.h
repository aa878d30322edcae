// The two circles the board painters draw most: an outline of a width in a colour with no fill, and a
// disc in a colour with no outline. Each leaves the painter's pen and brush as it set them.
#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace kavo {

void strokeBoardCircle(QPainter& painter, QPointF centre, double radius, double width, const QColor& colour);
void fillBoardCircle(QPainter& painter, QPointF centre, double radius, const QColor& colour);

} // namespace kavo
