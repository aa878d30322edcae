// One HTTP exchange in flight: owning the reply, awaiting its activity, limiting it on the injectable clock
// and telling a status reply from a transport failure.
#pragma once

#include "base/clock.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <chrono>
#include <coroutine>
#include <exception>
#include <optional>
#include <vector>

namespace kavo {

// Owns a reply: a reply still running when the handle goes is aborted, so its connection is released;
// the reply is deleted later, never inside one of its own signals.
class ReplyHandle final {
public:
    explicit ReplyHandle(QNetworkReply* reply) : reply_(reply) {}
    ~ReplyHandle();
    ReplyHandle(const ReplyHandle&) = delete;
    ReplyHandle& operator=(const ReplyHandle&) = delete;

    [[nodiscard]] QNetworkReply& operator*() const { return *reply_; }
    [[nodiscard]] QNetworkReply* operator->() const { return reply_; }
    [[nodiscard]] QNetworkReply* get() const { return reply_; }

private:
    QPointer<QNetworkReply> reply_;
};

// co_await replyActivity(reply) resumes on the next sign of life: the head, data to read, upload progress
// or the end. It does not wait when data is already waiting or the reply has ended.
// co_await replyFinished(reply) resumes only at the end.
// A reply deleted under the wait (its transport went) ends it with HttpClientError, resumed from the event
// loop rather than from inside the transport's destruction.
class ReplyAwaiter final {
public:
    ReplyAwaiter(QNetworkReply& reply, bool untilFinished) : reply_(&reply), untilFinished_(untilFinished) {}
    ~ReplyAwaiter() { disconnectAll(); }
    // Moved only before it waits (the coroutine machinery may move it into place).
    ReplyAwaiter(ReplyAwaiter&& other) noexcept : reply_(other.reply_), untilFinished_(other.untilFinished_) {}
    ReplyAwaiter(const ReplyAwaiter&) = delete;
    ReplyAwaiter& operator=(const ReplyAwaiter&) = delete;

    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume();

private:
    void disconnectAll();

    QPointer<QNetworkReply> reply_;
    bool untilFinished_;
    std::vector<QMetaObject::Connection> connections_;
};

[[nodiscard]] inline ReplyAwaiter replyActivity(QNetworkReply& reply) { return ReplyAwaiter(reply, false); }
[[nodiscard]] inline ReplyAwaiter replyFinished(QNetworkReply& reply) { return ReplyAwaiter(reply, true); }

// A time limit on the clock: when it runs out the reply is aborted and expired() tells the abort apart.
class ReplyDeadline final {
public:
    ReplyDeadline(Clock& clock, QNetworkReply& reply) : timer_(clock), reply_(&reply) {}

    // (Re)starts the limit from now.
    void restart(std::chrono::microseconds limit);
    void stop() { timer_.stop(); }
    [[nodiscard]] bool expired() const { return expired_; }
    [[nodiscard]] std::chrono::microseconds limit() const { return limit_; }

private:
    ClockTimer timer_;
    QPointer<QNetworkReply> reply_;
    std::chrono::microseconds limit_{0};
    bool expired_ = false;
};

// The HTTP status of a reply that has its head, or none. For an ended reply: the status only when the
// exchange itself succeeded, i.e. any error Qt reports merely restates a 4xx/5xx status. A reply cut off
// after its head has no status here: it is a transport failure.
[[nodiscard]] std::optional<int> replyStatus(const QNetworkReply& reply);

// Whether the head of a running or ended reply has arrived.
[[nodiscard]] bool replyHeadArrived(const QNetworkReply& reply);

// The reply's header, or none when absent.
[[nodiscard]] std::optional<QByteArray> replyHeader(const QNetworkReply& reply, const QByteArray& name);

// What the reply holds to read: nothing once it was aborted (its time limit, its transport closing), where
// reading it again would only make Qt warn of a device that is not open.
[[nodiscard]] QByteArray readReplyData(QNetworkReply& reply);

// Throws the transport failure of an ended reply that has no status: TimeoutError when timedOut (the
// limit of the exchange ran out, given in the message), else SocketError or HttpClientError by Qt's error.
[[noreturn]] void throwTransportFailure(const QNetworkReply& reply, bool timedOut,
                                        std::chrono::microseconds limit);

// Time-outs, socket errors and errors of the HTTP client: the failures that mean "server not reachable".
[[nodiscard]] bool isTransportFailure(const std::exception_ptr& error);

} // namespace kavo
