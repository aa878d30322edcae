// Drives every QVariantAnimation of the process from an injected clock instead of the screen's timer,
// so tests move animations frame by frame on the virtual clock without waiting.
#pragma once

#include "base/clock.h"

#include <QAnimationDriver>

#include <chrono>

namespace kavo {

class VeradClockAnimationDriver final : public QAnimationDriver {
public:
    // Installs itself; frames come every frameInterval of clock time while animations run.
    explicit VeradClockAnimationDriver(Clock& clock,
                                       std::chrono::microseconds frameInterval = std::chrono::microseconds(16'000));
    ~VeradClockAnimationDriver() override;

    // The installed driver, or nullptr when animations run on the screen's timer.
    [[nodiscard]] static VeradClockAnimationDriver* current();

    // An animation was started: Qt admits started animations on the next turn of the event loop, so
    // the next frame lets them in before it moves time.
    void wake();

    [[nodiscard]] qint64 elapsed() const override;

protected:
    void start() override;
    void stop() override;

private:
    void frame();

    Clock& clock_;
    std::chrono::microseconds frameInterval_;
    ClockTimer timer_;
    std::int64_t startMicros_ = 0;
};

} // namespace kavo
