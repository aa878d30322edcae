// The group conversation as a thread: its history searched under the group's conversation id, every row
// carrying its sender (the group data's body, sender and reply target), the members' names, the group's
// actions (recall for every member while joined, no edits or pins) and its sends bound to the group's
// revision.
#pragma once

#include "conversation/conversation_thread.h"
#include "groups/chat_group.h"

#include <memory>

namespace kavo {

class AppState;
class GroupState;
struct ChatScreenServices;
struct OutboxGroup;

// What the group page works through: the conversation services of every conversation page (the store's
// history, the read state, the outbox, forwarding) and the group state.
struct GroupPageServices {
    std::shared_ptr<const ChatScreenServices> chat;
    std::weak_ptr<GroupState> groups;
};

// The derived forms of one stored message: the display message the bubbles, forwarding and replies see
// (the stored message with the group data's body, sender and reply target; no edit time or version), and
// the data's "sender_name" and "message_id".
struct GroupMessageForms {
    ChatMessage display;
    QString senderName;
    QString messageId;
};
[[nodiscard]] GroupMessageForms groupMessageForms(const ChatMessage& stored);

class GroupThread final : public ConversationThread {
public:
    GroupThread(AppState& state, GroupPageServices services, ChatGroup group);

    [[nodiscard]] GroupState* groups() const;
    // The group as the state lists it now, else the one the thread was made with.
    [[nodiscard]] ChatGroup group() const;
    [[nodiscard]] bool joined() const;
    [[nodiscard]] OutboxGroup outboxGroup() const;
    // The name shown for a sender, else the name the message was sent under.
    [[nodiscard]] QString memberName(const QString& senderId, const QString& senderName = {}) const;
    [[nodiscard]] int memberCount() const;
    // The answers below for forms already derived.
    [[nodiscard]] QString authorOf(const GroupMessageForms& forms) const;
    [[nodiscard]] ThreadRowActions actionsFor(const ChatMessage& stored, const GroupMessageForms& forms) const;

    [[nodiscard]] QString conversationId() const override { return group_.peerId(); }
    QCoro::Task<store::MessageWindow> loadWindow(store::ChatHistoryQuery query, store::MessageWindow known) override;
    [[nodiscard]] QString authorOf(const ChatMessage& message) const override;
    [[nodiscard]] std::optional<Timestamp> readOnceDeadline(const ChatMessage& message) const override;
    [[nodiscard]] ThreadRowActions actionsFor(const ChatMessage& message, Timestamp now) const override;
    [[nodiscard]] ThreadHeading heading() const override;
    [[nodiscard]] QStringList members() const override;
    [[nodiscard]] store::MessageRecord pendingRow(const OutboxEntry& entry) const override;
    void sendText(std::shared_ptr<TextSendOperation> operation) override;
    QCoro::Task<void> sendMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations) override;
    QCoro::Task<ChatMessage> edit(ChatMessage message, QString text) override;
    QCoro::Task<void> remove(store::MessageList messages) override;
    QCoro::Task<void> recall(ChatMessage message) override;

private:
    AppState& state_;
    GroupPageServices services_;
    ChatGroup group_;
};

} // namespace kavo
