// A conversation thread for the tests of the page's parts: it answers read-once deadlines and row actions
// from tables the test fills, and does nothing else.
#pragma once

#include "conversation/conversation_thread.h"

#include <QHash>

namespace kavo::test {

class AnsweringThread final : public ConversationThread {
public:
    QHash<QString, Timestamp> deadlines;
    // A row's actions by id; a row not listed allows what `otherRows` says.
    QHash<QString, ThreadRowActions> actions;
    ThreadRowActions otherRows;

    QString conversationId() const override { return QStringLiteral("peer"); }
    QCoro::Task<store::MessageWindow> loadWindow(store::ChatHistoryQuery, store::MessageWindow known) override { co_return known; }
    QString authorOf(const ChatMessage&) const override { return {}; }
    std::optional<Timestamp> readOnceDeadline(const ChatMessage& message) const override
    {
        if (!deadlines.contains(message.id)) return std::nullopt;
        return deadlines.value(message.id);
    }
    ThreadRowActions actionsFor(const ChatMessage& message, Timestamp) const override
    {
        return actions.value(message.id, otherRows);
    }
    ThreadHeading heading() const override { return {}; }
    QStringList members() const override { return {}; }
    store::MessageRecord pendingRow(const OutboxEntry&) const override { return nullptr; }
    void sendText(std::shared_ptr<TextSendOperation>) override {}
    QCoro::Task<void> sendMedia(std::vector<std::shared_ptr<MediaSendOperation>>) override { co_return; }
    QCoro::Task<ChatMessage> edit(ChatMessage message, QString) override { co_return message; }
    QCoro::Task<void> remove(store::MessageList) override { co_return; }
    QCoro::Task<void> recall(ChatMessage) override { co_return; }
};

} // namespace kavo::test
