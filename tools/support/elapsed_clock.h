// A clock for the render tools whose timers fire at once, so a delayed spinner is already showing.
#pragma once

#include "base/clock.h"

#include <functional>

namespace kavo::tools {

class ElapsedClock final : public Clock {
public:
    Timestamp now() const override { return systemClock().now(); }
    std::int64_t monotonicMicros() const override { return 0; }
    TimerId schedule(std::chrono::microseconds, std::function<void()> fn) override
    {
        fn();
        return ++lastId_;
    }
    void cancel(TimerId) override {}

private:
    TimerId lastId_ = 0;
};

} // namespace kavo::tools
