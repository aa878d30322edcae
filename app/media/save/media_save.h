// Saving a conversation's picture or video to the photo library, only on the user's word: the save menu of
// a long press, the save itself with its question for read-once media and its notices, and the copy into
// the library through an export folder of the program's own (readable by the user only) under
// "Kavos_" + microseconds and the extension the media code chose for the ready copy, never the peer's.
// Every step checks again that the session, the lock and the foreground are as they were.
#pragma once

#include "base/timestamp.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class AppState;

// What saving and sharing read of the messaging engine.
struct MediaSaveServices {
    // The decrypted local file; fails while locked, in the background or for withdrawn media.
    std::function<QCoro::Task<QString>(ChatMessage message)> ensureMediaAvailable;
    std::function<bool(const QString& messageId)> mediaInvalidated;
    std::function<std::optional<Timestamp>(const QString& messageId)> readDeleteDeadlineFor;
};

// The media-save set the state keeps: the ids of the messages whose save to the photo library runs now,
// so one message is saved once at a time.
[[nodiscard]] QSet<QString>& chatMediaSaves(AppState& state);

// The message's media was not withdrawn and its read-once deadline, if any, is still ahead.
[[nodiscard]] bool mediaStillAvailable(const MediaSaveServices& services, const ChatMessage& message, Timestamp now);

// A picture or video that is neither recalled, still sending nor failed.
[[nodiscard]] bool canSaveChatMedia(const ChatMessage& message);
// ".jpg" style: the extension of the message's ready copy (by its kind and type), ".jpg" or ".mp4" without one.
[[nodiscard]] QString mediaExportExtension(const ChatMessage& message);

// True when the file reached the library; false when it was not saved for a reason other than a failure
// (not allowed, withdrawn, a save of it already running, the session or lock changed meanwhile); a failure
// of the decryption, the copy or the library passes on. allowed: the caller's own test.
QCoro::Task<bool> saveChatMediaToGallery(AppState& state, ChatMessage message, std::function<bool()> allowed,
                                         MediaSaveServices services);

// The save, with the question first for a read-once message; shows its outcome itself.
QCoro::Task<void> saveChatMedia(QWidget* context, AppState& state, ChatMessage message, MediaSaveServices services);
// The sheet with the one "Save to Photos" entry; the save when it was chosen while nothing changed.
QCoro::Task<void> showChatMediaSaveMenu(QWidget* context, AppState& state, ChatMessage message, MediaSaveServices services);

} // namespace kavo
