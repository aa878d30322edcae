// Reply ownership, awaiting, deadlines and the kinds of transport failures.
#include "net/http_exchange.h"

#include "base/errors.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace kavo {

// The pointer is null when the transport deleted the reply first, and then nothing is left to do.
// The abort may emit finished at once, so the deletion is queued after it.
ReplyHandle::~ReplyHandle()
{
    if (!reply_) return;
    if (!reply_->isFinished()) reply_->abort();
    reply_->deleteLater();
}

bool ReplyAwaiter::await_ready() const
{
    // A vanished reply counts as ready, so await_resume runs without a wait and throws.
    if (!reply_ || reply_->isFinished()) return true;
    // Unread data keeps this true. A loop on replyActivity must therefore read what is there
    // before it awaits again, or it spins without giving the event loop a turn.
    return !untilFinished_ && reply_->bytesAvailable() > 0;
}

void ReplyAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    QNetworkReply* reply = reply_;
    // Every connection resumes once; the first to fire disconnects the others.
    auto resume = [this, handle] {
        // Disconnecting comes first: the awaiter lives in the coroutine's frame, and resuming may
        // destroy it, so no member may be touched afterwards.
        disconnectAll();
        handle.resume();
    };
    connections_.push_back(QObject::connect(reply, &QNetworkReply::finished, reply, resume));
    // A reply deleted under the wait ends it too; the waiting code must not run inside that destruction.
    auto resumeLater = [this, handle] {
        disconnectAll();
        // The application object is the context because the reply is being destroyed. When the
        // queued call runs, reply_ is null and await_resume throws.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    };
    connections_.push_back(QObject::connect(reply, &QObject::destroyed, reply, resumeLater));
    if (untilFinished_) return;
    connections_.push_back(QObject::connect(reply, &QNetworkReply::readyRead, reply, resume));
    connections_.push_back(QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, resume));
    connections_.push_back(QObject::connect(reply, &QNetworkReply::uploadProgress, reply, resume));
}

void ReplyAwaiter::await_resume()
{
    disconnectAll();
    if (!reply_) throw HttpClientError("The HTTP transport closed while the request was in flight");
}

void ReplyAwaiter::disconnectAll()
{
    for (const auto& c : connections_) QObject::disconnect(c);
    connections_.clear();
}

// A restart replaces the running limit but does not reset expired_: once the limit has run out,
// expired() stays true.
void ReplyDeadline::restart(std::chrono::microseconds limit)
{
    limit_ = limit;
    timer_.start(limit, [this] {
        // Set before the abort, because the abort can emit finished and resume the waiting
        // coroutine right there, where it asks expired().
        expired_ = true;
        if (reply_ && !reply_->isFinished()) reply_->abort();
    });
}

bool replyHeadArrived(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// A running reply gives its status as soon as the head is there. Once ended, a 404 that Qt reports
// as ContentNotFoundError still gives 404, while a 200 that ended in RemoteHostClosedError gives
// none.
std::optional<int> replyStatus(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    const int code = status.toInt();
    if (!reply.isFinished()) return code;
    const int error = reply.error();
    if (error == QNetworkReply::NoError) return code;
    // Qt turns statuses of 400 and more into errors; those are still answers of the server.
    const bool restatesStatus = (error >= 201 && error <= 299) || error == QNetworkReply::ProtocolInvalidOperationError ||
                                (error >= 401 && error <= 499) ||
                                error == QNetworkReply::ProxyAuthenticationRequiredError;
    // Both must hold: an error of these kinds beside a status below 400 does not restate that
    // status, so it counts as a failed exchange.
    if (restatesStatus && code >= 400) return code;
    return std::nullopt;
}

QByteArray readReplyData(QNetworkReply& reply) { return reply.isOpen() ? reply.readAll() : QByteArray(); }

std::optional<QByteArray> replyHeader(const QNetworkReply& reply, const QByteArray& name)
{
    if (!reply.hasRawHeader(name)) return std::nullopt;
    return reply.rawHeader(name);
}

void throwTransportFailure(const QNetworkReply& reply, bool timedOut, std::chrono::microseconds limit)
{
    const std::string detail = reply.errorString().toStdString();
    // Tested first, because the abort by ReplyDeadline leaves OperationCanceledError on the reply,
    // which would otherwise end as an HttpClientError below.
    if (timedOut || reply.error() == QNetworkReply::TimeoutError) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
        throw TimeoutError("No complete answer from the server within " + std::to_string(ms) + " ms");
    }
    const int error = reply.error();
    const bool socket = error == QNetworkReply::ConnectionRefusedError ||
                        error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::HostNotFoundError ||
                        error == QNetworkReply::TemporaryNetworkFailureError ||
                        error == QNetworkReply::NetworkSessionFailedError ||
                        error == QNetworkReply::UnknownNetworkError || (error >= 101 && error <= 199);
    if (socket) throw SocketError(detail);
    // Aborted, refused by TLS, redirect loops, protocol failures, or an ending Qt gave no error for.
    throw HttpClientError(detail.empty() ? std::string("The HTTP exchange failed") : detail);
}

// Rethrowing is the way to learn the type behind an exception_ptr. The handlers catch by
// reference, so derived types match too; a null pointer is no failure.
bool isTransportFailure(const std::exception_ptr& error)
{
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError&) {
        return true;
    } catch (const SocketError&) {
        return true;
    } catch (const HttpClientError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kavo
