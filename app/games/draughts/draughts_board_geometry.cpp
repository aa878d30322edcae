// The draughts board's layout.
#include "games/draughts/draughts_board_geometry.h"

#include <cmath>

namespace kavo::draughts {

// Maps between squares, numbered row by row, and places on the board: rect() leads from a square
// to its displayed cell and squareAt() from a point back to the square, with matching flips. With
// side 1000 and n 8 the inset is 42 and a cell 114.5.
DraughtsBoardGeometry DraughtsBoardGeometry::of(double side, int n, bool flipped)
{
    DraughtsBoardGeometry g;
    g.side = side;
    g.inset = kInsetShare * side;
    g.n = n;
    g.cell = n > 0 ? (side - 2 * g.inset) / n : 0;
    g.flipped = flipped;
    return g;
}

int DraughtsBoardGeometry::displayColumn(int square) const
{
    const int column = square % n;
    return flipped ? n - 1 - column : column;
}

int DraughtsBoardGeometry::displayRow(int square) const
{
    const int row = square / n;
    return flipped ? n - 1 - row : row;
}

int DraughtsBoardGeometry::squareOfCell(int column, int row) const
{
    return flipped ? (n - 1 - row) * n + (n - 1 - column) : row * n + column;
}

QRectF DraughtsBoardGeometry::rect(int square) const
{
    return QRectF(inset + displayColumn(square) * cell, inset + displayRow(square) * cell, cell, cell);
}

std::optional<int> DraughtsBoardGeometry::squareAt(QPointF point) const
{
    if (cell <= 0) return std::nullopt;
    // Floor, not truncation: a point just left of or above the cells gives -1 and is refused, not
    // cell 0.
    const double column = std::floor((point.x() - inset) / cell);
    const double row = std::floor((point.y() - inset) / cell);
    if (column < 0 || row < 0 || column >= n || row >= n) return std::nullopt;
    return squareOfCell(int(column), int(row));
}

} // namespace kavo::draughts
