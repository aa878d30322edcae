// A named method channel: calls and their results over a messenger, coded by the standard method codec.
#pragma once

#include "engine/method_envelope.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kavo::engine {

class BinaryMessenger;

// A light handle on one channel name of one messenger; copies name the same channel. Its handler
// stays set on the messenger until it is cleared, whatever happens to the handle.
class MethodChannel final {
public:
    using ResultCallback = std::function<void(const MethodResult& result)>;
    // Answers a call; call it once. A reply that is dropped unanswered answers "not implemented".
    using Reply = std::function<void(const MethodResult& result)>;
    using MethodCallHandler = std::function<void(const MethodCall& call, Reply reply)>;

    MethodChannel(BinaryMessenger& messenger, QString name);

    [[nodiscard]] const QString& name() const { return name_; }

    // Calls `method` on the other side; `onResult` runs later from the event loop, with "not
    // implemented" when the other side has no handler or no such method. Throws ArgumentError
    // at once when the arguments cannot be encoded.
    void invokeMethod(const QString& method, const QVariant& arguments, ResultCallback onResult);
    // The same call as a task. A reply that cannot be decoded gives an error result "malformed_reply".
    // When the messenger is destroyed before the answer comes, the task finishes with "not implemented".
    [[nodiscard]] QCoro::Task<MethodResult> invoke(QString method, QVariant arguments = {});
    // Calls `method` without waiting for any answer.
    void send(const QString& method, const QVariant& arguments = {});

    // Sets the handler of calls from the other side; an empty handler clears it. A handler that
    // throws answers with an error whose code is the error's type name.
    void setMethodCallHandler(MethodCallHandler handler);
    void clearMethodCallHandler();

private:
    BinaryMessenger* messenger_;
    QString name_;
};

} // namespace kavo::engine
