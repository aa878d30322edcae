// The online table's action gate and its once-per-game result.
#include "games/shell/game_action_gate.h"

#include <utility>

namespace kavo {

GameActionGate::GameActionGate(std::function<void()> busyChanged) : busyChanged_(std::move(busyChanged)) {}

GameActionGate::~GameActionGate() { life_.end(); }

QCoro::Task<bool> GameActionGate::act(Send send, Json action)
{
    if (busy_ || !send) co_return false;
    busy_ = true;
    if (busyChanged_) busyChanged_();
    const LifeGuard::Watch alive = life_.watch();
    bool accepted = false;
    try {
        accepted = co_await send(std::move(action));
    } catch (...) {
        // The room page reports failures itself; here a failed action is only a refused one.
        accepted = false;
    }
    if (alive.alive()) {
        busy_ = false;
        if (busyChanged_) busyChanged_();
    }
    co_return accepted;
}

GameResultOnce::GameResultOnce(Clock& clock, std::chrono::milliseconds delay, std::function<void()> show)
    : timer_(clock), delay_(delay), show_(std::move(show))
{
}

void GameResultOnce::observe(bool over, std::optional<std::chrono::milliseconds> delay)
{
    if (!over) {
        shown_ = false;
        return;
    }
    if (shown_) return;
    shown_ = true;
    timer_.start(delay.value_or(delay_), show_);
}

void GameResultOnce::reset()
{
    shown_ = false;
    timer_.stop();
}

} // namespace kavo
