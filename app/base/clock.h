// The injectable clock: wall time, monotonic time and timers. Production runs on QTimer; tests swap in a
// virtual clock that advances instantly, so no test ever waits.
#pragma once

#include "base/timestamp.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>

namespace kavo {

using TimerId = std::uint64_t;

class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual Timestamp now() const = 0;
    // Microseconds on a clock that never jumps; only differences mean anything.
    [[nodiscard]] virtual std::int64_t monotonicMicros() const = 0;

    // Calls fn once on the interface thread after the delay; a negative delay counts as zero.
    virtual TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) = 0;
    // Cancelling an unknown or fired timer does nothing.
    virtual void cancel(TimerId id) = 0;

    // co_await clock.delay(...) resumes the coroutine after the delay.
    [[nodiscard]] auto delay(std::chrono::microseconds duration)
    {
        struct Awaiter {
            Clock& clock;
            std::chrono::microseconds duration;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) { clock.schedule(duration, [handle] { handle.resume(); }); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this, duration};
    }

    [[nodiscard]] std::int64_t monotonicMillis() const { return monotonicMicros() / 1000; }
};

// The process's real clock.
[[nodiscard]] Clock& systemClock();

// A timer owned by an object: restarting replaces the pending shot, destruction cancels it.
class ClockTimer final {
public:
    explicit ClockTimer(Clock& clock) : clock_(clock) {}
    ~ClockTimer() { stop(); }
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    void start(std::chrono::microseconds delay, std::function<void()> fn);
    void stop();
    [[nodiscard]] bool isActive() const { return active_; }

private:
    Clock& clock_;
    TimerId id_ = 0;
    bool active_ = false;
};

} // namespace kavo
