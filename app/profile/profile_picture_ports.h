// The profile picture code behind the session's ports: the avatar preparation and the preset pictures for
// the profile settings, the stored chat backgrounds for the background map.
#pragma once

#include "platform/folders.h"
#include "session/chat_backgrounds.h"
#include "session/profile_settings.h"

#include <memory>

namespace kavo {

class AppState;
class WorkerPools;

// Prepares avatars on the media queue of the program whose pools it is given.
[[nodiscard]] std::shared_ptr<ProfilePicturePort> profilePictures(WorkerPools& workers);

// Backgrounds under the documents folder's "profile_media".
class StoredChatBackgrounds final : public ChatBackgroundFiles {
public:
    // The folders' documents folder, looked up at each use; a picked picture is stored on the media queue of
    // the program whose pools it is given.
    StoredChatBackgrounds(StandardFolders folders, WorkerPools& workers) : folders_(std::move(folders)), workers_(workers) {}
    QCoro::Task<QString> persist(QString pickedFile, QString peerId) override;
    // StateError when an existing background cannot be deleted.
    void remove(const QString& path) override;

private:
    [[nodiscard]] QString documents() const;

    StandardFolders folders_;
    WorkerPools& workers_;
};

// Registers the avatar byte cache and the decoded avatar pictures with the state's caches emptied under
// memory pressure, and empties them whenever the app locks or the session ends (while context lives).
void registerProfilePictureCaches(AppState& state, const QObject* context);

} // namespace kavo
