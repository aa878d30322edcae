// The turn clock of an online table: a step every 200 ms (or the step it is given) while a countdown runs,
// the room asked for again while its deadline is overdue (from 100 ms past it; again 1.2 s later, the wait
// doubling per try up to 5 s while the deadline stays the same), and the low-time cue once a second near
// the end.
#pragma once

#include "base/clock.h"
#include "games/shell/game_now.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

class GameTurnClock final {
public:
    static constexpr std::chrono::milliseconds kStep{200};

    // step runs every step length for as long as running answers true.
    GameTurnClock(Clock& clock, std::function<bool()> running, std::function<void()> step);

    // The step length from the next start on; a running clock keeps its length.
    void setStep(std::chrono::milliseconds length) { length_ = length; }
    // Starts the steps when running and not stepping yet; stops them when not running.
    void sync();
    void stop() { timer_.stop(); }
    [[nodiscard]] bool stepping() const { return timer_.isActive(); }

    // Whether to ask for the room again now, with left milliseconds to the deadline; true counts as asked.
    [[nodiscard]] bool reloadDue(std::int64_t left, const std::optional<std::int64_t>& deadline, const GameInstant& now);
    [[nodiscard]] int reloadTries() const { return reloadTries_; }
    // Whether the low-time cue plays now: left lies in the last within milliseconds, in a second not cued yet.
    [[nodiscard]] bool lowTimeDue(std::int64_t left, std::int64_t within = 5000);
    [[nodiscard]] int lowTimeSecond() const { return lowTimeSecond_; }
    // The cue plays again from the next second on (a new question's countdown).
    void resetLowTime() { lowTimeSecond_ = -1; }

private:
    void arm(std::chrono::milliseconds length);

    ClockTimer timer_;
    std::function<bool()> running_;
    std::function<void()> step_;
    std::chrono::milliseconds length_ = kStep;
    std::optional<std::int64_t> reloadDeadline_;
    GameInstant reloadAt_{};
    int reloadTries_ = 0;
    int lowTimeSecond_ = -1;
};

} // namespace kavo
