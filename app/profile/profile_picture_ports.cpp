// The ports hand the session code what it asks for and nothing of the picture code's insides.
#include "profile/profile_picture_ports.h"

#include "platform/folders.h"
#include "profile/avatar_presets.h"
#include "profile/profile_background_media.h"
#include "profile/profile_image_bytes.h"
#include "profile/profile_media.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"

namespace kavo {
namespace {

// Holds the pools by reference, so they must outlive this object, however long the session code
// keeps the shared pointer to it.
class ProfilePictures final : public ProfilePicturePort {
public:
    explicit ProfilePictures(WorkerPools& workers) : workers_(workers) {}
    QCoro::Task<QString> prepareAvatarImageBase64(QString file) override
    {
        // The kavo:: prefix reaches the free function; without it the name would find this method
        // itself. Its task is passed on as it is, with no coroutine of its own.
        return kavo::prepareAvatarImageBase64(workers_, std::move(file));
    }
    QCoro::Task<QByteArray> presetAvatarBytes(int preset) override
    {
        // The bytes are fetched synchronously on the calling thread; the task only fits the port's
        // signature.
        co_return kavo::presetAvatarBytes(preset);
    }

private:
    WorkerPools& workers_;
};

} // namespace

std::shared_ptr<ProfilePicturePort> profilePictures(WorkerPools& workers)
{
    return std::make_shared<ProfilePictures>(workers);
}

QCoro::Task<QString> StoredChatBackgrounds::persist(QString pickedFile, QString peerId)
{
    // The documents folder is looked up at the call, so the running task keeps the path it started
    // with.
    return persistChatBackground(workers_, std::move(pickedFile), std::move(peerId), documents());
}

void StoredChatBackgrounds::remove(const QString& path)
{
    deleteChatBackgroundFile(path, documents());
}

QString StoredChatBackgrounds::documents() const
{
    return folders_.documents();
}

namespace {

void clearProfilePictures()
{
    profileImageBytes().clear();
    clearUserAvatarPictures();
}

} // namespace

void registerProfilePictureCaches(AppState& state, const QObject* context)
{
    state.clearableCaches().add(QStringLiteral("avatar pictures"), [] { clearProfilePictures(); });
    // Both slices also change on unlocking and on signing in, so the state is checked here and the
    // caches are emptied only when it ends up locked or signed out.
    state.whenChanged(StateSlice::lock | StateSlice::session, context, [&state] {
        if (state.locked() || !state.signedIn()) clearProfilePictures();
    });
}

} // namespace kavo
