// The loading spinner that appears only after half a second, so a short load never blinks one: a
// 28 × 28 slot keyed "loading-spinner-slot" that is empty until then.
#pragma once

#include "base/clock.h"

#include <QWidget>

namespace kavo {

class VeradAnimation;

class DelayedSpinner final : public QWidget {
public:
    static constexpr std::chrono::milliseconds kDelay{500};
    static constexpr double kSide = 28;
    static constexpr double kStrokeWidth = 2.8;

    explicit DelayedSpinner(Clock& clock = systemClock(), QWidget* parent = nullptr);

    [[nodiscard]] bool isSpinnerVisible() const { return visible_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void spin();

    ClockTimer timer_;
    VeradAnimation* turn_; // one turn of the indeterminate arc, repeated while shown
    bool visible_ = false;
};

} // namespace kavo
