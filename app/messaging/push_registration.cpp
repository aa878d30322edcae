// Push registration: the held-back, shared registration attempt, the provider registration with the
// server, the unregistration and the push switch.
#include "messaging/push_registration.h"

#include "base/clock.h"
#include "base/json.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "platform/notifications_channel.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "texts/app_language.h"
#include "texts/local_text.h"

#include <QVariantMap>

namespace kavo {
namespace {

// Obtains the device's push token and registers it with the server, or takes that registration
// back. An attempt runs from refreshPushRegistration, which shares and holds back calls, through
// runAttempt, which reads the permission, to registerPushToken, which tries the relay and then the
// provider. The push switch calls registerPushToken directly, so it neither observes the hold nor
// moves lastAttempt_. Object and session can both go away during a wait, so the code captures a
// life watch and often the session token beforehand and compares them before it goes on.
const QString kPlatform = QStringLiteral("unsupported");
const QString kPushPreference = QStringLiteral("push_notifications_enabled");

} // namespace

PushRegistration::PushRegistration(AppState& state, PushRegistrationServices services)
    : state_(state), services_(std::move(services))
{
}

PushRegistration::~PushRegistration() = default;

bool PushRegistration::primarySession() const
{
    // A session counts as primary when its token yields no linked-device claims. That alone does
    // not prove a sign-in, so the callers test signedIn() first.
    return !LinkedDeviceClaims::of(state_.session().token).has_value();
}

bool PushRegistration::tokenIs(const std::optional<QString>& token) const
{
    // Compares optionals, so two absent tokens are equal; unregisterPushToken therefore tests
    // separately for a missing token.
    return state_.session().token == token;
}

QCoro::Task<bool> PushRegistration::notificationPermissionStatus()
{
    try {
        QVariantMap noArguments;
        auto asking = services_.notifications->invoke(QStringLiteral("getNotificationPermissionStatus"), noArguments);
        const QVariant answer = co_await std::move(asking);
        // An answer of another type counts as not permitted, just like false.
        co_return answer.typeId() == QMetaType::Bool && answer.toBool();
    } catch (const MissingPluginError&) {
        // No native side (the desktop): notifications are not permitted.
    } catch (const PlatformChannelError&) {
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> PushRegistration::pushRegistrationToken()
{
    try {
        QVariantMap noArguments;
        auto asking = services_.notifications->invoke(QStringLiteral("getPushToken"), noArguments);
        const QVariant answer = co_await std::move(asking);
        if (answer.typeId() == QMetaType::QString && !answer.toString().isEmpty()) co_return answer.toString();
    } catch (const MissingPluginError&) {
        // No native side: no push token.
    } catch (const PlatformChannelError&) {
    }
    co_return std::nullopt;
}

QCoro::Task<bool> PushRegistration::refreshPushRegistration(bool force)
{
    // These refusals come before lastAttempt_ is touched, so a call with the switch off starts no
    // hold.
    if (!state_.signedIn() || !state_.onboarding().pushNotificationsEnabled || !primarySession()) co_return false;
    // A forced call also joins a running attempt. This test must precede the hold, because the
    // running attempt has already set lastAttempt_ and its other callers would get false at once.
    if (run_.isValid() && !run_.isDone()) {
        // The copy is joined because runAttempt resets run_ at its end.
        const SharedTask<bool> running = run_;
        co_return co_await running.join();
    }
    const Timestamp now = state_.clock().now();
    if (!force && lastAttempt_) {
        // A failed registration resets lastSuccess_, which selects the shorter hold. 200 s after
        // an attempt, a call is refused if lastSuccess_ is set (200,000,000 is below 300,000,000)
        // and runs if it is empty.
        const std::int64_t hold = lastSuccess_ ? retryAfterSuccessMicros : retryAfterFailureMicros;
        if (now.microsSince(*lastAttempt_) < hold) co_return false;
    }
    // Set before the attempt starts, so the hold counts from its start and also follows an attempt
    // that throws.
    lastAttempt_ = now;
    // The number lets an attempt clear run_ only while it is still the latest one.
    const std::uint64_t run = ++runNumber_;
    run_ = SharedTask<bool>(runAttempt(state_.session().token, run));
    const SharedTask<bool> running = run_;
    co_return co_await running.join();
}

QCoro::Task<bool> PushRegistration::runAttempt(std::optional<QString> token, std::uint64_t run)
{
    const auto watch = life_.watch();
    bool result = false;
    // An exception is kept until run_ is cleared, then rethrown to whoever joined the attempt.
    std::exception_ptr failure;
    try {
        auto asking = notificationPermissionStatus();
        const bool permitted = co_await std::move(asking);
        if (watch.alive()) {
            state_.onboarding().notificationPermissionGranted = permitted;
            // If the session changed during the permission wait, nothing is registered for the new
            // one and the result stays false.
            if (permitted && tokenIs(token)) {
                auto registering = registerPushToken();
                result = co_await std::move(registering);
                // The outcome is recorded only for the session it was obtained in. An exception
                // skips this, leaving lastSuccess_ as it was.
                if (watch.alive() && tokenIs(token)) {
                    if (result)
                        lastSuccess_ = state_.clock().now();
                    else
                        lastSuccess_.reset();
                    state_.notifyFeatureChange(StateSlice::notifications | StateSlice::onboarding);
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The watch is asked first, because runNumber_ must not be read once the object is gone.
    if (watch.alive() && runNumber_ == run) run_ = {};
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<bool> PushRegistration::registerPushToken()
{
    // Needs notificationPermissionGranted to be up to date, so both callers store the permission
    // answer before they call.
    if (!state_.signedIn() || !state_.onboarding().pushNotificationsEnabled
        || !state_.onboarding().notificationPermissionGranted || !primarySession())
        co_return false;
    const std::optional<QString> token = state_.session().token;
    const auto watch = life_.watch();
    bool relayed = false;
    if (services_.relay) {
        auto relaying = services_.relay->registerRelay(*token);
        relayed = co_await std::move(relaying);
    }
    // The relay wait may have outlived the session, and the provider step would then capture the
    // new session's token.
    if (!watch.alive() || state_.disposed() || !tokenIs(token)) co_return false;
    auto registering = registerProviderPushToken();
    const bool provider = co_await std::move(registering);
    if (!watch.alive() || !tokenIs(token)) co_return false;
    // One route is enough: with a successful relay and no provider push token the answer is still
    // true.
    co_return provider || relayed;
}

QCoro::Task<bool> PushRegistration::registerProviderPushToken()
{
    const std::optional<QString> token = state_.session().token;
    const auto watch = life_.watch();
    // The watch is captured by value and tested first, so state_ is not reached through a
    // destroyed object.
    const auto gone = [this, watch, token] { return !watch.alive() || state_.disposed() || !tokenIs(token); };
    std::exception_ptr failure;
    try {
        auto asking = pushRegistrationToken();
        const std::optional<QString> pushToken = co_await std::move(asking);
        // Without a push token there is nothing to post, so the sounds are not read either.
        if (gone() || !pushToken) co_return false;
        std::map<QString, QString> sounds;
        if (services_.soundPreferences) {
            auto reading = services_.soundPreferences();
            sounds = co_await std::move(reading);
        }
        if (gone()) co_return false;
        Json body = Json::object();
        body["platform"] = kPlatform;
        body["token"] = *pushToken;
        // A sound missing from the map is left out of the body rather than sent empty.
        for (const char* key : {"message_sound", "audio_sound", "video_sound"})
            if (const auto sound = sounds.find(QString::fromLatin1(key)); sound != sounds.end()) body[key] = sound->second;
        auto posting = services_.session->sessionApi(token).post(QStringLiteral("/push/register-token"), body);
        const Json reply = co_await std::move(posting);
        // The switch may have been turned off while the post was under way; the bridge is then not
        // configured and the answer is false.
        if (gone() || !state_.onboarding().pushNotificationsEnabled) co_return false;
        if (services_.incomingCalls && services_.incomingCalls->enabled()) {
            auto configuring = services_.incomingCalls->configure(state_.config().origin(),
                                                                  appLanguageName(state_.config().language()));
            co_await std::move(configuring);
        }
        // Only an explicit false counts as failure. A reply without the member, or with a value
        // that is not a boolean, gives true.
        const Json* delivery = jsonMember(reply, "delivery_configured");
        co_return !(delivery && delivery->is_boolean() && !delivery->get<bool>());
    } catch (...) {
        // A coroutine cannot await inside a catch handler, so the error is carried out of it for
        // clearSession below.
        failure = std::current_exception();
    }
    // An error from an earlier session must not clear the one that replaced it. Other errors end
    // here as a plain false.
    if (!gone() && services_.session->isSessionError(failure)) {
        auto clearing = services_.session->clearSession(state_.t().error(failure));
        co_await std::move(clearing);
    }
    co_return false;
}

QCoro::Task<bool> PushRegistration::unregisterPushToken()
{
    const std::optional<QString> token = state_.session().token;
    const auto watch = life_.watch();
    const auto gone = [this, watch, token] { return !watch.alive() || state_.disposed() || !tokenIs(token); };
    try {
        // Built from the token captured at the start and used for both posts below.
        const ApiClient client = services_.session->sessionApi(token);
        if (services_.relay) {
            // The relay is told even without a session token; the server steps further down need
            // one.
            auto relaying = services_.relay->unregisterRelay(token.has_value());
            co_await std::move(relaying);
        }
        std::optional<QString> bridgeToken;
        if (services_.incomingCalls) {
            // Read before clear(), so that the token is still at hand for the post that follows
            // it.
            auto asking = services_.incomingCalls->token();
            bridgeToken = co_await std::move(asking);
        }
        if (gone() || !token) co_return false;
        if (services_.incomingCalls) {
            auto clearing = services_.incomingCalls->clear();
            co_await std::move(clearing);
        }
        if (gone() || !state_.signedIn()) co_return false;
        // If this post throws, the provider token's post is skipped and the result is false.
        if (bridgeToken) {
            Json body = Json::object();
            body["platform"] = "ios_voip";
            body["token"] = *bridgeToken;
            auto posting = client.post(QStringLiteral("/push/unregister-token"), body);
            co_await std::move(posting);
        }
        auto asking = pushRegistrationToken();
        const std::optional<QString> pushToken = co_await std::move(asking);
        // The result is false without a provider push token, even when the bridge's token was just
        // unregistered.
        if (gone() || !pushToken) co_return false;
        Json body = Json::object();
        body["platform"] = kPlatform;
        body["token"] = *pushToken;
        auto posting = client.post(QStringLiteral("/push/unregister-token"), body);
        co_await std::move(posting);
        co_return true;
    } catch (const std::exception&) {
        // Unregistration never stands in the way of a sign-out.
    }
    co_return false;
}

QCoro::Task<void> PushRegistration::setPushNotificationsEnabled(bool enabled)
{
    const auto watch = life_.watch();
    if (enabled) {
        auto asking = notificationPermissionStatus();
        const bool permitted = co_await std::move(asking);
        if (!watch.alive()) co_return;
        state_.onboarding().notificationPermissionGranted = permitted;
        if (permitted) {
            // The switch and the permission must both be set before registerPushToken, which
            // refuses when either is off. The switch stays on if registration fails, so a later
            // refresh can try again.
            state_.onboarding().pushNotificationsEnabled = true;
            state_.requirePreferences().setBool(kPushPreference, true);
            auto registering = registerPushToken();
            const bool registered = co_await std::move(registering);
            if (!watch.alive()) co_return;
            // A sign-out during the wait leaves the status text alone, since no registration is
            // pending then.
            if (registered)
                state_.setStatusText(state_.t().call(QStringLiteral("pushEnabled")));
            else if (state_.signedIn())
                state_.setStatusText(state_.t().call(QStringLiteral("pushRegistrationPending")));
        } else {
            // Without permission the switch is turned back off and saved that way, even if it was
            // on before.
            state_.onboarding().pushNotificationsEnabled = false;
            state_.requirePreferences().setBool(kPushPreference, false);
            state_.setStatusText(state_.t().call(QStringLiteral("pushPermissionDenied")));
        }
    } else {
        // The result is not looked at: the switch goes off whether or not the server was reached.
        auto unregistering = unregisterPushToken();
        co_await std::move(unregistering);
        if (!watch.alive()) co_return;
        state_.onboarding().pushNotificationsEnabled = false;
        state_.requirePreferences().setBool(kPushPreference, false);
        state_.setStatusText(state_.t().call(QStringLiteral("pushDisabled")));
    }
    state_.notifyFeatureChange(StateSlice::notifications | StateSlice::onboarding | StateSlice::status);
}

} // namespace kavo
