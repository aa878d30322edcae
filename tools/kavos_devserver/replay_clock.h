// The clock of the server's routes: the real one, except while the journal replays a request, when "now"
// is the moment the request first arrived, so a restart rebuilds the same times.
#pragma once

#include "base/clock.h"

#include <optional>

namespace kavo::devserver {

class ReplayClock final : public Clock {
public:
    explicit ReplayClock(Clock& real) : real_(real) {}

    void pin(Timestamp at) { pinned_ = at; }
    void unpin() { pinned_.reset(); }

    [[nodiscard]] Timestamp now() const override { return pinned_.value_or(real_.now()); }
    [[nodiscard]] std::int64_t monotonicMicros() const override { return real_.monotonicMicros(); }
    TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) override
    {
        return real_.schedule(delay, std::move(fn));
    }
    void cancel(TimerId id) override { real_.cancel(id); }

private:
    Clock& real_;
    std::optional<Timestamp> pinned_;
};

} // namespace kavo::devserver
