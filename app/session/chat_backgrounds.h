// The chat background of each conversation, kept per account: the map from conversation id to the picture
// file, its preference, and the hand-over of the map older versions kept for everybody.
#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace kavo {

class AppState;

// The profile code's background pictures.
class ChatBackgroundFiles {
public:
    virtual ~ChatBackgroundFiles() = default;
    // Prepares and stores a picked picture for the conversation; a fresh file every call. Failures propagate.
    virtual QCoro::Task<QString> persist(QString pickedFile, QString peerId) = 0;
    // Deletes a stored background; nothing for a blank path or a missing file.
    virtual void remove(const QString& path) = 0;
};

// The preference key of an account's map: "chatBackgrounds.account." and the SHA-256 hex of its id.
[[nodiscard]] QString chatBackgroundPreferenceKey(const QString& accountId);

// Loads the account's map into the state (called whenever an account is bound, after its read-once
// choice): entries whose file is gone are dropped and the map is stored again; a value that is not a
// JSON object is removed. The account that owns the older shared values takes over the older map.
void loadChatBackgroundPaths(AppState& state, const QString& accountId);
// Forgets the map in memory (the end of a session); nothing stored changes.
void clearChatBackgroundPaths(AppState& state);
// Stores the bound account's map, or removes its preference when the map is empty.
void persistChatBackgroundPaths(AppState& state);

[[nodiscard]] std::optional<QString> chatBackgroundPathFor(const AppState& state, const QString& peerId);
// Makes a picked picture the conversation's background and deletes the one it replaces. StateError
// without a bound account; a picture that cannot be prepared changes nothing.
QCoro::Task<void> setChatBackgroundFor(AppState& state, ChatBackgroundFiles& files, QString peerId, QString pickedFile);
// Back to the default background; the picture file is deleted.
void resetChatBackgroundFor(AppState& state, ChatBackgroundFiles& files, const QString& peerId);

} // namespace kavo
