/*
 * Gives the conversation's page its history, author names, row actions and heading, and passes
 * sends, edits, recalls and removals on to the shared services. Service functions and the outbox
 * may be unset: loading then gives an empty list, while media sends, edits and recalls throw. The
 * contact given at construction fixes the id, but names and sends use the contact as the state
 * lists it at that moment. Outbox entries become rows marked sending or failed, and those marks
 * later decide which actions a row offers and how it is removed.
 */
#include "conversation/direct_thread.h"

#include "appearance/verad_chat_text.h"
#include "base/errors.h"
#include "conversation/chat_screen_services.h"
#include "conversation/forward_messages_page.h"
#include "conversation/message_bubble.h"
#include "conversation/message_reply.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/reply_marker.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/contact_names.h"

namespace kavo {

DirectThread::DirectThread(AppState& state, std::shared_ptr<const ChatScreenServices> services, Contact contact)
    : state_(state), services_(std::move(services)), contact_(std::move(contact))
{
}

// Returned by value, so the caller's copy holds even if the state's list changes. A contact no
// longer listed falls back to the one from construction.
Contact DirectThread::currentContact() const
{
    for (const Contact& listed : state_.contacts().contacts)
        if (listed.id == contact_.id) return listed;
    return contact_;
}

QCoro::Task<store::MessageWindow> DirectThread::loadWindow(store::ChatHistoryQuery query, store::MessageWindow known)
{
    // An empty list, not a null window, so the caller can read the result without a test.
    if (!services_->loadMessages) co_return std::make_shared<const store::MessageList>();
    QCoro::Task<store::MessageWindow> loading = services_->loadMessages(contact_, std::move(query), std::move(known));
    store::MessageWindow window = co_await std::move(loading);
    co_return window;
}

QString DirectThread::authorOf(const ChatMessage& message) const
{
    return message.fromMe ? veradChatText(state_, QStringLiteral("replyAuthorYou")) : displayContactName(state_, currentContact());
}

std::optional<Timestamp> DirectThread::readOnceDeadline(const ChatMessage& message) const
{
    if (!message.burnAfterRead) return std::nullopt;
    // A message that was recalled, or has not gone out, has no countdown.
    if (message.status == QLatin1String("recalled") || message.status == QLatin1String("sending")
        || message.status == QLatin1String("failed"))
        return std::nullopt;
    if (services_->readDeleteDeadlineFor)
        if (const auto deadline = services_->readDeleteDeadlineFor(message.id)) return deadline;
    // With no recorded deadline, the time is counted from the message's creation, not from its
    // reading.
    return message.createdAt.plusMicros(readOnceFallbackMicros);
}

// A failed message can be retried, selected and removed but not pinned; one still sending can be
// neither selected, removed, retried nor pinned. Recall and edit depend on the time passed in, so
// the result holds for that moment.
ThreadRowActions DirectThread::actionsFor(const ChatMessage& message, Timestamp now) const
{
    const bool sending = message.status == QLatin1String("sending");
    const bool primary = !LinkedDeviceClaims::of(state_.session().token).has_value();
    ThreadRowActions actions;
    actions.reply = canReplyToMessage(message);
    actions.forward = services_->forward && canForwardMessage(message);
    actions.select = !sending;
    actions.remove = !sending;
    actions.recall = message.canRecall(now);
    actions.retry = message.status == QLatin1String("failed");
    actions.edit = message.canEdit(now);
    // Pins are shared with the contact, so only a settled message of the primary session is pinned.
    actions.pin = primary && (message.status == QLatin1String("sent") || message.status == QLatin1String("received"));
    return actions;
}

ThreadHeading DirectThread::heading() const
{
    const Contact contact = currentContact();
    QString subtitle = displayContactSubtitle(state_, contact);
    // Trimming comes before the cut, so leading blank lines do not yield an empty subtitle: a
    // signature of a line break, "Away", a line break and "Back soon" gives "Away".
    if (subtitle.isEmpty()) subtitle = contact.profileSignature.trimmed().section(QLatin1Char('\n'), 0, 0);
    return {displayContactName(state_, contact), subtitle};
}

// Shows an outbox entry as a message from this side. An entry without a client id gives null,
// which callers must expect.
store::MessageRecord DirectThread::pendingRow(const OutboxEntry& entry) const
{
    const QString clientId = entry.text ? entry.text->clientMessageId : entry.media ? entry.media->clientMessageId : QString();
    if (clientId.isEmpty()) return nullptr;
    const ReplyText reply =
        decodeReplyText(entry.text ? entry.text->body : QString(), entry.text ? entry.text->replyToId : std::nullopt);
    // With no text, the non-empty id above can have come from the media alone, so media can be
    // read here without a test.
    const bool readOnce = entry.text ? entry.text->burnAfterRead : entry.media->burnAfterRead;
    // A client id of "c1" gives the row id "pending-c1", which sets it apart from the bare id.
    ChatMessage message(QStringLiteral("pending-") + clientId, contact_.id, true, reply.body, entry.createdAt,
                        entry.failed ? QStringLiteral("failed") : QStringLiteral("sending"), readOnce, reply.replyToId);
    if (entry.media) {
        message.kind = entry.media->kind;
        // The file chosen for showing comes first, and the source stands in when there is none.
        message.mediaPreviewPath = entry.media->shown.value_or(entry.media->source);
    }
    message.editVersion = 0;
    return std::make_shared<const ChatMessage>(std::move(message));
}

void DirectThread::sendText(std::shared_ptr<TextSendOperation> operation)
{
    if (ChatOutbox* outbox = services_->outbox) outbox->enqueueText(contact_.id, std::move(operation), currentContact());
}

// Throws where there is no outbox, so the caller learns that the media was not queued. The entries
// the outbox returns are dropped.
QCoro::Task<void> DirectThread::sendMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations)
{
    ChatOutbox* outbox = services_->outbox;
    if (!outbox) throw SendSessionGone();
    QCoro::Task<std::vector<std::shared_ptr<OutboxEntry>>> queuing =
        outbox->enqueueMedia(contact_.id, std::move(operations), currentContact());
    (void)co_await std::move(queuing);
}

QCoro::Task<ChatMessage> DirectThread::edit(ChatMessage message, QString text)
{
    if (!services_->editTextMessage) throw StateError("Messages cannot be edited here");
    QCoro::Task<ChatMessage> editing = services_->editTextMessage(std::move(message), std::move(text));
    ChatMessage edited = co_await std::move(editing);
    co_return edited;
}

// Sorts by status in two passes. Given a sent, b failed and c sending, b is taken out of the
// outbox, a is deleted locally and c is left alone.
QCoro::Task<void> DirectThread::remove(store::MessageList messages)
{
    // Held for the whole removal: the page that asked may close meanwhile.
    const std::shared_ptr<const ChatScreenServices> services = services_;
    for (const store::MessageRecord& message : messages) {
        if (message->status != QLatin1String("failed") || !services->outbox) continue;
        // Removed one after another. If one removal throws, the remaining ones and the local
        // deletion do not take place.
        QCoro::Task<void> removing = services->outbox->remove(message->id);
        co_await std::move(removing);
    }
    // The contact keeps its copies; a send still under way is the outbox's.
    QStringList local;
    for (const store::MessageRecord& message : messages)
        if (message->status != QLatin1String("failed") && message->status != QLatin1String("sending")) local << message->id;
    if (local.isEmpty() || !services->deleteLocalMessages) co_return;
    QCoro::Task<void> deleting = services->deleteLocalMessages(local);
    co_await std::move(deleting);
}

QCoro::Task<void> DirectThread::recall(ChatMessage message)
{
    if (!services_->recallMessage) throw StateError("Messages cannot be recalled here");
    // This copy keeps the service function alive while the recall is awaited, even if the thread
    // is destroyed meanwhile.
    const std::shared_ptr<const ChatScreenServices> services = services_;
    QCoro::Task<void> recalling = services->recallMessage(std::move(message));
    co_await std::move(recalling);
}

} // namespace kavo
