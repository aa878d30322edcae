// A clock for tests: time moves only when the test says so, and timers fire in order without waiting.
#pragma once

#include "base/clock.h"

#include <map>
#include <utility>

namespace kavo::test {

class VirtualClock final : public Clock {
public:
    // A fixed, readable start: 2026-01-01T00:00:00Z.
    explicit VirtualClock(Timestamp start = Timestamp::fromMicros(1'767'225'600'000'000));

    Timestamp now() const override { return wall_; }
    std::int64_t monotonicMicros() const override { return monotonic_; }
    TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves both clocks forward, firing every timer that falls due on the way, in due order (ties in the
    // order they were set), including timers set by those timers.
    void advance(std::chrono::microseconds duration);
    // Fires the next pending timer, moving time to it; false when none is pending.
    bool advanceToNextTimer();
    // Changes only the wall clock, as when the user sets the system time.
    void setWallTime(Timestamp wall) { wall_ = wall; }

    [[nodiscard]] std::size_t pendingTimers() const { return timers_.size(); }

private:
    void fire(std::map<std::pair<std::int64_t, TimerId>, std::function<void()>>::iterator it);

    Timestamp wall_;
    std::int64_t monotonic_ = 1'000'000'000;
    TimerId lastId_ = 0;
    std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> timers_;
};

} // namespace kavo::test
