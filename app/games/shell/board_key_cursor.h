// The keyboard cursor of a board: a square of the board's grid as the user sees it (column 0 on the
// left, row 0 at the top), moved by the arrow keys, so Up always goes away from the user whatever the
// board's orientation. The board maps the cell to its own square and decides what Enter does.
#pragma once

#include <QPoint>

class QKeyEvent;

namespace kavo {

class BoardKeyCursor final {
public:
    enum class Key { none, moved, activate, cancel };

    BoardKeyCursor(int columns, int rows, QPoint start = {});

    [[nodiscard]] QPoint cell() const { return cell_; }
    // Clamped into the grid.
    void setCell(QPoint cell);
    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int rows() const { return rows_; }

    // Arrows move the cursor (moved; none at an edge, the cursor staying), Enter and Space activate,
    // Escape cancels; any other key is none and left to the widget.
    [[nodiscard]] Key handle(const QKeyEvent& event);
    // Whether the board takes the key at all (the arrows, Enter, Space, Escape).
    [[nodiscard]] static bool takes(const QKeyEvent& event);

private:
    int columns_;
    int rows_;
    QPoint cell_;
};

} // namespace kavo
