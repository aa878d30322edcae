// The online table's turn clock.
#include "games/cards/cards_turn_clock.h"

#include <algorithm>
#include <chrono>

namespace kavo::cards {

CardsTurnClock::CardsTurnClock(Clock& clock, std::function<bool()> running, std::function<void()> step)
    : timer_(clock), running_(std::move(running)), step_(std::move(step))
{
}

// Runs again after each step, so running_ is asked anew before the next wait; a timer already
// active is left alone, so repeated calls don't postpone the step.
void CardsTurnClock::sync()
{
    if (!running_()) {
        timer_.stop();
        return;
    }
    if (timer_.isActive()) return;
    timer_.start(std::chrono::milliseconds(kStepMillis), [this] {
        step_();
        sync();
    });
}

bool CardsTurnClock::reloadDue(std::int64_t left, const std::optional<std::int64_t>& deadline, const GameInstant& now)
{
    if (left >= -100) return false;
    const bool same = reloadDeadline_ == deadline;
    // For an unchanged deadline the wait grows with the tries: 1200, 2400, 4800, then 5000 ms, as
    // 9600 is capped. A new deadline skips the wait and resets the tries.
    if (same && gameElapsedMillis(reloadAt_, now) <= std::min<std::int64_t>(1200LL << std::clamp(reloadTries_, 0, 3), 5000)) return false;
    reloadTries_ = same ? reloadTries_ + 1 : 0;
    reloadDeadline_ = deadline;
    reloadAt_ = now;
    return true;
}

bool CardsTurnClock::lowTimeDue(std::int64_t left, std::int64_t within)
{
    if (left <= 0 || left > within) return false;
    // Rounded up: 4001 to 5000 ms left all give 5, reported once.
    const int second = int((left + 999) / 1000);
    if (second == lowTimeSecond_) return false;
    lowTimeSecond_ = second;
    return true;
}

} // namespace kavo::cards
