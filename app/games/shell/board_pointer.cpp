// The board pointer.
#include "games/shell/board_pointer.h"

#include <QApplication>
#include <QMouseEvent>

namespace kavo {

// Tracks one left press from press to release and reports it as a tap or a pan. Moves and releases
// without a tracked press are ignored.
void BoardPointer::press(QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton) return;
    pressed_ = event.position();
    panning_ = false;
    event.accept();
}

void BoardPointer::move(QMouseEvent& event)
{
    if (!pressed_) return;
    if (!panning_) {
        // The distance is the sum of both axes: with a drag distance of 10, a move of (6, 4)
        // already starts the pan.
        if ((event.position() - *pressed_).manhattanLength() < QApplication::startDragDistance()) return;
        panning_ = true;
        if (handlers_.panStart) handlers_.panStart(*pressed_);
    }
    if (handlers_.panUpdate) handlers_.panUpdate(event.position());
}

void BoardPointer::release(QMouseEvent& event)
{
    if (!pressed_ || event.button() != Qt::LeftButton) return;
    // Cleared before the handlers run, so they find the pointer idle.
    pressed_.reset();
    if (panning_) {
        panning_ = false;
        if (handlers_.panUpdate) handlers_.panUpdate(event.position());
        if (handlers_.panEnd) handlers_.panEnd();
        return;
    }
    if (handlers_.tap) handlers_.tap(event.position());
}

} // namespace kavo
