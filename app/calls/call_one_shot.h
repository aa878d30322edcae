// A one-shot completion signal: fired once, then replaced by a fresh one by its owner. Work that started
// before a firing races its waits against the signal it captured.
#pragma once

#include "base/async.h"
#include "base/bounded_wait.h"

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

// Waits until the task ends or the signal fires; true when the task ended first (its outcome is then read
// with task.join()). The task runs on either way.
template <typename T>
QCoro::Task<bool> endsBefore(SharedTask<T> task, CallOneShot signal)
{
    if (task.isDone()) co_return true;
    if (signal.fired()) co_return false;
    // The race's "expired" side is the signal here.
    auto race = std::make_shared<detail::BoundedRace>();
    signal.onFire([race] { race->settle(true); });
    fireAndForget(detail::watchEnd(task, race, nullptr), "call step race");
    detail::RaceSettled settled{race};
    co_await settled;
    co_return !race->timedOut;
}

} // namespace kavo
