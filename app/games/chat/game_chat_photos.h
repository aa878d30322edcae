// The photos of jigsaw rooms made in conversations: sending a picture into the conversation for a room and
// taking it back, finding a room's picture in the local conversation by media id and protocol message id,
// and the small cache of the last four photos that the card, the room and its pieces share.
#pragma once

#include "base/async.h"
#include "model/chat_message.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kavo {

class AppState;
class DeliveryCancel;

// What the photos work through; the root fills it from the account's services, tests with fakes. A member
// left empty counts as "nothing there" (no message, no file, nothing recalled).
struct GameChatPhotoServices {
    // The stored message with that local id, or none.
    std::function<QCoro::Task<std::optional<ChatMessage>>(QString messageId)> loadMessageById;
    // The decrypted media file of the message; fails when unavailable.
    std::function<QCoro::Task<QString>(ChatMessage message)> ensureMediaAvailable;
    // The one-to-one recall (it deletes the local copy itself), and the local deletion of a message.
    std::function<QCoro::Task<void>(ChatMessage message)> recallMessage;
    std::function<QCoro::Task<void>(QString messageId)> deleteLocalMessage;
    // The app's temporary folder; empty: the system's.
    std::function<QString()> temporaryFolder;
};

// A photo sent for a room.
struct GameChatSentPhoto {
    QString mediaId;
    ChatMessage message;
    QString messageId; // the protocol message id
};

// A picture message that can serve as a puzzle: kind image with an attachment, not read-once, neither
// recalled, sending nor failed.
[[nodiscard]] bool gameChatPhotoUsable(const ChatMessage& message);
// The id under which the message travels between devices: one-to-one its id; in a group the envelope's
// "message_id", else the local id before the first ":".
[[nodiscard]] QString gameChatProtocolMessageId(const ChatMessage& message);

// The photo's bytes, read once and shared by concurrent readers; none while locked (which also empties
// the cache), when the picture is not in the local conversation, or on any failure.
QCoro::Task<std::optional<QByteArray>> gameChatPhotoBytes(AppState& state, QString mediaId, QString messageId);

// Sends the picture (PNG or JPEG by its first bytes) into the conversation as a flow-bound media send and
// waits for its delivery; a cancel that comes first fails with OutboxSendCancelled and recalls the photo if
// it was sent after all. StateError "Group unavailable", "Contact unavailable", "Photo not uploaded".
QCoro::Task<GameChatSentPhoto> gameChatSendPhoto(AppState& state, QString conversationKey, QByteArray bytes,
                                                 std::pair<double, double> aspect, std::shared_ptr<DeliveryCancel> cancel,
                                                 std::function<void()> onRetrying);
// Takes a sent photo back: a group photo is recalled on the server first and deleted here only once the
// server accepted; never fails.
QCoro::Task<void> gameChatRecallPhoto(AppState& state, GameChatSentPhoto photo);

// A sent picture's file: PNG when it has more than 4 bytes starting 0x89 0x50, else JPEG; written and
// flushed to a new file made exclusively in the folder, named "kavo-jigsaw-", the time in microseconds, a
// unique tail and the extension. StateError when it cannot be written (nothing is left behind).
struct GameChatPhotoFile {
    QString path;
    QString mime;
};
[[nodiscard]] GameChatPhotoFile gameChatWritePhotoFile(const QString& folder, const QByteArray& bytes, std::int64_t nowMicros);

// The cache's size bound and its key form.
inline constexpr int gameChatPhotoCacheSize = 4;
[[nodiscard]] int gameChatPhotoCacheCount(const AppState& state);
// These local messages were deleted (recalled, cleared, expired): their photos leave the state's cache.
void gameChatForgetPhotos(const AppState& state, const QStringList& messageIds);

// One read of photo bytes under "media id|message id", with the local ids of the messages it may come from.
struct GameChatPhotoRead {
    QString key;
    SharedTask<std::optional<QByteArray>> read;
    QStringList messageIds;
};

// Insertion-ordered reads of photo bytes, bound to one session token.
struct GameChatPhotoCache {
    std::optional<QString> token;
    std::vector<GameChatPhotoRead> reads;

    [[nodiscard]] const SharedTask<std::optional<QByteArray>>* find(const QString& key) const
    {
        for (const GameChatPhotoRead& held : reads) {
            if (held.key == key)
                return &held.read;
        }
        return nullptr;
    }
    void store(const std::optional<QString>& current, const QString& key, SharedTask<std::optional<QByteArray>> read,
               QStringList messageIds)
    {
        if (current != token) {
            reads.clear();
            token = current;
        }
        std::erase_if(reads, [&](const GameChatPhotoRead& entry) { return entry.key == key; });
        reads.push_back({key, std::move(read), std::move(messageIds)});
        while (reads.size() > std::size_t(gameChatPhotoCacheSize))
            reads.erase(reads.begin());
    }
    void dropIfStill(const QString& key, const SharedTask<std::optional<QByteArray>>& read)
    {
        std::erase_if(reads, [&](const GameChatPhotoRead& entry) { return entry.key == key && entry.read == read; });
    }
    void forget(const QStringList& messageIds)
    {
        std::erase_if(reads, [&](const GameChatPhotoRead& entry) {
            return std::any_of(entry.messageIds.begin(), entry.messageIds.end(),
                               [&](const QString& id) { return messageIds.contains(id); });
        });
    }
};


} // namespace kavo
