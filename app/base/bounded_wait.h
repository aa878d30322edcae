// Waiting for a shared task with a limit on the injectable clock; the task itself is never stopped.
#pragma once

#include "base/async.h"
#include "base/clock.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

namespace kavo {
namespace detail {

// Which came first: the task's end or the limit.
struct BoundedRace {
    bool settled = false;
    bool timedOut = false;
    TimerId timer = 0;
    // False once the clock dropped the limit timer (it fired, was cancelled, or the clock itself is gone):
    // the task may end long after the clock's owner.
    bool timerHeld = false;
    std::coroutine_handle<> waiter;

    void settle(bool expired)
    {
        if (settled) return;
        settled = true;
        timedOut = expired;
        if (auto handle = std::exchange(waiter, {})) handle.resume();
    }
};

// Resumes its waiter once the race is settled.
struct RaceSettled {
    std::shared_ptr<BoundedRace> race;
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
    void await_resume() const noexcept {}
};

// clock: the one whose limit timer the end cancels; none when the race has no timer.
template <typename T>
QCoro::Task<void> watchEnd(SharedTask<T> task, std::shared_ptr<BoundedRace> race, Clock* clock)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task.join();
        else
            (void)co_await task.join();
    } catch (...) {
        // The caller reads the failure from the task itself.
    }
    if (!race->settled && race->timerHeld && clock) clock->cancel(race->timer);
    race->settle(false);
}

// Lives as long as the clock keeps the limit timer's callback.
struct LimitTimerHold {
    std::weak_ptr<BoundedRace> race;
    explicit LimitTimerHold(const std::shared_ptr<BoundedRace>& of) : race(of) { of->timerHeld = true; }
    LimitTimerHold(const LimitTimerHold&) = delete;
    LimitTimerHold& operator=(const LimitTimerHold&) = delete;
    ~LimitTimerHold()
    {
        if (auto held = race.lock()) held->timerHeld = false;
    }
};

} // namespace detail

// True when the task ended (either way) within the limit.
template <typename T>
QCoro::Task<bool> endsWithin(Clock& clock, SharedTask<T> task, std::chrono::microseconds limit)
{
    if (!task.isValid() || task.isDone()) co_return true;
    auto race = std::make_shared<detail::BoundedRace>();
    // The hold lives in the timer's callback only, so that it goes when the clock drops the timer.
    race->timer = clock.schedule(limit, [race, hold = std::make_shared<detail::LimitTimerHold>(race)] { race->settle(true); });
    fireAndForget(detail::watchEnd(task, race, &clock), "bounded wait");
    detail::RaceSettled settled{race};
    co_await settled;
    co_return !race->timedOut;
}

} // namespace kavo
