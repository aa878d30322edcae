// Coroutine helpers: fire and forget, shared and serial awaits, waiting for all.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>

#include <QEventLoop>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavo {

namespace detail {
void logEscapedFailure(const char* what, std::exception_ptr error);

template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};
template <>
struct Outcome<void> {
    std::exception_ptr error;
    bool done = false;
};

// Runs the task into `out`; quits `loop` (when given) at the end, for a caller that drives an event loop.
template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T>& out, QEventLoop* loop)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    out.done = true;
    if (loop) loop->quit();
}
} // namespace detail

// Starts the task and lets it run on its own; a failure that escapes it is logged with the label.
template <typename T>
void fireAndForget(QCoro::Task<T> task, const char* what)
{
    [](QCoro::Task<T> t, const char* label) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            detail::logEscapedFailure(label, std::current_exception());
        }
    }(std::move(task), what);
}

// A task that several callers can await: the operation runs once and every caller gets its result or
// failure. Copies share the one operation.
template <typename T>
class SharedTask final {
public:
    SharedTask() = default;
    explicit SharedTask(QCoro::Task<T> task) : state_(std::make_shared<State>())
    {
        drive(std::move(task), state_);
    }

    [[nodiscard]] bool isValid() const { return state_ != nullptr; }
    [[nodiscard]] bool isDone() const { return state_ && state_->outcome.done; }
    // The same operation (copies of one SharedTask), not merely an equal result.
    [[nodiscard]] bool operator==(const SharedTask& other) const { return state_ == other.state_; }

    // Waits for the shared operation; rethrows its failure.
    QCoro::Task<T> join() const
    {
        auto state = state_;
        if (!state) throw StateError("SharedTask::join on an empty task");
        if (!state->outcome.done) co_await Waiter{state.get()};
        if (state->outcome.error) std::rethrow_exception(state->outcome.error);
        // A copy: every caller gets the value (co_return of an lvalue would move it out).
        if constexpr (!std::is_void_v<T>) co_return T(*state->outcome.value);
    }

private:
    struct State {
        detail::Outcome<T> outcome;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Waiter {
        State* state;
        bool await_ready() const noexcept { return state->outcome.done; }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        co_await detail::capture(std::move(task), state->outcome, nullptr);
        auto waiters = std::move(state->waiters);
        for (auto h : waiters) h.resume();
    }

    std::shared_ptr<State> state_;
};

// A FIFO mutex for coroutines on the interface thread. lock() gives a guard that unlocks on destruction.
class AsyncMutex final {
public:
    class Lock {
    public:
        Lock() = default;
        explicit Lock(AsyncMutex* mutex) : mutex_(mutex) {}
        Lock(Lock&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
        Lock& operator=(Lock&& other) noexcept
        {
            if (this != &other) {
                release();
                mutex_ = std::exchange(other.mutex_, nullptr);
            }
            return *this;
        }
        ~Lock() { release(); }
        void release()
        {
            if (auto* m = std::exchange(mutex_, nullptr)) m->unlock();
        }

    private:
        AsyncMutex* mutex_ = nullptr;
    };

    [[nodiscard]] bool isLocked() const { return locked_; }

    QCoro::Task<Lock> lock()
    {
        if (locked_) co_await Waiter{this};
        // Either it was free, or unlock() handed it straight to us.
        locked_ = true;
        co_return Lock(this);
    }

private:
    struct Waiter {
        AsyncMutex* mutex;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { mutex->waiters_.push_back(h); }
        void await_resume() const noexcept {}
    };

    void unlock()
    {
        if (waiters_.empty()) {
            locked_ = false;
            return;
        }
        auto next = waiters_.front();
        waiters_.pop_front();
        next.resume();
    }

    bool locked_ = false;
    std::deque<std::coroutine_handle<>> waiters_;
};

// Runs operations one after another in the order they were given; a failure ends only its own operation.
class SerialChain final {
public:
    SerialChain() = default;
    SerialChain(const SerialChain&) = default;
    SerialChain& operator=(const SerialChain&) = default;
    // A chain moved from starts a turn of its own.
    SerialChain(SerialChain&& other) : mutex_(std::exchange(other.mutex_, std::make_shared<AsyncMutex>())) {}
    SerialChain& operator=(SerialChain&& other)
    {
        if (this != &other) mutex_ = std::exchange(other.mutex_, std::make_shared<AsyncMutex>());
        return *this;
    }

    template <typename Operation>
    auto run(Operation operation) -> decltype(operation())
    {
        // The chain's owner may go while operations run or wait: their frames keep the turn among them.
        const std::shared_ptr<AsyncMutex> mutex = mutex_;
        auto lock = co_await mutex->lock();
        co_return co_await operation();
    }

    [[nodiscard]] bool isBusy() const { return mutex_->isLocked(); }

private:
    std::shared_ptr<AsyncMutex> mutex_ = std::make_shared<AsyncMutex>();
};

// Waits for every task; when any failed, rethrows the first failure after all have ended.
QCoro::Task<void> whenAll(std::vector<QCoro::Task<void>> tasks);

template <typename T>
QCoro::Task<std::vector<T>> whenAll(std::vector<QCoro::Task<T>> tasks)
{
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            results.push_back(co_await std::move(task));
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return results;
}

} // namespace kavo
