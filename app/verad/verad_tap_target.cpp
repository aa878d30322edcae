// The hit area around a small control.
#include "verad/verad_tap_target.h"

#include <QEvent>
#include <QMouseEvent>

namespace kavo {

VeradTapTarget::VeradTapTarget(QWidget* child, std::function<void()> action, QWidget* parent)
    : QWidget(parent), child_(child), action_(std::move(action))
{
    child_->setParent(this);
    // The child's own clicks come here too, so a press on it and a press beside it act alike.
    child_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The area has no layout, so it must watch for the child's LayoutRequest to pass on a new size
    // and centre the child again.
    child_->installEventFilter(this);
    setCursor(Qt::PointingHandCursor);
}

QSize VeradTapTarget::sizeHint() const
{
    return areaFor(child_->sizeHint().expandedTo(child_->minimumSize()));
}

void VeradTapTarget::resizeEvent(QResizeEvent*)
{
    // The child keeps its wanted size but never more than the area: a 24 × 24 child in a 60 × 60
    // area sits at (18, 18).
    QSize inner = child_->sizeHint().expandedTo(child_->minimumSize()).boundedTo(size());
    child_->setGeometry(QRect(QPoint((width() - inner.width()) / 2, (height() - inner.height()) / 2), inner));
}

bool VeradTapTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == child_ && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

void VeradTapTarget::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void VeradTapTarget::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the area and let go outside runs nothing.
    const bool inside = rect().contains(event->position().toPoint());
    const bool run = pressed_ && inside && event->button() == Qt::LeftButton;
    // Cleared before the action, so an action that runs its own event loop finds no press still
    // pending.
    pressed_ = false;
    event->accept();
    if (run && action_) action_();
}

} // namespace kavo
