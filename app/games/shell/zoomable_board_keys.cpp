/*
 * Turns key presses on the board's frame into cursor moves, hook calls or zoom steps, and keeps
 * the frame's accessible name in step with the cursor. The board's event filter hands events to
 * filter, which passes key presses on to key; a key the cursor takes ends with announce and then
 * the refresh hook. The used flag is raised by such a key or by keyboard focus and stays up until
 * forget.
 */
#include "games/shell/zoomable_board_keys.h"

#include "games/shell/board_key_cursor.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_focus_ring.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>

namespace kavo {

ZoomableBoardKeys::ZoomableBoardKeys(ZoomableBoard& frame, BoardKeyCursor& cursor, Hooks hooks)
    : frame_(frame), cursor_(cursor), hooks_(std::move(hooks))
{
}

void ZoomableBoardKeys::announce()
{
    const QString name = hooks_.cursorName();
    if (name == frame_.accessibleName()) return;
    frame_.setAccessibleName(name);
    if (frame_.hasFocus()) {
        QAccessibleEvent changed(&frame_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

bool ZoomableBoardKeys::key(QEvent& event)
{
    // The cast holds because filter calls this for KeyPress alone.
    auto& press = static_cast<QKeyEvent&>(event);
    if (!BoardKeyCursor::takes(press)) return frame_.handleZoomKey(press);
    used_ = true;
    // A cursor of one step each way reads the key as a direction.
    BoardKeyCursor direction(3, 3, QPoint(1, 1));
    // With a step hook, a fresh 3 by 3 cursor starts from its centre on each press, so a move to
    // (0, 1) comes out as the step (-1, 0) and cursor_ stays where it is.
    BoardKeyCursor& cursor = hooks_.step ? direction : cursor_;
    switch (cursor.handle(press)) {
    case BoardKeyCursor::Key::activate: hooks_.activate(); break;
    case BoardKeyCursor::Key::cancel: hooks_.cancel(); break;
    case BoardKeyCursor::Key::moved:
        if (hooks_.step) hooks_.step(direction.cell() - QPoint(1, 1));
        break;
    case BoardKeyCursor::Key::none: break;
    }
    announce();
    hooks_.refresh();
    return true;
}

bool ZoomableBoardKeys::filter(QObject* watched, QEvent* event)
{
    if (watched != &frame_) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (key(*event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (veradIsKeyboardFocusReason(static_cast<QFocusEvent*>(event)->reason())) used_ = true;
        hooks_.refresh();
        break;
    case QEvent::FocusOut: hooks_.refresh(); break;
    default: break;
    }
    return false;
}

} // namespace kavo
