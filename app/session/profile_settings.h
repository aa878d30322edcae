// The signed-in user's public profile: display name, avatar picture or preset, notification choices.
// Each change goes to the server and is applied only when the reply confirms it for the same session.
#pragma once

#include "base/life_guard.h"
#include "model/notification_preferences.h"
#include "model/personal_details.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>

namespace kavo {

class AppState;
class SessionLifecycle;
struct UserAccount;

// The profile picture code: prepares picked pictures and holds the built-in avatars.
class ProfilePicturePort {
public:
    virtual ~ProfilePicturePort() = default;
    // The base64 avatar prepared from a picked file; its failures reach the caller as they are.
    virtual QCoro::Task<QString> prepareAvatarImageBase64(QString file) = 0;
    // The picture bytes of a built-in avatar, 0..7.
    virtual QCoro::Task<QByteArray> presetAvatarBytes(int preset) = 0;
};

class ProfileSettings final {
public:
    // `noteOwnServerKey` is told of every account a confirmed reply brings (the key checks); may be empty.
    ProfileSettings(AppState& state, SessionLifecycle& session, std::shared_ptr<ProfilePicturePort> pictures,
                    std::function<void(const UserAccount&)> noteOwnServerKey = {});
    ~ProfileSettings();
    ProfileSettings(const ProfileSettings&) = delete;
    ProfileSettings& operator=(const ProfileSettings&) = delete;

    // True when confirmed and applied; false when the session changed meanwhile. ApiException "display_name
    // is invalid" (400) for a bad name, "Invalid token" (401) without an unlocked session; FormatError
    // "Profile update was not confirmed" for a reply that does not confirm the change.
    QCoro::Task<bool> setProfileDisplayName(QString name);
    // The trimmed signature; true when confirmed and applied; false without a signed-in user, while locked,
    // or when the session changed meanwhile. FormatError "Invalid signature" for a text the rule refuses,
    // "Signature update was not confirmed" for a reply that does not confirm it.
    QCoro::Task<bool> setProfileSignature(QString signature);
    // True when confirmed and applied; false when the session changed meanwhile. FormatError "Invalid
    // personal details" before sending, ApiException "Invalid token" (401) without a session, StateError
    // "App is locked", FormatError "Profile update was not confirmed" for an unconfirming reply.
    QCoro::Task<bool> savePersonalDetails(PersonalDetails details);
    // Nothing without a signed-in user; FormatError "Avatar was not saved" for an unconfirmed reply.
    QCoro::Task<void> setProfileAvatarImage(QString file);
    // The preset is kept within 0..7; the server gets its picture as the avatar picture too. Of calls that
    // overlap, only the latest one's reply is adopted.
    QCoro::Task<void> setProfileAvatarPreset(int preset);
    // One save at a time: a call while one runs, or without a session, does nothing. FormatError
    // "Invalid notification preferences response" for an incomplete reply.
    QCoro::Task<void> setNotificationPreferences(NotificationPreferences preferences);

private:
    struct Capture;
    [[nodiscard]] std::optional<Capture> capture() const;
    [[nodiscard]] bool same(const Capture& capture, const LifeGuard::Watch& watch) const;
    // The reply of a profile POST, or none when the session changed meanwhile; a failure for the same
    // session goes through the session-error path and reaches the caller.
    QCoro::Task<std::optional<Json>> post(Capture capture, QString path, Json body);
    struct Confirmation;
    // Posts one field group and adopts the echoed account when the reply confirms it (the flag set, the
    // same user id, the change's own check); false when the session changed meanwhile. The one road of
    // the name, the signature and the details.
    QCoro::Task<bool> saveConfirmed(Capture capture, Json body, const Confirmation& confirmation);
    // Applies a confirmed account: the reply's account with the current notification choices.
    QCoro::Task<void> applyAccount(Capture capture, Json userJson);

    AppState& state_;
    SessionLifecycle& session_;
    std::shared_ptr<ProfilePicturePort> pictures_;
    std::function<void(const UserAccount&)> noteOwnServerKey_;
    std::uint64_t presetCalls_ = 0;
    LifeGuard life_;
};

} // namespace kavo
