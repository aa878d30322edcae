// Push registration of a primary session: the push switch, the platform's notification permission and
// push token, the registration with the server (with the chosen sounds) held back after recent attempts,
// and the unregistration on request and at sign-out.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "base/timestamp.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class NotificationsChannel;
class SessionLifecycle;

// The system incoming-call bridge as push registration uses it; this build has none.
class IncomingCallBridgePort {
public:
    virtual ~IncomingCallBridgePort() = default;
    [[nodiscard]] virtual bool enabled() const = 0;
    // The bridge's own push token, or none.
    virtual QCoro::Task<std::optional<QString>> token() = 0;
    // Forgets the pending call and asks the bridge to clear.
    virtual QCoro::Task<void> clear() = 0;
    virtual QCoro::Task<void> configure(QString origin, QString languageName) = 0;
};

// The platform's push relay; this build has none.
class PushRelayPort {
public:
    virtual ~PushRelayPort() = default;
    virtual QCoro::Task<bool> registerRelay(QString sessionToken) = 0;
    virtual QCoro::Task<void> unregisterRelay(bool hasSessionToken) = 0;
};

struct PushRegistrationServices {
    // The session's clients and its clear after session errors; must outlive the service.
    SessionLifecycle* session = nullptr;
    // Asked for the permission ("getNotificationPermissionStatus") and the push token ("getPushToken").
    std::shared_ptr<NotificationsChannel> notifications;
    std::shared_ptr<IncomingCallBridgePort> incomingCalls;
    std::shared_ptr<PushRelayPort> relay;
    // "message_sound", "audio_sound", "video_sound" with a file name or "default"; empty without a sounds
    // channel.
    std::function<QCoro::Task<std::map<QString, QString>>()> soundPreferences;
};

class PushRegistration final {
public:
    static constexpr std::int64_t retryAfterFailureMicros = 15'000'000;
    static constexpr std::int64_t retryAfterSuccessMicros = 300'000'000;

    PushRegistration(AppState& state, PushRegistrationServices services);
    ~PushRegistration();
    PushRegistration(const PushRegistration&) = delete;
    PushRegistration& operator=(const PushRegistration&) = delete;

    // Whether a registration ran and succeeded. Callers during an attempt share it; unless forced, an
    // attempt within 15 s of a failed one or 300 s of a successful one answers false at once.
    QCoro::Task<bool> refreshPushRegistration(bool force = false);
    // Whether the unregistration ran; never fails.
    QCoro::Task<bool> unregisterPushToken();
    // The push switch of the settings: on asks for permission first, off unregisters.
    QCoro::Task<void> setPushNotificationsEnabled(bool enabled);

    [[nodiscard]] const std::optional<Timestamp>& lastAttempt() const { return lastAttempt_; }
    [[nodiscard]] const std::optional<Timestamp>& lastSuccess() const { return lastSuccess_; }

private:
    QCoro::Task<bool> runAttempt(std::optional<QString> token, std::uint64_t run);
    QCoro::Task<bool> registerPushToken();
    QCoro::Task<bool> registerProviderPushToken();
    QCoro::Task<std::optional<QString>> pushRegistrationToken();
    QCoro::Task<bool> notificationPermissionStatus();
    [[nodiscard]] bool primarySession() const;
    [[nodiscard]] bool tokenIs(const std::optional<QString>& token) const;

    AppState& state_;
    PushRegistrationServices services_;
    SharedTask<bool> run_;
    std::uint64_t runNumber_ = 0;
    std::optional<Timestamp> lastAttempt_;
    std::optional<Timestamp> lastSuccess_;
    LifeGuard life_;
};

} // namespace kavo
