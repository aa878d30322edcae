// A one-shot completion signal: fired once, then replaced by a fresh one by its owner. Work that started
// before a firing races its waits against the signal it captured.
#pragma once

#include "base/async.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kavo {

class CallOneShot final {
public:
    CallOneShot() : state_(std::make_shared<State>()) {}

    // Fires this signal; the listeners run now, in order. A second fire does nothing.
    void fire() const;
    [[nodiscard]] bool fired() const { return state_->fired; }
    // Runs fn at the firing (at once when already fired).
    void onFire(std::function<void()> fn) const;

private:
    struct State {
        bool fired = false;
        std::vector<std::function<void()>> listeners;
    };
    std::shared_ptr<State> state_;
};

namespace detail {

struct ResetRace {
    bool settled = false;
    bool reset = false;
    std::coroutine_handle<> waiter;

    void settle(bool byReset)
    {
        if (settled) return;
        settled = true;
        reset = byReset;
        if (auto handle = std::exchange(waiter, {})) handle.resume();
    }
};

template <typename T>
QCoro::Task<void> watchTask(SharedTask<T> task, std::shared_ptr<ResetRace> race)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task.join();
        else
            (void)co_await task.join();
    } catch (...) {
        // The caller reads the failure from the task itself.
    }
    race->settle(false);
}

} // namespace detail

// Waits until the task ends or the signal fires; true when the task ended first (its outcome is then read
// with task.join()). The task runs on either way.
template <typename T>
QCoro::Task<bool> endsBefore(SharedTask<T> task, CallOneShot signal)
{
    if (task.isDone()) co_return true;
    if (signal.fired()) co_return false;
    auto race = std::make_shared<detail::ResetRace>();
    signal.onFire([race] { race->settle(true); });
    fireAndForget(detail::watchTask(task, race), "call step race");
    struct Awaiter {
        std::shared_ptr<detail::ResetRace> race;
        bool await_ready() const noexcept { return race->settled; }
        void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter awaiter{race};
    co_await awaiter;
    co_return !race->reset;
}

} // namespace kavo
