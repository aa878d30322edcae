// Arrow-key focus moves in the appearance grids.
#include "appearance/views/verad_arrow_focus.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace kavo {

// Turns arrow keys pressed on a set of widgets into focus moves, using an event filter that works
// on positions in the cell list. The cells are kept as raw pointers and must outlive any key press
// handled here.
VeradArrowFocus::VeradArrowFocus(QObject* owner, std::vector<QWidget*> cells, std::function<int()> columns,
                                 std::function<void(QWidget*)> shown)
    : QObject(owner), cells_(std::move(cells)), columns_(std::move(columns)), shown_(std::move(shown))
{
    for (QWidget* cell : cells_) cell->installEventFilter(this);
}

bool VeradArrowFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto found = std::find(cells_.begin(), cells_.end(), watched);
    if (found == cells_.end()) return false;
    const int index = int(found - cells_.begin());
    // Asked on each key press, since a resize can change it. With 3 columns, Down from cell 1 goes
    // to cell 4.
    const int perRow = std::max(1, columns_ ? columns_() : 1);
    int next = index;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left: next = index - 1; break;
    case Qt::Key_Right: next = index + 1; break;
    case Qt::Key_Up: next = index - perRow; break;
    case Qt::Key_Down: next = index + perRow; break;
    default: return false;
    }
    if (next >= 0 && next < int(cells_.size())) {
        QWidget* target = cells_[std::size_t(next)];
        target->setFocus(Qt::TabFocusReason);
        if (shown_) shown_(target);
    }
    // An arrow key is consumed even when no cell lies that way, so the cell itself does not act on
    // it.
    return true;
}

} // namespace kavo
