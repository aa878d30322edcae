/*
 * Turns left-button presses and moves on a viewport into scroll offsets through the hooks. A press
 * stores the pointer's place and the current offset, moves measure from that pair, and a release
 * drops it.
 */
#include "conversation/transcript_drag_scroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

namespace kavo {

TranscriptDragScroll::TranscriptDragScroll(QWidget* viewport, TranscriptDragHooks hooks)
    : QObject(viewport), hooks_(std::move(hooks))
{
    viewport->installEventFilter(this);
}

bool TranscriptDragScroll::eventFilter(QObject* watched, QEvent* event)
{
    // Watching only: the press, the move and the release go on to the list as before.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            pressAt_ = press->position().toPoint();
            pressOffset_ = hooks_.offset();
            dragging_ = false;
        }
        break;
    }
    // Only vertical distance counts, and always from the press, so rounding does not add up over
    // moves. Pressed at y 300 with offset 120, a move to y 340 asks for 160: dragging down raises
    // the offset.
    case QEvent::MouseMove: {
        if (!pressAt_) break;
        const int moved = static_cast<QMouseEvent*>(event)->position().toPoint().y() - pressAt_->y();
        if (!dragging_ && std::abs(moved) >= QApplication::startDragDistance()) {
            dragging_ = true;
            hooks_.dragStarted();
        }
        if (dragging_) hooks_.moveTo(pressOffset_ + moved);
        break;
    }
    case QEvent::MouseButtonRelease:
        pressAt_.reset();
        dragging_ = false;
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavo
