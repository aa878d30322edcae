// The one-to-one call engine: at most one call at a time, from placing or ringing through accepting,
// answering and connecting to every way a call ends, with its sealed signals through the server and the
// record it leaves. A change notifier for the call screens; everything runs on the interface thread.
// It holds the life of a call (placing, accepting, connecting, every way a call ends); its parts, each of
// one concern over the shared state records and talking back through its owner interface: the signalling,
// the ringing of invitations, the records, the media half, the media controls, the offer and answer
// exchange, the TURN refresh, the ICE recovery, the timers and the signal sending.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_ice_recovery_owner.h"
#include "calls/call_ice_servers.h"
#include "calls/call_media_controls.h"
#include "calls/call_media_owner.h"
#include "calls/call_negotiator_owner.h"
#include "calls/call_network_config.h"
#include "calls/call_record.h"
#include "calls/call_record_keeper.h"
#include "calls/call_ringing.h"
#include "calls/call_server_clock.h"
#include "calls/call_life_owner.h"
#include "calls/call_state.h"
#include "calls/call_timers.h"
#include "calls/call_turn_refresh_owner.h"
#include "calls/call_turn_refresher.h"

#include <QObject>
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
class CallSignalling;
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
                                 private CallLifeOwner {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds ringTimeout{45};
    static constexpr std::chrono::seconds connectionTimeout{30};
    static constexpr std::chrono::seconds signalStepLimit{4};
    static constexpr std::size_t finishedIdsKept = CallRecordKeeper::finishedIdsKept;
    static constexpr std::size_t dismissedIdsKept = CallRinging::dismissedIdsKept;
    static constexpr std::size_t declinedIdsKept = CallRinging::declinedIdsKept;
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
    [[nodiscard]] std::chrono::microseconds serverClockOffset() const { return server_.offset; }

    QCoro::Task<void> startOutgoing(CallPeer peer, bool video);
    QCoro::Task<void> acceptIncoming();
    QCoro::Task<void> rejectIncoming();
    QCoro::Task<void> declineIncoming(QString callId);
    QCoro::Task<void> dismissIncoming(QString callId) override;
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

    // The owner interfaces of the parts.
    void markConnected() override;
    void failCall(const QString& message) override;
    void sendCandidate(Json fields) override;
    void scheduleIceRecovery(bool immediate) override;
    void clearIceRecovery() override;
    void resetNegotiation() override;
    void notifyListeners() override;
    QCoro::Task<void> fail(QString errorText) override;
    QCoro::Task<void> finish(KavoCallPhase phase, std::optional<CallOutcome> outcome) override;

    Clock& clock_;
    CallMediaStack& stack_;
    KavoCallHooks hooks_;
    CallIceNegotiation negotiation_;
    CallServerClock server_;
    // These go after the network and the media, which they refer to but never touch when they go.
    std::unique_ptr<CallRecordKeeper> records_;
    std::unique_ptr<CallRinging> ringing_;
    std::unique_ptr<CallSignalling> signalling_;
    std::unique_ptr<CallTurnRefresher> turn_;
    std::unique_ptr<CallIceRecovery> recovery_;
    std::unique_ptr<CallNegotiator> negotiator_;
    std::unique_ptr<CallTimers> timers_;
    std::unique_ptr<CallSignalSender> sender_;
    std::unique_ptr<CallNetwork> network_;
    std::unique_ptr<CallMedia> media_;
    std::unique_ptr<CallMediaControls> controls_;

    CallState call_;

    bool answerSuspended_ = false;

    LifeGuard life_;
};

} // namespace kavo
