// Chat message rules: reply pairing, edit and recall windows, order and storage time stamps.
#include "model/chat_message.h"

#include "base/errors.h"
#include "model/reply_marker.h"
#include "model/task_card_id.h"

namespace kavo {

ChatMessage::ChatMessage(QString id, QString peerId, bool fromMe, const QString& body, Timestamp createdAt,
                         QString status, bool burnAfterRead, const std::optional<QString>& replyToId)
    : id(std::move(id)), peerId(std::move(peerId)), fromMe(fromMe), createdAt(createdAt), status(std::move(status)),
      burnAfterRead(burnAfterRead)
{
    auto decoded = decodeReplyText(body, replyToId);
    body_ = std::move(decoded.body);
    replyToId_ = std::move(decoded.replyToId);
}

void ChatMessage::setBody(const QString& body)
{
    // The id already held goes in with the new text, so plain text needs no marker to stay a
    // reply.
    auto decoded = decodeReplyText(body, replyToId_);
    body_ = std::move(decoded.body);
    replyToId_ = std::move(decoded.replyToId);
}

QString ChatMessage::wireBody() const { return encodeReplyText(body_, replyToId_); }

bool ChatMessage::isRecalled() const { return status == u"recalled"; }

bool ChatMessage::hasMediaAttachment() const { return isMediaKind(kind) && media.has_value(); }

bool ChatMessage::isMedia() const
{
    // A message with only a non-empty preview path counts as media here, while hasMediaAttachment
    // demands the attachment itself.
    return isMediaKind(kind) && (media.has_value() || (mediaPreviewPath && !mediaPreviewPath->isEmpty()));
}

bool ChatMessage::canEdit(Timestamp now) const
{
    if (!fromMe || isTaskCardMessageId(id) || kind != MessageKind::text) return false;
    if (isRecalled() || status != u"sent") return false;
    // A creation time ahead of the given clock refuses the edit, because its negative age would
    // otherwise pass the window test below.
    if (createdAt > now) return false;
    return now.microsSince(createdAt) < editWindowMicros;
}

bool ChatMessage::canRecall(Timestamp now) const
{
    // Recall reaches further than editing: media kinds and a "failed" status pass, while calls do
    // not.
    if (!fromMe || isTaskCardMessageId(id) || kind == MessageKind::call) return false;
    if (isRecalled() || status == u"sending") return false;
    if (id.startsWith(u"pending-")) return false;
    const std::int64_t age = now.microsSince(createdAt);
    // The window is half open: an age of exactly 172,800,000,000 µs is already too old, and a
    // negative age is refused.
    return age >= 0 && age < editWindowMicros;
}

int compareChatMessageOrder(const ChatMessage& a, const ChatMessage& b)
{
    if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt ? -1 : 1;
    const int byId = QString::compare(a.id, b.id, Qt::CaseSensitive);
    // Zero needs both time and id to be equal, so messages of the same microsecond still sort the
    // same way each time.
    return byId < 0 ? -1 : (byId > 0 ? 1 : 0);
}

QString messageStorageTimestamp(Timestamp time) { return time.toIso(); }

std::int64_t encryptedEnvelopeLength(std::int64_t plaintextBytes)
{
    // 2^60 bytes is far beyond any message and keeps the arithmetic below in range.
    if (plaintextBytes < 0 || plaintextBytes > (std::int64_t{1} << 60))
        throw ArgumentError("Envelope length of an impossible byte count");
    // Adding 2 before the integer division rounds up to whole groups of three: 10 bytes give 4 × 4
    // + 105 = 121, and 0 bytes give 105.
    return 4 * ((plaintextBytes + 2) / 3) + 105;
}

} // namespace kavo
