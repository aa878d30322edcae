// The conversation list's row values.
#include "conversation/verad_conversation_preview.h"

#include "appearance/verad_chat_text.h"
#include "base/json.h"
#include "calls/call_record.h"
#include "conversation/chat_card_summary.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/verad_chat_time.h"
#include "groups/chat_group.h"
#include "home/home_ports.h"
#include "messaging/chat_outbox.h"
#include "messaging/message_hints.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "model/reply_marker.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "store/conversation_preview.h"
#include "texts/local_text.h"

#include "verad/verad_clock_text.h"
#include <cmath>

namespace kavo {
namespace {

// Works out what a row of the conversation list shows: preview text, unread count, pending send
// and time label. The shorter veradConversationRowValues looks up the peer's hint and stored
// preview and hands them to the longer one, which combines them with the outbox entry. Stored
// messages and queued sends take separate paths to their text but share the helpers for voice,
// file and card wording. Missing features, hints or entries leave their part of the row empty.
constexpr QStringView kSeparator = u" · ";

QString chatText(const AppState& state, const char* key)
{
    return veradChatText(state, QString::fromLatin1(key));
}

// The voice message's text with its length as minutes and two-digit seconds, a half second rounding up.
QString voicePreview(const AppState& state, std::optional<std::int64_t> durationMs)
{
    // A missing, zero or negative length gives the label alone. Otherwise 1499 ms counts as 1
    // second and 1500 ms as 2.
    const QString label = chatText(state, "previewVoice");
    if (!durationMs || *durationMs <= 0) return label;
    const std::int64_t seconds = (*durationMs + 500) / 1000;
    return label + QLatin1Char(' ') + veradDuration(seconds);
}

QString fileText(const AppState& state, const QString& name)
{
    QString text = chatText(state, "previewFile");
    // A name of nothing but spaces counts as none, so no separator is left dangling after the
    // label.
    if (const QString trimmed = name.trimmed(); !trimmed.isEmpty()) text += kSeparator + trimmed;
    return text;
}

QString callText(const AppState& state, const QString& body)
{
    const LocalText t = state.t();
    const std::optional<CallRecord> record = CallRecord::decode(body);
    // A body that does not decode still reads as a voice call. The missed wording is for incoming
    // calls only and comes before the video check, so a missed video call does not say it was
    // video.
    if (!record) return t.call(QStringLiteral("voiceCall"));
    if (!record->outgoing && record->outcome == CallOutcome::missed) return t.call(QStringLiteral("callRecordmissed"));
    return t.call(record->video ? QStringLiteral("videoCall") : QStringLiteral("voiceCall"));
}

// A text's body on one line, or the summary of the card it carries.
QString textPreview(const AppState& state, const ChatMessage& message, const QString& body)
{
    if (std::optional<QString> card = chatCardSummary(state, message, body)) return *card;
    return body.simplified();
}

// The sender's shown name in a group, as every group page names a member; empty for someone who is no member.
QString senderName(const AppState& state, const HomeGroup& group, const QString& senderId)
{
    // The member list is loose JSON, so its shape is checked before use: a list that is no array
    // gives no name, and entries that are no objects are passed over. The first entry with the id
    // wins.
    if (!group.members.is_array()) return {};
    for (const Json& member : group.members) {
        if (!member.is_object() || jsonString(member.value("id", Json())) != senderId) continue;
        return displayMemberName(state, senderId, jsonString(member.value("display_name", Json())).value_or(QString()),
                                 jsonString(member.value("username", Json())).value_or(QString()));
    }
    return {};
}

} // namespace

QString veradUnreadLabel(const AppState& state, int count)
{
    // The cast only gets at features(), which is read here and not changed. Without message hints
    // the bare number stands in for the label.
    if (const MessageHints* hints = const_cast<AppState&>(state).features().messageHints) return hints->messageHintLabel(count);
    return QString::number(count);
}

std::optional<VeradConversationPreview> veradConversationPreview(const AppState& state,
                                                                 const store::ConversationPreview* preview,
                                                                 const store::ContactMessageHint* hint,
                                                                 const HomeGroup* group)
{
    // A preview entry may exist without a message. The unread label then takes the text's place,
    // and with nothing unread there is no preview at all.
    if (!preview || !preview->message) {
        if (hint && hint->unreadCount > 0) return VeradConversationPreview{false, veradUnreadLabel(state, hint->unreadCount)};
        return std::nullopt;
    }
    const ChatMessage& message = *preview->message;
    // Decided before the body is decoded or a sender looked up, so neither the content nor the
    // name of a read-once message reaches the row. Only this return sets the first field to true.
    if (message.burnAfterRead) return VeradConversationPreview{true, chatText(state, "previewReadOnce")};

    QString body = decodeReplyText(message.body(), std::nullopt).body;
    std::optional<QString> senderId;
    // A group message wraps its sender, and for text also the body and reply, in JSON. Other kinds
    // keep the stored body, which callText still needs. If reading fails, a sender already found
    // is dropped too.
    if (group) {
        try {
            const Json data = groupMessageData(message);
            senderId = jsonString(data.value("sender_id", Json()));
            if (message.kind == MessageKind::text) {
                if (const std::optional<QString> inner = jsonString(data.value("body", Json())))
                    body = decodeReplyText(*inner, jsonString(data.value("reply_to", Json()))).body;
            }
        } catch (const std::exception&) {
            // Unreadable group data: the stored body stands, without a sender.
            senderId.reset();
        }
    }

    QString text;
    // A card summary takes precedence over the wording for any kind.
    if (std::optional<QString> card = chatCardSummary(state, message, body)) {
        text = *card;
    } else {
        switch (message.kind) {
        case MessageKind::image: text = chatText(state, "previewPhoto"); break;
        case MessageKind::video: text = chatText(state, "previewVideo"); break;
        // Voice messages are stored as files, so they have to be told apart here before the file
        // name is used.
        case MessageKind::file:
            if (isVoiceMessage(message))
                text = voicePreview(state, message.media ? message.media->durationMs : std::nullopt);
            else
                text = fileText(state, message.media ? message.media->originalName : QString());
            break;
        case MessageKind::call: text = callText(state, body); break;
        case MessageKind::text: text = body.simplified(); break;
        }
    }

    if (group && !message.fromMe && senderId) {
        // An empty name, as for someone no longer in the member list, leaves the text without a
        // prefix instead of starting it with a colon.
        const QString name = senderName(state, *group, *senderId).trimmed();
        if (!name.isEmpty()) {
            const AppLanguage language = state.config().language();
            // Japanese and Chinese take the full-width colon with no space after it; the other
            // languages get a colon and a space, as in "Ann: hi".
            const bool fullWidth = language == AppLanguage::ja || language == AppLanguage::zh;
            text = name + (fullWidth ? QStringLiteral("：") : QStringLiteral(": ")) + text;
        }
    }
    return VeradConversationPreview{false, text};
}

std::optional<VeradConversationPending> veradConversationPending(const AppState& state, const QString& peer)
{
    const ChatOutbox* outbox = const_cast<AppState&>(state).features().outbox;
    if (!outbox) return std::nullopt;
    // Holding the shared pointer keeps the entry alive while the references to its operation below
    // are in use.
    const std::shared_ptr<OutboxEntry> entry = outbox->shownFor(peer);
    if (!entry) return std::nullopt;
    QString text;
    if (entry->text) {
        const TextSendOperation& operation = *entry->text;
        if (operation.burnAfterRead) {
            text = chatText(state, "previewReadOnce");
        } else {
            const ReplyText reply = decodeReplyText(operation.body, operation.replyToId);
            // A throwaway message that lets the queued text go through the same card summary as a
            // stored one; it is not saved here.
            const ChatMessage queued(QStringLiteral("pending-") + operation.clientMessageId, peer, true, reply.body,
                                     entry->createdAt, QStringLiteral("sending"), false, reply.replyToId);
            text = textPreview(state, queued, reply.body);
        }
    } else if (entry->media) {
        const MediaSendOperation& operation = *entry->media;
        const QString name = operation.name.trimmed();
        // Read-once comes first so that it hides the kind and the file name. A queued voice
        // message is known by its MIME type together with the .m4a ending, and the ending must be
        // in lower case; any other file shows its name.
        if (operation.burnAfterRead) text = chatText(state, "previewReadOnce");
        else if (operation.kind == MessageKind::image) text = chatText(state, "previewPhoto");
        else if (operation.kind == MessageKind::video) text = chatText(state, "previewVideo");
        else if (operation.mime == QLatin1String("audio/mp4") && name.endsWith(QLatin1String(".m4a")))
            text = voicePreview(state, operation.durationMs);
        else text = fileText(state, name);
    }
    return VeradConversationPending{entry->createdAt, entry->failed,
                                    chatText(state, entry->failed ? "notSent" : "sending"), text};
}

VeradConversationRowValues veradConversationRowValues(AppState& state, const QString& peer, const HomeGroup* group)
{
    const store::ContactMessageHint* hint = nullptr;
    const store::ConversationPreview* preview = nullptr;
    // Both pointers stay null when there are no hints or the peer has no entry. Those that are set
    // point into the maps and are used only for the call below.
    if (const MessageHints* hints = state.features().messageHints) {
        if (const auto found = hints->hints().find(peer); found != hints->hints().end()) hint = &found->second;
        if (const auto found = hints->previews().find(peer); found != hints->previews().end()) preview = &found->second;
    }
    return veradConversationRowValues(state, peer, group, hint, preview);
}

VeradConversationRowValues veradConversationRowValues(const AppState& state, const QString& peer, const HomeGroup* group,
                                                      const store::ContactMessageHint* hint,
                                                      const store::ConversationPreview* preview)
{
    VeradConversationRowValues values;
    // A negative count is treated as 0. Since a missing hint also gives 0, a count of 1 or more
    // proves that hint can be read for latestAt.
    values.unread = hint ? std::max(0, hint->unreadCount) : 0;
    if (preview && preview->message) values.latest = preview->message->createdAt;
    else if (values.unread >= 1) values.latest = hint->latestAt;
    values.preview = veradConversationPreview(state, preview, hint, group);

    std::optional<Timestamp> labelTime = values.latest;
    values.pending = veradConversationPending(state, peer);
    if (values.pending) {
        // A pending send is shown unless a newer message exists, and a tie goes to the pending
        // one. With the latest at 10:00, a send from 10:05 is shown and moves the label to 10:05;
        // one from 9:55 is kept in the values but not shown, and the label stays at 10:00.
        values.pendingShown = !values.latest || !(values.pending->createdAt < *values.latest);
        if (!labelTime || *labelTime < values.pending->createdAt) labelTime = values.pending->createdAt;
    }
    // With neither a message, an unread hint nor a pending send there is no time, and timeLabel
    // keeps its default.
    if (labelTime)
        values.timeLabel = veradChatTime(*labelTime, state.config().language(), state.clock().now(),
                                         platformUses24HourClock());
    return values;
}

} // namespace kavo
