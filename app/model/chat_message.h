// One chat message as every part of the program passes it around, with its edit and recall rules.
#pragma once

#include "base/timestamp.h"
#include "model/media_attachment.h"
#include "model/message_kind.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

class ChatMessage final {
public:
    // Edit and recall end 48 hours after creation.
    static constexpr std::int64_t editWindowMicros = 172'800'000'000;

    // The body and reply id go through the reply-marker reader: a wire text that carries the marker ends up
    // as its plain text with the reply id, unless a reply id is given. Read-once has no default on purpose:
    // every place that builds a message must say whether it is one.
    ChatMessage(QString id, QString peerId, bool fromMe, const QString& body, Timestamp createdAt, QString status,
                bool burnAfterRead, const std::optional<QString>& replyToId = std::nullopt);

    QString id;     // "pending-…" while still being sent
    QString peerId; // the other user's id, or "group:" and the group id
    bool fromMe = false;
    std::optional<QString> senderId; // the author in a group conversation
    Timestamp createdAt;
    QString status; // "sending", "sent", "failed", "recalled", "draft", "call"
    bool burnAfterRead = false;
    MessageKind kind = MessageKind::text;
    std::optional<MediaAttachment> media;
    std::optional<QString> mediaPreviewPath;
    std::optional<Timestamp> editedAt;
    int editVersion = 0;
    std::optional<QString> storageEnvelope;  // the sealed body exactly as the database row holds it
    std::optional<QString> storageTimestamp; // the created_at text exactly as stored

    [[nodiscard]] const QString& body() const { return body_; }
    [[nodiscard]] const std::optional<QString>& replyToId() const { return replyToId_; }
    // Replaces the body and pairs it again with the reply id, so the reply link always survives.
    void setBody(const QString& body);

    // The text to seal and send or store: the body, or the reply marker of body and reply id.
    [[nodiscard]] QString wireBody() const;
    [[nodiscard]] bool isRecalled() const;
    [[nodiscard]] bool hasMediaAttachment() const;
    [[nodiscard]] bool isMedia() const;
    [[nodiscard]] bool canEdit(Timestamp now) const;
    [[nodiscard]] bool canRecall(Timestamp now) const;

private:
    QString body_;
    std::optional<QString> replyToId_;
};

// Earlier first; equal times by id in code-unit order. Negative, zero or positive.
[[nodiscard]] int compareChatMessageOrder(const ChatMessage& a, const ChatMessage& b);

// UTC, "T", always six fractional digits and "Z", so that stored texts sort as their times do.
[[nodiscard]] QString messageStorageTimestamp(Timestamp time);

// Characters of the version 1 peer envelope of an n-byte plaintext: 4 × ⌈n / 3⌉ + 105.
[[nodiscard]] std::int64_t encryptedEnvelopeLength(std::int64_t plaintextBytes);

} // namespace kavo
