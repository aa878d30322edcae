// The online table's turn clock.
#include "games/shell/game_turn_clock.h"

#include <algorithm>

namespace kavo {

GameTurnClock::GameTurnClock(Clock& clock, std::function<bool()> running, std::function<void()> step)
    : timer_(clock), running_(std::move(running)), step_(std::move(step))
{
}

void GameTurnClock::sync()
{
    if (!running_()) {
        timer_.stop();
        return;
    }
    // A running timer is left alone, so that frequent syncs do not keep putting off the next step.
    if (timer_.isActive()) return;
    arm(length_);
}

void GameTurnClock::arm(std::chrono::milliseconds length)
{
    timer_.start(length, [this, length] {
        // Armed again before the step, so that a step that syncs the clock finds it running at its length.
        arm(length);
        step_();
        // The step itself may have ended the countdown, so the timer armed above is stopped again.
        if (!running_()) timer_.stop();
    });
}

bool GameTurnClock::reloadDue(std::int64_t left, const std::optional<std::int64_t>& deadline, const GameInstant& now)
{
    if (left >= -100) return false;
    const bool same = reloadDeadline_ == deadline;
    // The waits are 1200, 2400 and 4800 ms, then 9600 cut to 5000; the clamp keeps the shift small
    // however many tries there were. A different deadline skips the wait and starts the tries at
    // 0.
    if (same && gameElapsedMillis(reloadAt_, now) <= std::min<std::int64_t>(1200LL << std::clamp(reloadTries_, 0, 3), 5000)) return false;
    reloadTries_ = same ? reloadTries_ + 1 : 0;
    reloadDeadline_ = deadline;
    reloadAt_ = now;
    return true;
}

bool GameTurnClock::lowTimeDue(std::int64_t left, std::int64_t within)
{
    if (left <= 0 || left > within) return false;
    // Rounds up: 4001 to 5000 ms left are all second 5, so the several steps within it give one
    // cue.
    const int second = int((left + 999) / 1000);
    if (second == lowTimeSecond_) return false;
    lowTimeSecond_ = second;
    return true;
}

} // namespace kavo
