// The one-to-one conversation as a thread: its history through the conversation services, the contact's
// name on the rows and in the header, and the actions of a one-to-one message (edit, recall within its
// time, pins from a primary session).
#pragma once

#include "conversation/conversation_thread.h"
#include "model/contact.h"

#include <memory>

namespace kavo {

class AppState;
struct ChatScreenServices;

class DirectThread final : public ConversationThread {
public:
    DirectThread(AppState& state, std::shared_ptr<const ChatScreenServices> services, Contact contact);

    // The contact as the state lists it now, else the one the thread was made with.
    [[nodiscard]] Contact currentContact() const;

    [[nodiscard]] QString conversationId() const override { return contact_.id; }
    QCoro::Task<store::MessageWindow> loadWindow(store::ChatHistoryQuery query, store::MessageWindow known) override;
    [[nodiscard]] QString authorOf(const ChatMessage& message) const override;
    [[nodiscard]] std::optional<Timestamp> readOnceDeadline(const ChatMessage& message) const override;
    [[nodiscard]] ThreadRowActions actionsFor(const ChatMessage& message, Timestamp now) const override;
    [[nodiscard]] ThreadHeading heading() const override;
    [[nodiscard]] QStringList members() const override { return {contact_.id}; }
    [[nodiscard]] store::MessageRecord pendingRow(const OutboxEntry& entry) const override;
    void sendText(std::shared_ptr<TextSendOperation> operation) override;
    QCoro::Task<void> sendMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations) override;
    QCoro::Task<ChatMessage> edit(ChatMessage message, QString text) override;
    QCoro::Task<void> remove(store::MessageList messages) override;
    QCoro::Task<void> recall(ChatMessage message) override;

private:
    AppState& state_;
    std::shared_ptr<const ChatScreenServices> services_;
    Contact contact_;
};

} // namespace kavo
