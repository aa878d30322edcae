/*
 * Turns a group's stored messages, whose bodies are JSON group data, into what a conversation page
 * displays, and carries its sends, deletions and recalls to the outbox, the store and the group
 * state. groupMessageForms reads that JSON for authorOf, actionsFor and recall, and pendingRow
 * writes the same shape so that a queued send reads like a stored row. The live group is looked up
 * in a weakly held group state at the time of asking; group() falls back to the constructor's
 * copy, joined() does not. The coroutines take what they need from the thread before their first
 * wait, because it may be gone when they resume.
 */
#include "groups/screens/group_thread.h"

#include "appearance/verad_chat_text.h"
#include "base/errors.h"
#include "base/json.h"
#include "conversation/chat_screen_services.h"
#include "conversation/forward_messages_page.h"
#include "conversation/message_bubble.h"
#include "conversation/message_reply.h"
#include "groups/groups.h"
#include "groups/screens/group_members_page.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/group_message_data.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"

namespace kavo {

// The id, peer, direction, time and status are taken from the stored message, while body, sender
// and reply target come from the parsed data. If parsing throws, data stays an empty object and
// each lookup below finds nothing.
GroupMessageForms groupMessageForms(const ChatMessage& stored)
{
    Json data = Json::object();
    try {
        data = groupMessageData(stored);
    } catch (const std::exception&) {
        // A body that is no group data shows as an empty message of no one; the row still stands.
    }
    // A missing member gives nullopt, which becomes an empty string for the body, name and message
    // id and stays unset for the reply target and sender.
    const auto text = [&](const char* key) -> std::optional<QString> {
        const Json* value = jsonMember(data, key);
        return value ? jsonString(*value) : std::nullopt;
    };
    ChatMessage display(stored.id, stored.peerId, stored.fromMe, text("body").value_or(QString()), stored.createdAt,
                        stored.status, stored.burnAfterRead, text("reply_to"));
    display.senderId = text("sender_id");
    display.kind = stored.kind;
    display.media = stored.media;
    display.mediaPreviewPath = stored.mediaPreviewPath;
    return {std::move(display), text("sender_name").value_or(QString()), text("message_id").value_or(QString())};
}

GroupThread::GroupThread(AppState& state, GroupPageServices services, ChatGroup group)
    : state_(state), services_(std::move(services)), group_(std::move(group))
{
}

// The temporary shared pointer ends with this call, so the result is for immediate use while
// another owner holds the state. Code that waits must keep its own lock, as recall does.
GroupState* GroupThread::groups() const
{
    return services_.groups.lock().get();
}

ChatGroup GroupThread::group() const
{
    if (const GroupState* groups = this->groups())
        if (const ChatGroup* listed = groups->slice().find(group_.id)) return *listed;
    return group_;
}

// False when the group state is gone, the group is no longer listed, or it is listed but not
// active. The constructor's copy is not consulted, since it may describe a membership that has
// ended.
bool GroupThread::joined() const
{
    const GroupState* groups = this->groups();
    const ChatGroup* listed = groups ? groups->slice().find(group_.id) : nullptr;
    return listed && listed->active();
}

OutboxGroup GroupThread::outboxGroup() const
{
    // Read once, so that id, status and revision belong to the same state of the group.
    const ChatGroup current = group();
    return OutboxGroup{current.id, current.status, current.revision};
}

// Hidden account names win over everything, even the name sent with the message. Otherwise the
// member list is tried first and senderName is the fallback.
QString GroupThread::memberName(const QString& senderId, const QString& senderName) const
{
    if (!state_.appearance().accountNamesVisible) return state_.t().call(QStringLiteral("hiddenAccountId"));
    for (const FrozenJson& member : group().members) {
        // An empty sender id matches no member, so a message whose group data names no sender
        // falls through to senderName.
        if (!member || memberId(*member) != senderId || senderId.isEmpty()) continue;
        if (const QString name = groupMemberName(state_, *member); !name.isEmpty()) return name;
        // The sender was found but has no name to show; searching further entries would not help.
        break;
    }
    return senderName;
}

int GroupThread::memberCount() const
{
    return int(members().size());
}

QStringList GroupThread::members() const
{
    QStringList ids;
    for (const FrozenJson& member : group().members) {
        const Json* status = jsonMember(*member, "status");
        // A member without a status counts as active: of three members marked active, left and
        // nothing, the first and last are returned. memberCount and the heading's subtitle follow
        // this rule.
        if (!status || jsonString(*status) == QStringLiteral("active")) ids << memberId(*member);
    }
    return ids;
}

QString GroupThread::authorOf(const GroupMessageForms& forms) const
{
    if (forms.display.fromMe) return veradChatText(state_, QStringLiteral("replyAuthorYou"));
    return memberName(forms.display.senderId.value_or(QString()), forms.senderName);
}

QString GroupThread::authorOf(const ChatMessage& message) const
{
    return authorOf(groupMessageForms(message));
}

// Without read-once, or once recalled, a message has no deadline. A deadline stored for the
// message id comes first; failing that, the time runs from the message's creation and not from its
// reading.
std::optional<Timestamp> GroupThread::readOnceDeadline(const ChatMessage& message) const
{
    if (!message.burnAfterRead || message.isRecalled()) return std::nullopt;
    if (const auto& deadlineFor = services_.chat->readDeleteDeadlineFor)
        if (std::optional<Timestamp> stored = deadlineFor(message.id)) return stored;
    return message.createdAt.plusMicros(readOnceFallbackMicros);
}

// An own message that has left the queue can be recalled while joined and offers no retry. A
// failed queued send is the reverse: retry and removal, but no recall. While the status is
// sending, the row can be neither selected nor removed.
ThreadRowActions GroupThread::actionsFor(const ChatMessage& stored, const GroupMessageForms& forms) const
{
    const bool member = joined();
    const bool sending = stored.status == QLatin1String("sending");
    std::shared_ptr<OutboxEntry> queued;
    // The entry is looked up by row id rather than stored id, because a stored message can keep
    // the row key of its queued send (see GroupWindow::apply). Without an outbox queued stays
    // null, which rules out a retry.
    if (ChatOutbox* outbox = services_.chat->outbox) queued = outbox->entry(rowIdOf(stored));
    ThreadRowActions actions;
    actions.reply = canReplyToMessage(forms.display) && member;
    actions.forward = canForwardMessage(forms.display) && services_.chat->forward != nullptr;
    actions.select = !sending;
    actions.remove = !sending;
    actions.recall = stored.fromMe && !queued && member;
    actions.retry = queued && queued->failed;
    return actions;
}

// Parses the group data on each call; callers that hold the forms already use the other overload.
// The time has no bearing on a group row's actions.
ThreadRowActions GroupThread::actionsFor(const ChatMessage& message, Timestamp) const
{
    return actionsFor(message, groupMessageForms(message));
}

ThreadHeading GroupThread::heading() const
{
    // A locked app names no group and counts no members.
    if (state_.locked()) return {v67Text(state_, QStringLiteral("groups")), QString()};
    const int count = memberCount();
    // With no active members the subtitle is left empty instead of counting zero.
    const QString subtitle =
        count > 0 ? countedText(state_.config().language(), veradChatText(state_, QStringLiteral("groupMembers")), count)
                  : QString();
    return {group().title, subtitle};
}

// The result is never null: a missing search function and a null answer both become an empty list,
// so callers may dereference it.
QCoro::Task<store::MessageWindow> GroupThread::loadWindow(store::ChatHistoryQuery query, store::MessageWindow known)
{
    const auto& search = services_.chat->searchHistory;
    if (!search) co_return std::make_shared<const store::MessageList>();
    QCoro::Task<store::MessageWindow> loading = search(conversationId(), std::move(query), std::move(known));
    store::MessageWindow window = co_await std::move(loading);
    co_return window ? window : std::make_shared<const store::MessageList>();
}

// Status and id are what the other methods go by: sending or failed steers actionsFor and remove,
// and the entry's key stands in for a stored id. An entry with neither text nor media gives a row
// with an empty data object.
store::MessageRecord GroupThread::pendingRow(const OutboxEntry& entry) const
{
    // The row is made as a stored message whose body is group data.
    const QString userId = state_.session().user ? state_.session().user->id : QString();
    Json data = Json::object();
    bool readOnce = false;
    MessageKind kind = MessageKind::text;
    std::optional<QString> preview;
    if (entry.text) {
        data["body"] = entry.text->body.toStdString();
        // The member is left out when there is no reply, so groupMessageForms reads an unset
        // target.
        if (entry.text->replyToId) data["reply_to"] = entry.text->replyToId->toStdString();
        data["sender_id"] = userId.toStdString();
        readOnce = entry.text->burnAfterRead;
    } else if (entry.media) {
        data["body"] = "";
        data["sender_id"] = userId.toStdString();
        // The media row names its client message id, so its forms carry a message id before it is
        // stored.
        data["message_id"] = entry.media->clientMessageId.toStdString();
        readOnce = entry.media->burnAfterRead;
        kind = entry.media->kind;
        // The picture prepared for showing is preferred; without one the source itself is the
        // preview.
        preview = entry.media->shown.value_or(entry.media->source);
    }
    ChatMessage row(entry.key(), conversationId(), true, dumpJson(data), entry.createdAt,
                    entry.failed ? QStringLiteral("failed") : QStringLiteral("sending"), readOnce);
    row.kind = kind;
    row.mediaPreviewPath = preview;
    row.editVersion = 0;
    return std::make_shared<const ChatMessage>(std::move(row));
}

void GroupThread::sendText(std::shared_ptr<TextSendOperation> operation)
{
    // The group's id, status and revision are captured at this moment and travel with the entry,
    // so later changes to the group do not alter what the send was bound to.
    if (ChatOutbox* outbox = services_.chat->outbox)
        (void)outbox->enqueueText(conversationId(), std::move(operation), std::nullopt, outboxGroup());
}

QCoro::Task<void> GroupThread::sendMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations)
{
    ChatOutbox* outbox = services_.chat->outbox;
    // Thrown inside a coroutine, this reaches the caller when it awaits the task, not at the call.
    if (!outbox) throw SendSessionGone();
    QCoro::Task<std::vector<std::shared_ptr<OutboxEntry>>> queuing =
        outbox->enqueueMedia(conversationId(), std::move(operations), std::nullopt, false, outboxGroup());
    (void)co_await std::move(queuing);
}

QCoro::Task<ChatMessage> GroupThread::edit(ChatMessage message, QString)
{
    throw StateError("Group messages cannot be edited");
    // Not reached, but the co_return makes this a coroutine, so the error above travels in the
    // task like that of any other action.
    co_return message;
}

// Sorts the messages into queue rows and stored ids, then clears the queue before the store. An
// error from the outbox ends the coroutine and leaves the stored messages in place.
QCoro::Task<void> GroupThread::remove(store::MessageList messages)
{
    // Taken before the first wait: the page that asked, and this thread with it, may close meanwhile.
    const std::shared_ptr<const ChatScreenServices> chat = services_.chat;
    QStringList failedRows;
    QStringList stored;
    // A failed message with id pending-7 goes to failedRows alone, a failed one with a stored id
    // goes to both lists, and a delivered one goes to stored alone.
    for (const store::MessageRecord& message : messages) {
        if (message->status == QLatin1String("failed")) failedRows << rowIdOf(*message);
        // A queued send has no stored message yet.
        if (!message->id.startsWith(QLatin1String("pending-"))) stored << message->id;
    }
    for (const QString& rowId : failedRows) {
        // Asked again on each pass, since the outbox may go away during the wait for the previous
        // removal.
        if (!chat->outbox) break;
        QCoro::Task<void> removing = chat->outbox->remove(rowId);
        co_await std::move(removing);
    }
    if (stored.isEmpty() || !chat->deleteLocalMessages) co_return;
    QCoro::Task<void> deleting = chat->deleteLocalMessages(stored);
    co_await std::move(deleting);
}

// The group recall comes first and the local copy is deleted after it. If the recall throws, the
// deletion is skipped and the message stays on the page.
QCoro::Task<void> GroupThread::recall(ChatMessage message)
{
    // The lock is held to the end of the coroutine, so the group state outlives the waits even if
    // its other owners let go.
    const std::shared_ptr<GroupState> groups = services_.groups.lock();
    if (!groups) throw StateError("The groups are not there");
    const std::shared_ptr<const ChatScreenServices> chat = services_.chat;
    // The group message id the group data names; a message without one is named by its stored id's base.
    QString messageId = groupMessageForms(message).messageId;
    if (messageId.isEmpty()) messageId = replyMessageId(message);
    QCoro::Task<void> recalling = groups->recallGroupMessage(group_.id, messageId);
    co_await std::move(recalling);
    if (!chat->deleteLocalMessages) co_return;
    // The message was passed by value, so its stored id is still readable after the wait; the
    // store deletes by this id, not by the group message id recalled above.
    const QStringList ids{message.id};
    QCoro::Task<void> deleting = chat->deleteLocalMessages(ids);
    co_await std::move(deleting);
}

} // namespace kavo
