// A conversation thread for the tests of the page's parts: it answers read-once deadlines and row actions
// from tables the test fills, keeps the sends it is handed, and does nothing else.
#pragma once

#include "conversation/conversation_thread.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace kavo::test {

class AnsweringThread final : public ConversationThread {
public:
    QHash<QString, Timestamp> deadlines;
    // A row's actions by id; a row not listed allows what `otherRows` says.
    QHash<QString, ThreadRowActions> actions;
    ThreadRowActions otherRows;
    // The sends handed over: a text send first runs `textSend` (which may throw), a media send awaits
    // `mediaSend` when set.
    std::vector<std::shared_ptr<TextSendOperation>> texts;
    std::function<void()> textSend;
    int mediaSends = 0;
    std::function<QCoro::Task<void>()> mediaSend;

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
    void sendText(std::shared_ptr<TextSendOperation> operation) override
    {
        if (textSend) textSend();
        texts.push_back(std::move(operation));
    }
    QCoro::Task<void> sendMedia(std::vector<std::shared_ptr<MediaSendOperation>>) override
    {
        ++mediaSends;
        if (mediaSend) co_await mediaSend();
    }
    QCoro::Task<ChatMessage> edit(ChatMessage message, QString) override { co_return message; }
    QCoro::Task<void> remove(store::MessageList) override { co_return; }
    QCoro::Task<void> recall(ChatMessage) override { co_return; }
};

} // namespace kavo::test
