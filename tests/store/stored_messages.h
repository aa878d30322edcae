// Messages for store tests: read-once and plain texts, media with a manifest, and records to pass around.
#pragma once

#include "model/chat_message.h"
#include "store/message_window.h"

#include <QString>

#include <memory>
#include <utility>

namespace kavo::store::test {

// A message described by what differs from an incoming, plain, sent text to "bob":
//   stored("t1").readOnce().kind(MessageKind::image)
class StoredMessage final {
public:
    explicit StoredMessage(QString id) : id_(std::move(id)) {}
    StoredMessage& peer(QString peer) { peer_ = std::move(peer); return *this; }
    StoredMessage& outgoing() { fromMe_ = true; return *this; }
    StoredMessage& readOnce() { readOnce_ = true; return *this; }
    StoredMessage& kind(MessageKind kind) { kind_ = kind; return *this; }
    StoredMessage& created(Timestamp at) { createdAt_ = at; return *this; }
    StoredMessage& status(QString status) { status_ = std::move(status); return *this; }
    // The encrypted file a media message names.
    StoredMessage& mediaPath(QString path) { mediaPath_ = std::move(path); return *this; }

    [[nodiscard]] ChatMessage message() const
    {
        ChatMessage message(id_, peer_, fromMe_, kind_ == MessageKind::text ? QStringLiteral("hello") : QString(),
                            createdAt_, status_, readOnce_);
        message.kind = kind_;
        if (isMediaKind(kind_)) {
            MediaAttachment manifest;
            manifest.kind = kind_;
            manifest.mediaId = QStringLiteral("media-") + id_;
            manifest.mimeType = QStringLiteral("image/jpeg");
            manifest.key = QStringLiteral("a2V5");
            manifest.noncePrefix = QStringLiteral("bm9uY2U=");
            manifest.encryptedSha256 = QString(64, QLatin1Char('a'));
            if (!mediaPath_.isEmpty()) manifest.encryptedLocalPath = mediaPath_;
            message.media = manifest;
        }
        return message;
    }

private:
    QString id_;
    QString peer_ = QStringLiteral("bob");
    bool fromMe_ = false;
    bool readOnce_ = false;
    MessageKind kind_ = MessageKind::text;
    Timestamp createdAt_ = Timestamp::fromMicros(1'767'225'000'000'000); // ten minutes before the test clock's start
    QString status_ = QStringLiteral("sent");
    QString mediaPath_;
};

[[nodiscard]] inline StoredMessage stored(QString id) { return StoredMessage(std::move(id)); }

inline MessageRecord recordOf(const StoredMessage& draft) { return std::make_shared<const ChatMessage>(draft.message()); }

} // namespace kavo::store::test
