// Profile changes applied only from confirming replies of the same session.
#include "session/profile_settings.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "base/json.h"
#include "model/profile_fields.h"
#include "model/user_account.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "texts/local_text.h"

#include <algorithm>
#include <functional>

namespace kavo {

namespace {

// Sends each profile change under the session captured at its start and adopts the account from
// the server's reply. Name, signature and details share saveConfirmed(), while the two avatar
// setters check their own echo; all five use post() and applyAccount(). Notification choices take
// a separate path guarded by a busy flag in the profile slice. A wait may outlast the session or
// this object, so the code checks both again before it touches the state. Account JSON is passed
// on by reference into the reply, which must therefore stay alive in the calling coroutine.
const Json& userMember(const Json& reply, const char* failure)
{
    const Json* user = jsonMember(reply, "user");
    if (!user || !user->is_object()) throw FormatError(failure);
    return *user;
}

// Compares JSON values, type included: the string "true" does not match the boolean true, and a
// missing member does not match at all.
bool memberIs(const Json& object, const char* key, const Json& expected)
{
    const Json* value = jsonMember(object, key);
    return value && *value == expected;
}

} // namespace

// The session a change was started for, copied so that it survives the waits. same() compares
// token and user id; the username serves only the echo check in saveConfirmed().
struct ProfileSettings::Capture {
    QString token;
    QString userId;
    QString username;
};

ProfileSettings::ProfileSettings(AppState& state, SessionLifecycle& session, std::shared_ptr<ProfilePicturePort> pictures,
                                 std::function<void(const UserAccount&)> noteOwnServerKey)
    : state_(state), session_(session), pictures_(std::move(pictures)), noteOwnServerKey_(std::move(noteOwnServerKey))
{
}

ProfileSettings::~ProfileSettings() = default;

std::optional<ProfileSettings::Capture> ProfileSettings::capture() const
{
    const SessionSlice& session = state_.session();
    if (!session.token || !session.user) return std::nullopt;
    return Capture{*session.token, session.user->id, session.user->username};
}

// The watch and disposal are tested first, because after a wait the state may no longer be usable.
// A new sign-in of the same user has changed sessions too if its token differs.
bool ProfileSettings::same(const Capture& capture, const LifeGuard::Watch& watch) const
{
    if (!watch.alive() || state_.disposed()) return false;
    const SessionSlice& session = state_.session();
    return session.token == capture.token && session.user && session.user->id == capture.userId;
}

QCoro::Task<std::optional<Json>> ProfileSettings::post(Capture capture, QString path, Json body)
{
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    Json reply;
    try {
        const ApiClient api = session_.sessionApi(capture.token);
        reply = co_await api.post(path, body);
    } catch (...) {
        // The exception is kept for later because co_await is not allowed inside a catch handler,
        // and because the session check below must come first.
        failure = std::current_exception();
    }
    // This comes before the failure is looked at, so an error of a request whose session has gone
    // is dropped and the caller sees none, just as for a late reply.
    if (!same(capture, watch)) co_return std::nullopt;
    if (failure) co_await session_.rethrowAfterSessionClear(failure, capture.token);
    co_return std::optional<Json>(std::move(reply));
}

QCoro::Task<void> ProfileSettings::applyAccount(Capture capture, Json userJson)
{
    UserAccount account = UserAccount::fromJson(userJson);
    // The choices are read now, not when the request began, so a notification save that finished
    // during the post is not undone by the account in this reply.
    account.notificationPreferences =
        state_.session().user ? state_.session().user->notificationPreferences : NotificationPreferences{};
    if (noteOwnServerKey_) noteOwnServerKey_(account);
    // The callback above runs outside code that may end the session, so the session is compared
    // once more before the account is stored.
    if (!same(capture, life_.watch())) co_return;
    state_.session().user = account;
    co_await session_.cacheUser();
}

// What one kind of change demands of its reply. saveConfirmed() holds it by reference across
// waits, so it must outlive the coroutine; the callers keep theirs in static storage, with checks
// that capture nothing.
struct ProfileSettings::Confirmation {
    const char* flag;        // the reply member that must be true
    const char* unconfirmed; // the FormatError of a reply that does not confirm
    bool sameUsername;       // the echo must keep the username too
    std::function<bool(const Json& userJson, const UserAccount& account)> echoValid;
};

QCoro::Task<bool> ProfileSettings::saveConfirmed(Capture capture, Json body, const Confirmation& confirmation)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<Json> reply = co_await post(capture, QStringLiteral("/users/profile"), body);
    if (!reply) co_return false;
    const Json& userJson = userMember(*reply, confirmation.unconfirmed);
    const UserAccount account = UserAccount::fromJson(userJson);
    // All conditions must hold before anything is stored: an account with the right id but without
    // the flag set to true is refused, and so is a flagged reply for another user. The caller's
    // echo check runs last, on a reply already known to be for this user.
    if (account.id != capture.userId || (confirmation.sameUsername && account.username != capture.username)
        || !memberIs(*reply, confirmation.flag, true) || !confirmation.echoValid(userJson, account))
        throw FormatError(confirmation.unconfirmed);
    co_await applyAccount(capture, userJson);
    // applyAccount() returns without a sign when the session changed, and it also waits for the
    // cache, so this check decides between true and false.
    if (!same(capture, watch)) co_return false;
    state_.setStatus(QString(), StateSlice::session);
    co_return true;
}

QCoro::Task<bool> ProfileSettings::setProfileDisplayName(QString name)
{
    // Checks run in a fixed order: the name, then the session, then the lock. A bad name therefore
    // gives the 400 error even when the app is locked or nobody is signed in.
    const QString trimmed = name.trimmed();
    if (!validIdentityName(trimmed)) throw ApiException("display_name is invalid", 400);
    const std::optional<Capture> captured = capture();
    if (!captured) throw ApiException("Invalid token", 401);
    // A local refusal: the shape of a server session error would end the session.
    if (!state_.lock().unlocked) throw StateError("App is locked");

    Json body = Json::object();
    body["display_name"] = trimmed.toStdString();
    static const Confirmation confirmation{"display_name_updated", "Profile update was not confirmed", true,
                                           [](const Json&, const UserAccount& account) {
                                               // The echoed name need not equal the one sent, it
                                               // must only be valid. An account without a display
                                               // name is judged as an empty one.
                                               return validIdentityName(account.displayName.value_or(QString()));
                                           }};
    QCoro::Task<bool> saving = saveConfirmed(*captured, std::move(body), confirmation);
    co_return co_await std::move(saving);
}

QCoro::Task<bool> ProfileSettings::setProfileSignature(QString signature)
{
    const QString trimmed = signature.trimmed();
    if (!validProfileSignature(trimmed)) throw FormatError("Invalid signature");
    const std::optional<Capture> captured = capture();
    // Unlike the name and the details, a missing session or a locked app is answered with false
    // here, not with an exception.
    if (!captured || !state_.lock().unlocked) co_return false;

    Json body = Json::object();
    body["profile_signature"] = trimmed.toStdString();
    // The echo is not compared with what was sent, only held to the rule.
    static const Confirmation confirmation{"profile_signature_updated", "Signature update was not confirmed", false,
                                           [](const Json& userJson, const UserAccount&) {
                                               const Json* echoed = jsonMember(userJson, "profile_signature");
                                               const std::optional<QString> text = echoed ? jsonString(*echoed) : std::nullopt;
                                               return text && validProfileSignature(*text);
                                           }};
    QCoro::Task<bool> saving = saveConfirmed(*captured, std::move(body), confirmation);
    co_return co_await std::move(saving);
}

QCoro::Task<bool> ProfileSettings::savePersonalDetails(PersonalDetails details)
{
    if (!details.isValid()) throw FormatError("Invalid personal details");
    const std::optional<Capture> captured = capture();
    if (!captured) throw ApiException("Invalid token", 401);
    // As for the name: a locked app is refused here, not with the shape of a server session error.
    if (!state_.lock().unlocked) throw StateError("App is locked");

    Json body = Json::object();
    body["personal_details"] = details.toJson();
    static const Confirmation confirmation{"personal_details_updated", "Profile update was not confirmed", true,
                                           [](const Json& userJson, const UserAccount& account) {
                                               const Json* echoed = jsonMember(userJson, "personal_details");
                                               // Both views are needed: the raw member shows that
                                               // the server echoed an object at all, and the parsed
                                               // account shows that its content is valid.
                                               return echoed && echoed->is_object() && account.personalDetails.isValid();
                                           }};
    QCoro::Task<bool> saving = saveConfirmed(*captured, std::move(body), confirmation);
    co_return co_await std::move(saving);
}

QCoro::Task<void> ProfileSettings::setProfileAvatarImage(QString file)
{
    const std::optional<Capture> captured = capture();
    if (!captured) co_return;
    const LifeGuard::Watch watch = life_.watch();
    if (!pictures_) throw StateError("Profile pictures are not available");
    const QString image = co_await pictures_->prepareAvatarImageBase64(file);
    // post() compares the session only after its request, so this check is what keeps a picture
    // prepared for a former session from being sent.
    if (!same(*captured, watch)) co_return;

    Json body = Json::object();
    body["avatar_image"] = image.toStdString();
    const std::optional<Json> reply = co_await post(*captured, QStringLiteral("/users/profile"), body);
    if (!reply) co_return;
    const Json& userJson = userMember(*reply, "Avatar was not saved");
    // No flag is asked for here: the echo itself confirms the change, so the picture text must
    // come back exactly as sent, with the same user id.
    if (!memberIs(userJson, "id", captured->userId.toStdString()) || !memberIs(userJson, "avatar_image", image.toStdString()))
        throw FormatError("Avatar was not saved");
    co_await applyAccount(*captured, userJson);
    if (!same(*captured, watch)) co_return;
    state_.setStatus(state_.t().call(QStringLiteral("avatarUpdated")), StateSlice::session);
}

QCoro::Task<void> ProfileSettings::setProfileAvatarPreset(int preset)
{
    const std::optional<Capture> captured = capture();
    if (!captured) co_return;
    const LifeGuard::Watch watch = life_.watch();
    // Out-of-range numbers are moved to the nearest end, so -2 becomes 0 and 9 becomes 7. The
    // clamped number is the one sent and the one expected back.
    const int number = std::clamp(preset, 0, 7);
    // Taps are not serialised: only the latest call's reply is adopted, so a slow earlier reply cannot
    // bring back a preset the server no longer has.
    const std::uint64_t call = ++presetCalls_;
    if (!pictures_) throw StateError("Profile pictures are not available");
    const QByteArray bytes = co_await pictures_->presetAvatarBytes(number);
    if (!same(*captured, watch)) co_return;
    const std::string image = bytes.toBase64().toStdString();

    Json body = Json::object();
    body["avatar_preset"] = number;
    body["avatar_image"] = image;
    const std::optional<Json> reply = co_await post(*captured, QStringLiteral("/users/profile"), body);
    // An overtaken call still posts, but its reply is neither checked nor applied: if calls 5 and
    // 6 overlap, the reply to 5 finds the counter at 6 and stops here. A failed request has
    // already thrown from post() by then.
    if (!reply || call != presetCalls_) co_return;
    const Json& userJson = userMember(*reply, "Avatar was not saved");
    if (!memberIs(userJson, "id", captured->userId.toStdString()) || !memberIs(userJson, "avatar_preset", number)
        || !memberIs(userJson, "avatar_image", image))
        throw FormatError("Avatar was not saved");
    co_await applyAccount(*captured, userJson);
    if (!same(*captured, watch)) co_return;
    state_.setStatus(QString(), StateSlice::session);
}

QCoro::Task<void> ProfileSettings::setNotificationPreferences(NotificationPreferences preferences)
{
    ProfileSlice& profile = state_.profile();
    const std::optional<QString> token = state_.session().token;
    // The busy test and the raising of the flag have no wait between them, so a second call cannot
    // slip in before the flag is up.
    if (profile.notificationPrefsBusy || !token || !state_.session().user) co_return;
    const LifeGuard::Watch watch = life_.watch();
    profile.notificationPrefsBusy = true;
    ++profile.notificationPrefsRevision;
    state_.notifyFeatureChange(StateSlice::profile);

    std::exception_ptr failure;
    try {
        const ApiClient api = session_.sessionApi(token);
        const Json reply = co_await api.post(QStringLiteral("/users/notification-preferences"), preferences.toJson());
        const Json* confirmed = jsonMember(reply, "notification_preferences");
        // An incomplete echo is refused before it is parsed, so the stored choices are replaced as
        // a whole or not at all.
        if (!confirmed || !NotificationPreferences::isComplete(*confirmed))
            throw FormatError("Invalid notification preferences response");
        // After a session change the reply is ignored, but the code below still runs and clears
        // the busy flag.
        if (watch.alive() && !state_.disposed() && state_.session().token == token && state_.session().user) {
            state_.session().user->notificationPreferences = NotificationPreferences::fromJson(*confirmed);
            co_await session_.cacheUser();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing after this may run once the object is gone, as it uses members and the profile
    // slice. A failure is dropped in that case.
    if (!watch.alive()) co_return;
    // Reached after success and failure alike, since the catch keeps the error; a flag left up
    // would block later saves. The revision rises twice per save, for example from 4 to 5 at the
    // start and to 6 here.
    profile.notificationPrefsBusy = false;
    ++profile.notificationPrefsRevision;
    state_.notifyFeatureChange(StateSlice::profile | StateSlice::session);
    if (!failure) co_return;
    // The session-error path is for the session that sent the request. After a token change the
    // error is thrown as it is, whereas post() would drop it.
    if (state_.session().token == token) co_await session_.rethrowAfterSessionClear(failure, token);
    std::rethrow_exception(failure);
}

} // namespace kavo
