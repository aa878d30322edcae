// The press scale's pointer tracking.
#include "verad/verad_press_scale.h"

#include "verad/verad_animation.h"
#include "verad/verad_motion.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace kavo {

// Turns a held pointer into an animated factor that the widget's painting reads back through
// apply. The event filter feeds presses, slides and releases into setPressed, the one place that
// stores the down position and restarts the animation. The object is a child of the widget it
// watches, so it goes away with it.
VeradPressScale::VeradPressScale(QWidget* widget, double scale)
    : QObject(widget), widget_(widget), current_(new VeradAnimation(widget, 1.0)), pressedScale_(scale)
{
    widget->installEventFilter(this);
}

void VeradPressScale::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        setPressed(std::nullopt);
}

double VeradPressScale::scale() const { return current_->value(); }

void VeradPressScale::apply(QPainter& painter, QSizeF size) const
{
    const double s = scale();
    if (s == 1)
        return;
    // The centre stays fixed: in a 100 wide box at 0.92 the left edge lands at 4 and the right
    // edge at 96.
    painter.translate(size.width() / 2, size.height() / 2);
    painter.scale(s, s);
    painter.translate(-size.width() / 2, -size.height() / 2);
}

bool VeradPressScale::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setPressed(static_cast<QMouseEvent*>(event)->globalPosition());
        break;
    case QEvent::MouseMove:
        // Cancelling empties downAt_, so sliding back does not shrink the control again until a
        // new press.
        if (downAt_ && QLineF(*downAt_, static_cast<QMouseEvent*>(event)->globalPosition()).length() > kCancelDistance)
            setPressed(std::nullopt);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        setPressed(std::nullopt);
        break;
    default:
        break;
    }
    return false;
}

void VeradPressScale::setPressed(std::optional<QPointF> downAt)
{
    downAt_ = downAt;
    // The press is recorded even when shrinking is refused, so isPressed() also holds for a
    // disabled control or under reduced motion.
    const bool shrink = downAt_ && enabled_.value_or(widget_->isEnabled()) && !VeradMotion::reduceMotion(widget_);
    current_->animateTo(shrink ? pressedScale_ : 1.0, VeradMotion::of(widget_, VeradMotionKind::press));
}

} // namespace kavo
