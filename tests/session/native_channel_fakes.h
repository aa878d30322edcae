// A native side for channel tests: the two linked ends of the messenger and a recording handler on the
// host's end that answers by method, or holds the answer back.
#pragma once

#include "engine/binary_messenger.h"
#include "engine/linked_messengers.h"
#include "engine/method_channel.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kavo::test {

class RecordingNativeSide final {
public:
    RecordingNativeSide(engine::BinaryMessenger& host, const QString& channel) : channel_(host, channel)
    {
        channel_.setMethodCallHandler([this](const engine::MethodCall& call, const engine::MethodChannel::Reply& reply) {
            calls.push_back(call);
            if (held.contains(call.method)) {
                heldReplies.push_back(reply);
                return;
            }
            const auto answer = answers.constFind(call.method);
            reply(answer == answers.cend() ? engine::MethodResult::success(true) : *answer);
        });
    }
    ~RecordingNativeSide() { channel_.clearMethodCallHandler(); }

    // The methods called so far, in order.
    [[nodiscard]] QStringList methods() const
    {
        QStringList names;
        for (const engine::MethodCall& call : calls) names << call.method;
        return names;
    }
    // Calls the application's side of the channel, without waiting for an answer.
    void send(const QString& method, const QVariant& arguments) { channel_.send(method, arguments); }

    std::vector<engine::MethodCall> calls;
    // Answers by method; a method not listed answers success with true.
    QMap<QString, engine::MethodResult> answers;
    // Methods whose calls get no answer until the test gives one.
    QStringList held;
    std::vector<engine::MethodChannel::Reply> heldReplies;

private:
    engine::MethodChannel channel_;
};

} // namespace kavo::test
