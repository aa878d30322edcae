// The board's keyboard cursor.
#include "games/shell/board_key_cursor.h"

#include <QKeyEvent>

#include <algorithm>

namespace kavo {

// Keeps one grid cell and turns key presses into steps of it or into commands for the board. Each
// write to the cell, the start included, goes through setCell, so handle can recognise an edge by
// comparing the cell before and after a step.
BoardKeyCursor::BoardKeyCursor(int columns, int rows, QPoint start) : columns_(columns), rows_(rows) { setCell(start); }

void BoardKeyCursor::setCell(QPoint cell)
{
    // std::clamp needs an upper bound not below the lower one, so columns and rows must be at
    // least 1.
    cell_ = QPoint(std::clamp(cell.x(), 0, columns_ - 1), std::clamp(cell.y(), 0, rows_ - 1));
}

BoardKeyCursor::Key BoardKeyCursor::handle(const QKeyEvent& event)
{
    QPoint step;
    switch (event.key()) {
    case Qt::Key_Left: step = QPoint(-1, 0); break;
    case Qt::Key_Right: step = QPoint(1, 0); break;
    case Qt::Key_Up: step = QPoint(0, -1); break;
    case Qt::Key_Down: step = QPoint(0, 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return Key::activate;
    case Qt::Key_Escape: return Key::cancel;
    default: return Key::none;
    }
    // On 8 columns, Right at (7, 3) asks for (8, 3), is clamped back to (7, 3) and yields none.
    const QPoint before = cell_;
    setCell(cell_ + step);
    return cell_ == before ? Key::none : Key::moved;
}

bool BoardKeyCursor::takes(const QKeyEvent& event)
{
    // The list must match the keys handle acts on.
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

} // namespace kavo
