// The send requests that composers hand to the outbox: one text or one media file, each carrying the
// client message id that names the message from its creation to the server's acknowledgement.
#pragma once

#include "model/chat_message.h"
#include "model/media_attachment.h"
#include "model/message_kind.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kavo {

class Clock;
struct MediaUploadProgress;

// The prefix, "-", the time in microseconds, "-" and a secure random number below 2^32.
[[nodiscard]] QString newClientId(const QString& prefix, const Clock& clock);
[[nodiscard]] QString newClientId(const QString& prefix);

// The server took the message: its id and time. Kept with the entry, so that a later attempt (also after
// a restart) only stores the message instead of sending it again.
struct AcceptedSend final {
    QString messageId;
    std::optional<QString> sentAt;

    friend bool operator==(const AcceptedSend&, const AcceptedSend&) = default;
};

// What every send operation has; bindings and queues key on the operation's identity.
class SendOperation {
public:
    virtual ~SendOperation() = default;
    SendOperation(const SendOperation&) = delete;
    SendOperation& operator=(const SendOperation&) = delete;

    QString clientMessageId;
    // The sent-message sound played for this operation.
    bool feedbackPlayed = false;
    std::optional<AcceptedSend> accepted;

protected:
    explicit SendOperation(QString clientMessageId) : clientMessageId(std::move(clientMessageId)) {}
};

class TextSendOperation final : public SendOperation {
public:
    // A missing client message id is made with the prefix "m".
    TextSendOperation(QString body, bool burnAfterRead, std::optional<QString> clientMessageId = std::nullopt,
                      std::optional<QString> replyToId = std::nullopt);

    QString body;
    std::optional<QString> replyToId;
    bool burnAfterRead;
    // Set by the direct send and kept across attempts of one run, so a retry posts the same envelope.
    std::optional<QString> receiverId;
    std::optional<QString> ciphertext;
};

// The encrypted copy of a media source and its manifest (media id still empty).
struct EncryptedMediaDraft final {
    MediaAttachment attachment;
    QString path;
};

class MediaSendOperation final : public SendOperation {
public:
    // Missing ids are made with the prefixes "media" and "m".
    MediaSendOperation(bool burnAfterRead, MessageKind kind, QString mime, QString name, QString source,
                       std::optional<std::int64_t> durationMs = std::nullopt, bool deleteSourceWhenDone = false,
                       std::optional<QString> clientMediaId = std::nullopt,
                       std::optional<QString> clientMessageId = std::nullopt);

    QString source;
    MessageKind kind;
    QString mime;
    QString name;
    // The outbox owns source and deletes it when the entry is finished or discarded.
    bool deleteSourceWhenDone;
    bool burnAfterRead;
    std::optional<std::int64_t> durationMs;
    bool prepareImage = false;
    bool original = false;
    std::optional<QString> shown;
    bool shownOwned = false;
    std::optional<double> aspectRatio;
    QString clientMediaId;
    std::optional<EncryptedMediaDraft> draft;
    std::optional<QString> preparedMediaId;
    std::optional<QString> preparedToken;
    // The acknowledged parts of the multipart upload in flight; made by the first multipart attempt.
    std::shared_ptr<MediaUploadProgress> progress;
    std::optional<ChatMessage> sentMessage;
    bool savedLocally = false;
};

} // namespace kavo
