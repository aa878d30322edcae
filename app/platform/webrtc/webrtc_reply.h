// One answer of the stack's threads, awaited on the interface thread: the stack's thread settles it by
// posting to the interface thread; a connection that closes first fails it instead.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kavo::webrtc_adapter {

// Runs `work` on the interface thread of `context`; nothing runs once the context is gone.
template <typename Work>
void postToInterface(QObject* context, Work work)
{
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

class PendingReply {
public:
    virtual ~PendingReply() = default;
    virtual void fail(std::string message) = 0;
};

template <typename T>
class Reply final : public PendingReply, public std::enable_shared_from_this<Reply<T>> {
public:
    explicit Reply(QObject* context) : context_(context) {}

    // From any thread.
    void answer(T value)
    {
        auto self = this->shared_from_this();
        postToInterface(context_, [self, value = std::move(value)]() mutable { self->settle(std::move(value), {}); });
    }
    void refuse(std::string message)
    {
        auto self = this->shared_from_this();
        postToInterface(context_, [self, message = std::move(message)]() mutable { self->settle({}, std::move(message)); });
    }
    // On the interface thread.
    void fail(std::string message) override { settle({}, std::move(message)); }

    [[nodiscard]] QCoro::Task<T> wait()
    {
        struct Awaiter {
            Reply* reply;
            bool await_ready() const noexcept { return reply->done_; }
            void await_suspend(std::coroutine_handle<> handle) { reply->waiter_ = handle; }
            void await_resume() const noexcept {}
        };
        auto keep = this->shared_from_this();
        Awaiter awaiter{this};
        co_await awaiter;
        if (keep->error_) throw StateError(*keep->error_);
        co_return T(std::move(*keep->value_));
    }

private:
    void settle(std::optional<T> value, std::optional<std::string> error)
    {
        if (done_) return;
        done_ = true;
        value_ = std::move(value);
        error_ = std::move(error);
        if (!value_ && !error_) error_ = "The media stack gave no answer";
        if (auto handle = std::exchange(waiter_, {})) handle.resume();
    }

    // The stack's interface-thread object, which outlives the stack's threads.
    QObject* context_;
    bool done_ = false;
    std::optional<T> value_;
    std::optional<std::string> error_;
    std::coroutine_handle<> waiter_;
};

// The value of a reply that answers nothing but its end.
struct Done {};

} // namespace kavo::webrtc_adapter
