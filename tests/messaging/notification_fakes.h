// A scripted notifications channel and the message hint rule for the notification tests.
#pragma once

#include "messaging/notification_open.h"
#include "platform/notifications_channel.h"
#include "tests/support/gate.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <deque>
#include <optional>

namespace kavo::test {

// Answers platform calls from a script and records them. Each call is noted first, then waits at
// the gate if one is set, then fails if the plugin is missing or a failure is queued for its
// method, and otherwise returns the scripted answer. Failures and answers are read after the wait,
// so a test may change them while a call is held.
class FakeNotificationsChannel final : public NotificationsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        calls << method;
        sent << arguments;
        if (hold) co_await hold->wait();
        if (missing) throw MissingPluginError("No implementation found for method " + method.toStdString());
        // Each queued failure serves one call: with two queued, the third call gets the answer.
        if (auto& queued = failures[method]; !queued.empty()) {
            const std::exception_ptr next = queued.front();
            queued.pop_front();
            std::rethrow_exception(next);
        }
        // A method without a scripted answer yields an invalid QVariant, not an error.
        co_return answers.value(method);
    }
    [[nodiscard]] int count(const QString& method) const { return int(calls.count(method)); }

    bool missing = false;
    QMap<QString, QVariant> answers;
    QMap<QString, std::deque<std::exception_ptr>> failures;
    // When set, every call waits here before it answers.
    Gate* hold = nullptr;
    QStringList calls;
    QVariantList sent;
};

// A message hint: both ids texts of letters, digits, ":", ".", "_" or "-".
inline std::optional<MessagePushHint> parseTestHint(const QVariant& payload)
{
    if (payload.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = payload.toMap();
    // Anchored, so the whole text must match; "a b" and an empty text are refused.
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9:._-]+")));
    const QVariant message = map.value(QStringLiteral("message_id"));
    const QVariant conversation = map.value(QStringLiteral("conversation_id"));
    // Checked before toString(), which would turn a number such as 42 into an acceptable text.
    if (message.typeId() != QMetaType::QString || conversation.typeId() != QMetaType::QString) return std::nullopt;
    if (!rule.match(message.toString()).hasMatch() || !rule.match(conversation.toString()).hasMatch()) return std::nullopt;
    return MessagePushHint{message.toString(), conversation.toString(), Timestamp()};
}

} // namespace kavo::test
