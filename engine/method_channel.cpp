// A named method channel: calls and their results over a messenger, coded by the standard method codec.
#include "engine/method_channel.h"

#include "base/errors.h"
#include "engine/binary_messenger.h"

#include <QByteArray>

#include <coroutine>
#include <optional>

namespace kavo::engine {
namespace {

// Carries method calls and their results over a messenger that knows only bytes. An outgoing call
// is encoded and sent under the channel's name; its answer is awaited as a task, passed to a
// callback or not asked for. For incoming calls, a wrapper around the user's handler decodes the
// call and encodes the answer. Malformed bytes, results that cannot be encoded and exceptions from
// the handler travel as error results, while an empty reply means not implemented.
MethodResult resultFromReply(const QByteArray& reply)
{
    try {
        return decodeMethodResult(reply);
    } catch (const FormatError& error) {
        return MethodResult::error(QStringLiteral("malformed_reply"), QString::fromStdString(error.message()));
    }
}

QByteArray replyBytes(const MethodResult& result)
{
    try {
        return encodeMethodResult(result);
    } catch (const KavoError& error) {
        // The caller still gets an answer, just not the value that could not be coded.
        return encodeMethodResult(
            MethodResult::error(QStringLiteral("unencodable_result"), QString::fromStdString(error.message())));
    }
}

// Suspends until the reply of one sent call arrives.
class ReplyAwaiter final {
public:
    // The awaiter is a temporary of the co_await expression, so it lives in the coroutine's frame
    // until the task resumes. That is why the reply callback may capture this.
    ReplyAwaiter(BinaryMessenger& messenger, QString channel, QByteArray message)
        : messenger_(messenger), channel_(std::move(channel)), message_(std::move(message))
    {
    }

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Replies come through the event loop, never inside send, so resuming here is safe.
        messenger_.send(channel_, message_, [this, waiting](const QByteArray& reply) {
            // Stored before resuming, since resume runs await_resume at once. The awaiter may be
            // gone when resume returns, so nothing may touch it afterwards.
            result_ = resultFromReply(reply);
            waiting.resume();
        });
    }
    // The optional is filled here, because only the reply callback resumes the coroutine.
    [[nodiscard]] MethodResult await_resume() { return std::move(*result_); }

private:
    BinaryMessenger& messenger_;
    QString channel_;
    QByteArray message_;
    std::optional<MethodResult> result_;
};

} // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name) : messenger_(&messenger), name_(std::move(name))
{
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments, ResultCallback onResult)
{
    // Encoded before anything is sent, so arguments that cannot be coded throw to the caller and
    // no message leaves.
    const QByteArray message = encodeMethodCall({method, arguments});
    messenger_->send(name_, message, [onResult = std::move(onResult)](const QByteArray& reply) {
        if (onResult) onResult(resultFromReply(reply));
    });
}

// Parameters are taken by value because a coroutine can outlive the caller's arguments. An
// encoding error is kept in the task and surfaces when it is awaited, unlike in invokeMethod.
QCoro::Task<MethodResult> MethodChannel::invoke(QString method, QVariant arguments)
{
    QByteArray message = encodeMethodCall({std::move(method), std::move(arguments)});
    // The awaiter has its own copy of the name and refers to the messenger directly, so the
    // channel handle may go away during the wait.
    co_return co_await ReplyAwaiter(*messenger_, name_, std::move(message));
}

void MethodChannel::send(const QString& method, const QVariant& arguments)
{
    messenger_->send(name_, encodeMethodCall({method, arguments}));
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    if (!handler) {
        clearMethodCallHandler();
        return;
    }
    // The lambda owns the handler and captures nothing of this handle, so it keeps working after
    // the handle is destroyed.
    messenger_->setMessageHandler(
        name_, [handler = std::move(handler)](const QByteArray& message, BinaryMessenger::ReplyCallback reply) {
            MethodCall call;
            try {
                call = decodeMethodCall(message);
            } catch (const FormatError& error) {
                reply(replyBytes(
                    MethodResult::error(QStringLiteral("malformed_call"), QString::fromStdString(error.message()))));
                return;
            }
            // Dropping this without answering drops `reply`, which then answers empty: not implemented.
            Reply answer = [reply](const MethodResult& result) { reply(replyBytes(result)); };
            try {
                // Passed as a copy, so the catch blocks can still answer. If the handler answered
                // before throwing, the messenger ignores the second answer. Exceptions thrown
                // after the handler has returned are not caught here.
                handler(call, answer);
            } catch (const KavoError& error) {
                answer(MethodResult::error(QString::fromLatin1(error.typeName()),
                                           QString::fromStdString(error.message())));
            } catch (const std::exception& error) {
                answer(MethodResult::error(QStringLiteral("error"), QString::fromUtf8(error.what())));
            }
        });
}

// Later calls on this channel get an empty reply, which the caller decodes as not implemented.
void MethodChannel::clearMethodCallHandler() { messenger_->setMessageHandler(name_, {}); }

} // namespace kavo::engine
