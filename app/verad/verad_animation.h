// One animated number of a control (a position, a scale, a progress): a QVariantAnimation with a motion
// spec's duration and curve, which repaints its widget on every step and never outlives what it shows.
#pragma once

#include "verad/verad_motion.h"

#include <QObject>

#include <chrono>
#include <functional>

class QEasingCurve;
class QVariantAnimation;
class QWidget;

namespace kavo {

class VeradAnimation final : public QObject {
public:
    // Repaints the widget (or calls onChange) on every change and finishes at once when the widget is
    // hidden, so no timer runs for something nobody sees. The widget owns the animation.
    explicit VeradAnimation(QWidget* widget, double value = 0, std::function<void()> onChange = {});
    // For state that lives outside a widget (a list row's swipe): onChange is called on every change.
    VeradAnimation(QObject* owner, std::function<void()> onChange, double value = 0);

    [[nodiscard]] double value() const { return value_; }
    [[nodiscard]] double target() const { return target_; }
    [[nodiscard]] bool isRunning() const;

    // Stops any run and shows the value now.
    void jumpTo(double value);
    // Runs from the current value to the target; a zero duration jumps.
    void animateTo(double target, std::chrono::milliseconds duration, const QEasingCurve& curve);
    void animateTo(double target, const VeradMotionSpec& spec);
    // Ends a running animation at its target.
    void finish();
    void stop();

    // Called once each time a run reaches its target or is finished early (not when stopped or jumped).
    void setOnFinished(std::function<void()> onFinished) { onFinished_ = std::move(onFinished); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(double value);

    QVariantAnimation* animation_ = nullptr;
    QWidget* widget_ = nullptr;
    std::function<void()> onChange_;
    std::function<void()> onFinished_;
    double value_ = 0;
    double target_ = 0;
};

} // namespace kavo
