// The virtual clock of the tests.
#include "tests/support/virtual_clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace kavo::test {

// Keeps simulated time: schedule() files callbacks in a map ordered by due time and then id, and
// advance() and advanceToNextTimer() run them through fire(), which moves both clocks to the due
// time first.
VirtualClock::VirtualClock(Timestamp start) : wall_(start) {}

TimerId VirtualClock::schedule(std::chrono::microseconds delay, std::function<void()> fn)
{
    // Ids only grow, so timers due at the same moment fire in the order they were set.
    const TimerId id = ++lastId_;
    timers_.emplace(std::make_pair(monotonic_ + std::max<std::int64_t>(0, delay.count()), id), std::move(fn));
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

void VirtualClock::fire(std::map<std::pair<std::int64_t, TimerId>, std::function<void()>>::iterator it)
{
    const std::int64_t step = it->first.first - monotonic_;
    monotonic_ += step;
    wall_ = wall_.plusMicros(step);
    // Taken out and erased before the call, as the callback may itself set or cancel timers.
    auto fn = std::move(it->second);
    timers_.erase(it);
    fn();
    // Let queued continuations (signals, posted calls) run before the next timer, as a real loop would.
    QCoreApplication::sendPostedEvents();
}

void VirtualClock::advance(std::chrono::microseconds duration)
{
    const std::int64_t target = monotonic_ + std::max<std::int64_t>(0, duration.count());
    while (!timers_.empty() && timers_.begin()->first.first <= target) fire(timers_.begin());
    // Adds the remainder: advancing by 10 past a timer due at 4 leaves 6.
    wall_ = wall_.plusMicros(target - monotonic_);
    monotonic_ = target;
    QCoreApplication::sendPostedEvents();
}

bool VirtualClock::advanceToNextTimer()
{
    if (timers_.empty()) return false;
    fire(timers_.begin());
    return true;
}

} // namespace kavo::test
