// The stone boards' lines.
#include "games/shell/board_grid.h"

#include <QPainter>
#include <QPen>

namespace kavo {

void paintBoardGrid(QPainter& painter, const GridGeometry& grid, const BoardGridLook& look, const std::vector<QPointF>& stars)
{
    const double m = grid.margin;
    const double c = grid.cell;
    const double span = (grid.lines - 1) * c;
    painter.setPen(QPen(look.lines, look.lineWidth, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < grid.lines; ++i) {
        painter.drawLine(QPointF(m, m + i * c), QPointF(m + span, m + i * c));
        painter.drawLine(QPointF(m + i * c, m), QPointF(m + i * c, m + span));
    }
    painter.setPen(QPen(look.border, look.borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(m, m, span, span));
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.stars);
    for (const QPointF& star : stars) painter.drawEllipse(star, look.starRadius, look.starRadius);
}

} // namespace kavo
