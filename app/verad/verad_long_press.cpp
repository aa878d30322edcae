// The press-and-hold, right-click and menu-key opener.
#include "verad/verad_long_press.h"

#include "base/clock.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kavo {

// Funnels a held left button and the context menu event into one callback, by filtering the
// anchor's events. A press starts the hold timer; a move too far, a release or hiding the anchor
// stops it.
VeradLongPress::VeradLongPress(QWidget* anchor, Clock& clock, std::function<void()> onOpen)
    : QObject(anchor), anchor_(anchor), timer_(std::make_unique<ClockTimer>(clock)), onOpen_(std::move(onOpen))
{
    anchor->setContextMenuPolicy(Qt::DefaultContextMenu);
    anchor->installEventFilter(this);
}

VeradLongPress::~VeradLongPress() = default;

bool VeradLongPress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != anchor_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            pressedAt_ = press->position();
            timer_->start(kHold, [this] { onOpen_(); });
        }
        // Returning false lets the anchor handle the press as usual.
        return false;
    }
    case QEvent::MouseMove: {
        const QPointF moved = static_cast<QMouseEvent*>(event)->position() - pressedAt_;
        // Each axis is tested alone: a move of (8, 8) keeps the hold, (9, 0) ends it.
        if (timer_->isActive() && (std::abs(moved.x()) > 8 || std::abs(moved.y()) > 8))
            timer_->stop();
        return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        timer_->stop();
        return false;
    case QEvent::ContextMenu: // right click or the menu key
        // A hold still running would otherwise open the menu a second time.
        timer_->stop();
        onOpen_();
        return true;
    default:
        return false;
    }
}

} // namespace kavo
