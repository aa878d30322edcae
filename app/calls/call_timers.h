// The timers of a one-to-one call: how long it rings, how long it may take to connect once accepted, and
// the running duration of the connected call, ticked each second.
#pragma once

#include "base/clock.h"
#include "base/timestamp.h"

#include <chrono>
#include <optional>

namespace kavo {

struct CallState;
class CallMedia;
class CallLifeOwner;
class CallSignalSender;

class CallTimers final {
public:
    // A call that rang too long ends as missed, its peer told; one that took too long to connect fails.
    CallTimers(Clock& clock, CallMedia& media, const CallState& call, CallSignalSender& sender, CallLifeOwner& owner);
    CallTimers(const CallTimers&) = delete;
    CallTimers& operator=(const CallTimers&) = delete;

    // Rings until the deadline, by default the ring time-out from now.
    void ring(std::optional<Timestamp> deadline = std::nullopt);
    void stopRing() { ringTimer_.stop(); }
    [[nodiscard]] std::optional<Timestamp> ringDeadline() const { return ringDeadline_; }

    // Only while connecting and never connected; a running time-out is kept.
    void startConnection();
    void cancelConnection() { connectTimer_.stop(); }

    // Counts from connectedAt, from zero.
    void startDuration(Timestamp connectedAt);
    void stopDuration() { durationTicker_.stop(); }
    void resetDuration() { duration_ = std::chrono::microseconds(0); }
    [[nodiscard]] std::chrono::microseconds duration() const { return duration_; }

    void stopAll();

private:
    void tick();
    void ringTimedOut();
    void connectionTimedOut();

    Clock& clock_;
    CallMedia& media_;
    const CallState& call_;
    CallSignalSender& sender_;
    CallLifeOwner& owner_;
    ClockTimer ringTimer_;
    ClockTimer connectTimer_;
    ClockTimer durationTicker_;
    std::optional<Timestamp> ringDeadline_;
    std::optional<Timestamp> connectedAt_;
    std::chrono::microseconds duration_{0};
};

} // namespace kavo
