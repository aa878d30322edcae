// A result handed out as a task before it exists (a route's or an overlay's): completed once, awaited at
// most once; a task that nobody awaits simply ends when the result comes.
#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <utility>

namespace kavo {

template <typename T>
class VeradCompletion final {
public:
    [[nodiscard]] bool isDone() const { return done_; }

    // The first value stands; the waiting task resumes inside this call.
    void complete(T value)
    {
        if (done_)
            return;
        done_ = true;
        value_ = std::move(value);
        if (std::coroutine_handle<> waiter = std::exchange(waiter_, {}))
            waiter.resume();
    }

    static QCoro::Task<T> await(std::shared_ptr<VeradCompletion> completion)
    {
        Waiter waiter{completion.get()};
        co_await waiter;
        co_return T(completion->value_);
    }

private:
    struct Waiter {
        VeradCompletion* completion;
        bool await_ready() const noexcept { return completion->done_; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { completion->waiter_ = handle; }
        void await_resume() const noexcept {}
    };

    T value_{};
    bool done_ = false;
    std::coroutine_handle<> waiter_;
};

} // namespace kavo
