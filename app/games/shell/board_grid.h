// The lines of a stone board (go's, gomoku's): the grid a cell apart from the margin, its border and the star
// points, each in its ink and width.
#pragma once

#include "games/shell/grid_hit_test.h"

#include <QColor>
#include <QPointF>

#include <vector>

class QPainter;

namespace kavo {

struct BoardGridLook {
    QColor lines;
    double lineWidth = 1;
    QColor border;
    double borderWidth = 1;
    QColor stars;
    double starRadius = 2;
};

// Leaves the pen off and the stars' brush on.
void paintBoardGrid(QPainter& painter, const GridGeometry& grid, const BoardGridLook& look, const std::vector<QPointF>& stars);

} // namespace kavo
