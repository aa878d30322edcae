// The app's side of one-to-one calls: the one call engine of the app state, made on first read with its
// hooks bound to the session, the crypto service, the contacts and the records; placing and accepting
// calls for the screens; when signals are polled; and keeping the lock, the session, group video and
// offline transcription in step with the call.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "calls/call_channel.h"
#include "calls/call_ice_servers.h"
#include "calls/call_records.h"
#include "calls/system_incoming_calls.h"
#include "model/contact.h"
#include "model/user_account.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class ApiClient;
class AppState;
class CallMediaStack;
class KavoCallController;
struct CallPeer;

// What placing a call fails with when the host offers no media stack (a build without one).
inline constexpr char kCallsUnavailable[] = "Calls are not available in this build";

struct CallIntegrationServices {
    using StillCurrent = std::function<bool()>;
    // The media stack the engine runs on; none: no calls.
    std::function<CallMediaStack*()> mediaStack;
    // The session's server client for a token, made for one request.
    std::function<ApiClient(std::optional<QString> token)> sessionApi;
    std::function<QCoro::Task<QString>(QString plaintext, QString publicKey)> encryptFor;
    std::function<QCoro::Task<QString>(QString ciphertext, QString publicKey)> decryptFrom;
    // The contact with its pinned key once the directory confirmed it (SafetyKeyChangedException, ApiException).
    std::function<QCoro::Task<Contact>(Contact contact)> contactWithFreshPublicKey;
    // Reloads the contacts from the server now.
    std::function<QCoro::Task<void>()> refreshContactsForced;
    // The key pinned for the user in the local store, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString userId)> pinnedKey;
    std::function<QCoro::Task<void>(QString userId, QString pinnedKey, QString presentedKey, StillCurrent current)>
        noteContactKeyChange;
    // Binds the local store to the account again, so the ending call's record lands in it.
    std::function<QCoro::Task<void>(UserAccount user)> bindLocalAccount;
    CallRecordStore records;
    // Group video; none: never busy and no boundary to keep.
    std::function<bool()> groupVideoBusy;
    std::function<void()> syncGroupVideoBoundary;
    // Cancels a running offline transcription (a one-to-one call is active).
    std::function<void()> clearTranscriptsWhileLoading;
    // The app state's sync timers, which re-evaluate the call signal timer; none: only that one.
    std::function<void()> reevaluateSyncTimers;
    CallNetworkSettings network;
    // The call-screen-awake channel the call screens keep the display awake through; none: missing.
    CallChannelSend screenAwake;
};

class CallIntegration final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds callSignalInterval{500};

    // A child of the state, which finds it with of().
    CallIntegration(AppState& state, Clock& clock, CallIntegrationServices services);
    ~CallIntegration() override;

    [[nodiscard]] static CallIntegration* of(const AppState& state);

    // The engine, made on first read; none without a media stack or once disposed.
    [[nodiscard]] KavoCallController* calls();
    [[nodiscard]] KavoCallController* existingCalls() const { return calls_.get(); }

    // Places a call: nothing unless unlocked, in front and no call is active. Fails with
    // CallMediaPermissionDenied and the key check's failures; the engine handles its own.
    // StateError kCallsUnavailable when the host offers no media stack.
    QCoro::Task<void> startCall(Contact contact, bool video);
    // Accepts the ringing call; nothing once it no longer rings.
    QCoro::Task<void> acceptIncomingCall();
    // This system grants media access without asking and needs no Bluetooth access.
    [[nodiscard]] bool requestCallMediaAccess(bool) const { return true; }
    void requestCallBluetoothAccess() const {}
    // Whether the ringing call may ring: push notifications on and the user's call preference of its kind.
    [[nodiscard]] bool shouldAlertIncomingCall() const;

    [[nodiscard]] bool callActive() const;
    [[nodiscard]] bool callSignalingActive() const { return callActive(); }
    // Arms the 500 ms call signal timer while a call is active in a started session, else cancels it.
    void updateCallSignalTimer();
    [[nodiscard]] bool callSignalTimerArmed() const { return signalTimer_.isActive(); }
    // One poll and syncSystemCalls; never on a linked computer; never fails.
    QCoro::Task<void> syncCallSignalsSafely();
    // One poll; failures are passed on.
    QCoro::Task<void> syncSignals();
    // Group video, offline transcription and the sync timers follow the call.
    void syncSystemCalls();

    // The session's end: the bridge forgets, the store is bound to the account for an active call's
    // record, and the call ends without telling the peer. Never fails.
    QCoro::Task<void> endCallForSessionClear();
    [[nodiscard]] SystemIncomingCalls& systemCalls() { return systemCalls_; }
    [[nodiscard]] CallChannelSend screenAwakeChannel() const;
    [[nodiscard]] AppState& state() const { return state_; }
    [[nodiscard]] Clock& clock() const { return clock_; }
    void dispose();

    // Whether the running call shows in the minimised window; a change is told with callChanged.
    [[nodiscard]] bool callFloating() const { return callFloating_; }
    void setCallFloating(bool floating);
    // Where the minimised window was last dropped in this program; none: its first place.
    [[nodiscard]] std::optional<QPointF>& minimizedWindowPosition() { return minimizedWindowPosition_; }

signals:
    // The engine or the floating flag changed (also once when the engine is made).
    void callChanged();

private:
    void makeCalls();
    void signalTick();
    void stateChanged();
    [[nodiscard]] bool unlockedInFront() const;
    [[nodiscard]] bool mediaAllowed() const;
    QCoro::Task<std::optional<CallPeer>> resolveCallPeer(QString userId);
    void noteCallKeyMismatch(QString senderId, QString pinnedKey, QString presentedKey);

    AppState& state_;
    Clock& clock_;
    CallIntegrationServices services_;
    std::unique_ptr<KavoCallController> calls_;
    SystemIncomingCalls systemCalls_;
    ClockTimer signalTimer_;
    bool disposed_ = false;
    bool callFloating_ = false;
    std::uint64_t seenLockGeneration_ = 0;
    bool wasUnlocked_ = false;
    QString seenOrigin_;
    std::optional<QPointF> minimizedWindowPosition_;
    LifeGuard life_;
};

} // namespace kavo
