// What the user attaches becomes a checked draft before anything is sent: the file, the message kind, the
// MIME type, the name, the size and, for a video, its length. One rule set checks every media send.
#pragma once

#include "model/message_kind.h"
#include "platform/image_picker.h"
#include "platform/video_player.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace kavo {

class Clock;
class MediaSendOperation;
class NotificationsChannel;

// Where a video's length is read: the native side on the notifications channel, else a player of the file,
// which gets at most playerWait to open it.
struct VideoDurationSource {
    static constexpr std::chrono::seconds playerWait{10};
    std::shared_ptr<NotificationsChannel> channel;
    VideoPlayerFactory players;
    Clock* clock = nullptr;
};

// The largest document a send takes: 50 MiB less 8 KiB.
inline constexpr std::int64_t chatDocumentByteLimit = 52'420'608;

// Nothing, or ArgumentError for a kind that is not image, video or file, ApiException "Media is
// unavailable" for an empty file or a video without a length above zero, ApiException "Encrypted document
// is too large" for a document above the limit; checked in that order.
void validateChatMedia(std::int64_t sizeBytes, MessageKind kind,
                       std::optional<std::chrono::microseconds> duration = std::nullopt);

// Video by a reported "video/" type, picture by "image/", else by the name's extension (.mp4 .mov .m4v
// .webm .3gp .avi .mkv: video; anything else: picture).
[[nodiscard]] MessageKind chatPickedMediaKind(const PickedMediaFile& picked);

// The native reply in whole milliseconds; without a native side (or with none as its reply) the player's
// length. ApiException "Media is unavailable" for a reply that is no length, or a player that does not
// open the file within its wait (the player is released either way).
QCoro::Task<std::chrono::milliseconds> readChatVideoDuration(QString path, VideoDurationSource source);

struct ChatMediaDraft {
    // Reads the length, validates, reads a video's length unless a known one of at least 1 µs is given,
    // validates again and finds the MIME type (a document's by its file name). Fails with the errors of
    // validateChatMedia, documentMimeType and readChatVideoDuration.
    static QCoro::Task<ChatMediaDraft> prepare(PickedMediaFile picked, MessageKind kind, VideoDurationSource source,
                                               bool deleteSourceWhenDone = false,
                                               std::optional<std::chrono::microseconds> knownDuration = std::nullopt);

    // The outbox request of this draft (fresh media and message ids); burnAfterRead is the conversation's
    // read-once flag.
    [[nodiscard]] std::shared_ptr<MediaSendOperation> operation(bool burnAfterRead) const;
    // This very draft when original already has that value, else a copy that differs only there.
    [[nodiscard]] ChatMediaDraft withOriginal(bool original) const;

    QString file;
    MessageKind kind = MessageKind::image;
    QString mimeType;
    QString name;
    // Always none for pictures and documents.
    std::optional<std::chrono::microseconds> knownDuration;
    std::int64_t sizeBytes = 0;
    // The file is a private copy: the outbox takes it over and deletes it after the send; whoever drops the
    // draft before that deletes it. The user's own files are never deleted.
    bool deleteSourceWhenDone = false;
    // Send the file unchanged, without preparation.
    bool original = false;

    bool operator==(const ChatMediaDraft&) const = default;
};

} // namespace kavo
