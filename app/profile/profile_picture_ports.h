// The profile picture code behind the session's ports: the avatar preparation and the preset pictures for
// the profile settings, the stored chat backgrounds for the background map.
#pragma once

#include "platform/folders.h"
#include "session/chat_backgrounds.h"
#include "session/profile_settings.h"

#include <memory>

namespace kavo {

class AppState;

[[nodiscard]] std::shared_ptr<ProfilePicturePort> profilePictures();

// Backgrounds under the documents folder's "profile_media".
class StoredChatBackgrounds final : public ChatBackgroundFiles {
public:
    // The folders' documents folder, looked up at each use.
    explicit StoredChatBackgrounds(StandardFolders folders) : folders_(std::move(folders)) {}
    QCoro::Task<QString> persist(QString pickedFile, QString peerId) override;
    // StateError when an existing background cannot be deleted.
    void remove(const QString& path) override;

private:
    [[nodiscard]] QString documents() const;

    StandardFolders folders_;
};

// Registers the avatar byte cache and the decoded avatar pictures with the state's caches emptied under
// memory pressure, and empties them whenever the app locks or the session ends (while context lives).
void registerProfilePictureCaches(AppState& state, const QObject* context);

} // namespace kavo
