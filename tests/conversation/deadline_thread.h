// A conversation thread that answers only the read-once deadlines its test sets, for the read-once tests.
#pragma once

#include "conversation/conversation_thread.h"

#include <QHash>
#include <QString>

namespace kavo::test {

// A thread that only answers deadlines.
class DeadlineThread final : public ConversationThread {
public:
    // Deadlines by message id, filled by the test. A message without an entry has no deadline,
    // which is not the same as one whose deadline has passed.
    QHash<QString, Timestamp> deadlines;
    QString conversationId() const override { return QStringLiteral("peer"); }
    // Hands back the window it was given, so a load changes nothing and completes without waiting.
    QCoro::Task<store::MessageWindow> loadWindow(store::ChatHistoryQuery, store::MessageWindow known) override { co_return known; }
    QString authorOf(const ChatMessage&) const override { return {}; }
    std::optional<Timestamp> readOnceDeadline(const ChatMessage& message) const override
    {
        // The entry is looked for first because value() gives a default Timestamp for a missing
        // key, and that would pass for a real deadline.
        if (!deadlines.contains(message.id)) return std::nullopt;
        return deadlines.value(message.id);
    }
    ThreadRowActions actionsFor(const ChatMessage&, Timestamp) const override { return {}; }
    ThreadHeading heading() const override { return {}; }
    QStringList members() const override { return {}; }
    // Null, as this thread makes no row for a queued send.
    store::MessageRecord pendingRow(const OutboxEntry&) const override { return nullptr; }
    void sendText(std::shared_ptr<TextSendOperation>) override {}
    QCoro::Task<void> sendMedia(std::vector<std::shared_ptr<MediaSendOperation>>) override { co_return; }
    QCoro::Task<ChatMessage> edit(ChatMessage message, QString) override { co_return message; }
    QCoro::Task<void> remove(store::MessageList) override { co_return; }
    QCoro::Task<void> recall(ChatMessage) override { co_return; }
};

} // namespace kavo::test
