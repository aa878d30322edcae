// The one-to-one call engine: at most one call at a time, from placing or ringing through accepting,
// answering and connecting to every way a call ends, with its sealed signals through the server and the
// record it leaves. A change notifier for the call screens; everything runs on the interface thread.
// Its parts, each of one concern and talking back through its owner interface: the media half, the
// media controls, the offer and answer exchange, the TURN refresh, the ICE recovery, the timers and the
// signal sending.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "calls/call_bounded_ids.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_ice_recovery_owner.h"
#include "calls/call_ice_servers.h"
#include "calls/call_media_controls.h"
#include "calls/call_media_owner.h"
#include "calls/call_negotiator_owner.h"
#include "calls/call_network_config.h"
#include "calls/call_one_shot.h"
#include "calls/call_record.h"
#include "calls/call_signal_reading.h"
#include "calls/call_state.h"
#include "calls/call_timers.h"
#include "calls/call_timers_owner.h"
#include "calls/call_turn_refresh_owner.h"
#include "calls/call_turn_refresher.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class CallIceRecovery;
class CallMedia;
class CallMediaStack;
class CallMediaStream;
class CallNegotiator;
class CallNetwork;
class CallSignalSender;
class CallTurnLease;

// Everything the engine reaches outside itself. All are required except getUserMedia, which defaults to
// the media stack's capture.
struct KavoCallHooks {
    std::function<QCoro::Task<Json>(QString path)> getJson;
    std::function<QCoro::Task<Json>(QString path, Json body)> postJson;
    std::function<QCoro::Task<QString>(QString plaintext, QString publicKey)> encryptFor;
    std::function<QCoro::Task<QString>(QString ciphertext, QString publicKey)> decryptFrom;
    std::function<QCoro::Task<std::optional<CallPeer>>(QString userId)> resolvePeer;
    std::function<QCoro::Task<void>(CallRecord record)> recordCompletedCall;
    std::function<QCoro::Task<void>(CallRecord record)> recordMissedCall;
    // Whether a record of the call is stored: a call finished before a restart is finished still.
    std::function<QCoro::Task<bool>(QString callId)> callRecorded;
    std::function<void(QString senderId, QString pinnedKey, QString presentedKey)> noteKeyMismatch;
    // Unlocked, in the foreground, no group video call holding the devices.
    std::function<bool()> mediaAllowed;
    std::function<bool()> groupVideoBusy;
    std::function<bool()> defaultBurnAfterRead;
    std::function<QCoro::Task<std::shared_ptr<CallMediaStream>>(Json constraints)> getUserMedia;
};

class KavoCallController final : public QObject,
                                 private CallMediaOwner,
                                 private CallTurnRefreshOwner,
                                 private CallIceRecoveryOwner,
                                 private CallNegotiatorOwner,
                                 private CallTimersOwner {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds ringTimeout{45};
    static constexpr std::chrono::seconds connectionTimeout{30};
    static constexpr std::chrono::seconds signalStepLimit{4};
    static constexpr std::size_t finishedIdsKept = 128;
    static constexpr std::size_t dismissedIdsKept = 128;
    static constexpr std::size_t declinedIdsKept = 64;
    static constexpr std::chrono::seconds iceRecoveryLimit{12};
    static constexpr std::chrono::seconds iceRestartDelay{2};
    static constexpr std::chrono::seconds iceRestartRefill{30};
    static constexpr int iceRestartsPerBudget = 2;
    static constexpr std::chrono::seconds stateReadBound{1};
    static constexpr int turnRefreshFailuresAllowed = CallTurnRefresher::failuresAllowed;
    static constexpr std::size_t finishedRefreshIdsKept = CallIceNegotiation::finishedRefreshIdsKept;

    // Fails with an ArgumentError when a required hook is missing.
    KavoCallController(Clock& clock, CallMediaStack& stack, KavoCallHooks hooks, CallNetworkSettings network = {});
    ~KavoCallController() override;

    // The call state the screens read.
    [[nodiscard]] KavoCallPhase phase() const { return call_.phase; }
    [[nodiscard]] bool isActive() const { return call_.active(); }
    [[nodiscard]] const std::optional<CallPeer>& peer() const { return call_.peer; }
    [[nodiscard]] const std::optional<QString>& currentCallId() const { return call_.id; }
    [[nodiscard]] bool video() const { return call_.video; }
    [[nodiscard]] bool outgoing() const { return call_.outgoing; }
    [[nodiscard]] std::optional<bool> burnAfterRead() const { return call_.burnAfterRead; }
    [[nodiscard]] std::optional<Timestamp> connectedAt() const { return call_.connectedAt; }
    [[nodiscard]] std::chrono::microseconds duration() const { return timers_->duration(); }
    [[nodiscard]] const std::optional<QString>& errorText() const { return call_.errorText; }
    [[nodiscard]] std::optional<Timestamp> ringDeadline() const { return timers_->ringDeadline(); }
    // The user's switches and the video renderers of the call.
    [[nodiscard]] CallMediaControls& mediaControls() const { return *controls_; }
    // Signals are polled fast while this holds: during negotiation, ICE recovery and a TURN refresh.
    [[nodiscard]] bool awaitingPeerSignal() const;
    // The TURN lease in force for the running call.
    [[nodiscard]] const std::optional<CallTurnLease>& turnLease() const;
    [[nodiscard]] bool isDisposed() const { return call_.disposed; }
    // Server time minus local time, from the last poll.
    [[nodiscard]] std::chrono::microseconds serverClockOffset() const { return serverClockOffset_; }

    QCoro::Task<void> startOutgoing(CallPeer peer, bool video);
    QCoro::Task<void> acceptIncoming();
    QCoro::Task<void> rejectIncoming();
    QCoro::Task<void> declineIncoming(QString callId);
    QCoro::Task<void> dismissIncoming(QString callId);
    QCoro::Task<void> endCall(bool notifyPeer = true);
    QCoro::Task<void> suspendPendingAnswer();
    void resetEndedCall();
    void dispose();
    // One signalling poll with its acknowledgement.
    QCoro::Task<void> syncSignals();
    void invalidateNetworkCache(bool contextChanged = true);
    void notifyCallPolicyChanged();


Q_SIGNALS:
    void changed();

private:
    struct Current;
    friend struct Current;

    // The owner interfaces of the media half, the TURN refresh, the ICE recovery, the negotiation and the
    // timers.
    [[nodiscard]] bool disposed() const override { return call_.disposed; }
    [[nodiscard]] bool callActive() const override { return call_.active(); }
    [[nodiscard]] QString callId() const override { return call_.idOrEmpty(); }
    [[nodiscard]] bool videoCall() const override { return call_.video; }
    [[nodiscard]] bool wasConnected() const override { return call_.wasConnected(); }
    [[nodiscard]] bool mediaAllowed() const override;
    QCoro::Task<std::shared_ptr<CallMediaStream>> getUserMedia(Json constraints) override;
    void markConnected() override;
    void failCall(const QString& message) override;
    void sendCandidate(Json fields) override;
    [[nodiscard]] std::optional<QString> localIceRefreshId() const override { return negotiation_.localRefreshId; }
    [[nodiscard]] int localIceRefreshSeq() const override { return negotiation_.localRefreshSeq; }
    void scheduleIceRecovery(bool immediate) override;
    void clearIceRecovery() override;
    void resetNegotiation() override;
    void notifyListeners() override;
    [[nodiscard]] Timestamp serverNow() const override;

    // The life of a call (call_controller.cpp).
    [[nodiscard]] Current current() const;
    QCoro::Task<void> fail(QString errorText);
    QCoro::Task<void> finish(KavoCallPhase phase, std::optional<CallOutcome> outcome);
    void ringTimedOut() override;
    void connectionTimedOut() override;
    void rememberFinishedCall(const QString& callId);

    // The signals (call_signals.cpp).
    QCoro::Task<void> sendSignal(QString type, Json payload, std::function<bool()> stillCurrent = {}) override;
    void notifyTermination(const QString& type);
    QCoro::Task<void> runSync();

    // The received signals (call_received_signals.cpp).
    QCoro::Task<void> processSignal(CallDeliveredSignal signal, std::uint64_t context, CallOneShot contextChanged, QSet<QString> ended);
    QCoro::Task<void> receiveInvite(Json inner, CallPeer peer, QString callId, QString createdAt,
                                    std::uint64_t callGeneration, QSet<QString> ended);
    void startRinging(const Json& inner, CallPeer peer, const QString& callId, std::optional<Timestamp> serverDeadline);
    void receiveAccept(const Json& inner);

    // The records (call_records.cpp).
    QCoro::Task<void> recordMissedInvite(CallPeer peer, QString callId, Json inner, QString createdAt,
                                         CallOutcome outcome = CallOutcome::missed);

    Clock& clock_;
    CallMediaStack& stack_;
    KavoCallHooks hooks_;
    CallIceNegotiation negotiation_;
    // These go after the network and the media, which they refer to but never touch when they go.
    std::unique_ptr<CallTurnRefresher> turn_;
    std::unique_ptr<CallIceRecovery> recovery_;
    std::unique_ptr<CallNegotiator> negotiator_;
    std::unique_ptr<CallTimers> timers_;
    std::unique_ptr<CallSignalSender> sender_;
    std::unique_ptr<CallNetwork> network_;
    std::unique_ptr<CallMedia> media_;
    std::unique_ptr<CallMediaControls> controls_;

    CallState call_;

    SharedTask<void> inviteSend_;
    bool answerSuspended_ = false;
    CallBoundedIds finishedCallIds_{finishedIdsKept};
    CallBoundedIds dismissedCallIds_{dismissedIdsKept};
    CallBoundedIds declinedCallIds_{declinedIdsKept};

    bool syncRunning_ = false;
    bool syncAgain_ = false;
    std::chrono::microseconds serverClockOffset_{0};

    LifeGuard life_;
};

} // namespace kavo
