// The one result of a pending translation: text or none, or a failure, completed once and shared by every
// requester of the key through one future.
#pragma once

#include "base/async.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace kavo {

class TranslationCompletion final {
public:
    using Result = std::optional<QString>;

    TranslationCompletion() : state_(std::make_shared<State>()), future_(awaitEnd(state_)) {}
    TranslationCompletion(const TranslationCompletion&) = delete;
    TranslationCompletion& operator=(const TranslationCompletion&) = delete;

    [[nodiscard]] bool isCompleted() const { return state_->done; }
    [[nodiscard]] const SharedTask<Result>& future() const { return future_; }

    // Only the first completion counts; the waiters resume inside the call.
    void complete(Result value)
    {
        if (state_->done) return;
        state_->value = std::move(value);
        finish();
    }
    void fail(std::exception_ptr error)
    {
        if (state_->done) return;
        state_->error = std::move(error);
        finish();
    }

private:
    struct State {
        Result value;
        std::exception_ptr error;
        bool done = false;
        std::coroutine_handle<> waiter;
    };
    struct EndAwaiter {
        State* state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        void await_resume() const noexcept {}
    };

    // The future's own coroutine: the shared task is its only waiter.
    static QCoro::Task<Result> awaitEnd(std::shared_ptr<State> state)
    {
        co_await EndAwaiter{state.get()};
        if (state->error) std::rethrow_exception(state->error);
        co_return Result(state->value);
    }

    void finish()
    {
        state_->done = true;
        if (auto waiter = std::exchange(state_->waiter, {})) waiter.resume();
    }

    std::shared_ptr<State> state_;
    SharedTask<Result> future_;
};

} // namespace kavo
