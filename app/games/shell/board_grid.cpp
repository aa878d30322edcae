// The stone boards' lines.
#include "games/shell/board_grid.h"

#include "games/shell/board_cover_rects.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kavo {

void paintBoardGrid(QPainter& painter, const GridGeometry& grid, const BoardGridLook& look, const std::vector<QPointF>& stars)
{
    const double m = grid.margin;
    const double c = grid.cell;
    const double span = (grid.lines - 1) * c;
    // The lines as the rectangles their flat-capped strokes cover, each blended on its own as its stroke was;
    // the border as the band of its square-capped, mitred stroke.
    std::vector<QRectF> lines;
    lines.reserve(std::size_t(2 * std::max(grid.lines, 0)));
    for (int i = 0; i < grid.lines; ++i) {
        lines.emplace_back(m, m + i * c - look.lineWidth / 2, span, look.lineWidth);
        lines.emplace_back(m + i * c - look.lineWidth / 2, m, look.lineWidth, span);
    }
    paintBoardRects(painter, lines, look.lines);
    const double border = look.borderWidth / 2;
    const QRectF edge(m, m, span, span);
    paintBoardFrameBand(painter, edge.adjusted(-border, -border, border, border), edge.adjusted(border, border, -border, -border),
                        look.border);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.stars);
    for (const QPointF& star : stars) painter.drawEllipse(star, look.starRadius, look.starRadius);
}

} // namespace kavo
