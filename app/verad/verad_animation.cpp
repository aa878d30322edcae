// Animated numbers on QVariantAnimation, woken on the clock driver in tests.
#include "verad/verad_animation.h"

#include "verad/verad_animation_driver.h"

#include <QEasingCurve>
#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace kavo {

// Moves one number towards a target and reports each change, through the callback if there is one,
// otherwise by repainting the widget. Animation steps, jumps and early finishes all go through
// show(), which drops repeats. Construction only stores the value and reports nothing.
VeradAnimation::VeradAnimation(QWidget* widget, double value, std::function<void()> onChange)
    : VeradAnimation(static_cast<QObject*>(widget), std::move(onChange), value)
{
    widget_ = widget;
    widget->installEventFilter(this);
}

VeradAnimation::VeradAnimation(QObject* owner, std::function<void()> onChange, double value)
    : QObject(owner), animation_(new QVariantAnimation(this)), onChange_(std::move(onChange)), value_(value),
      target_(value)
{
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { show(v.toDouble()); });
    connect(animation_, &QAbstractAnimation::finished, this, [this] {
        // Settles on the exact target first, so the callback reads the final value.
        show(target_);
        if (onFinished_)
            onFinished_();
    });
}

bool VeradAnimation::isRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void VeradAnimation::jumpTo(double value)
{
    stop();
    target_ = value;
    show(value);
}

void VeradAnimation::animateTo(double target, std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    stop();
    target_ = target;
    // A widget that is already hidden gets no Hide event to end a run, so it takes the target at
    // once. This path does not call onFinished_.
    if (duration.count() <= 0 || value_ == target || (widget_ != nullptr && !widget_->isVisible())) {
        show(target);
        return;
    }
    animation_->setDuration(static_cast<int>(duration.count()));
    animation_->setEasingCurve(curve);
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
    if (VeradClockAnimationDriver* driver = VeradClockAnimationDriver::current())
        driver->wake();
}

void VeradAnimation::animateTo(double target, const VeradMotionSpec& spec)
{
    animateTo(target, spec.duration, spec.easing());
}

void VeradAnimation::finish()
{
    if (!isRunning())
        return;
    // Stopping before the end does not emit finished, so the callback is called by hand below. A
    // run from 0 to 1 that is hidden at 0.4 goes to 1 in one change.
    animation_->stop();
    show(target_);
    if (onFinished_)
        onFinished_();
}

void VeradAnimation::stop() { animation_->stop(); }

bool VeradAnimation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Hide)
        finish();
    return false;
}

void VeradAnimation::show(double value)
{
    if (value == value_)
        return;
    value_ = value;
    if (onChange_)
        onChange_();
    else if (widget_ != nullptr)
        widget_->update();
}

} // namespace kavo
