// The life of a call: placing, accepting, answering, connecting, and every way a call ends.
#include "calls/call_controller.h"

#include "base/errors.h"
#include "base/json.h"
#include "calls/call_ice_recovery.h"
#include "calls/call_media.h"
#include "calls/call_negotiator.h"
#include "calls/call_network.h"
#include "calls/call_records.h"
#include "calls/call_signal_forms.h"
#include "calls/call_signal_sender.h"
#include "calls/call_signalling.h"
#include "calls/call_timers.h"
#include "calls/call_waits.h"
#include "platform/call_media_stack.h"

namespace kavo {

// What a step that waited compares afterwards: the controller alive and not disposed, the same context,
// a call active with the same id.
struct KavoCallController::Current {
    // Takes the snapshot that holds() compares against, so make it after the call has its id and
    // before the first wait. A call without an id never matches later, because an unset optional
    // differs from any text.
    explicit Current(const KavoCallController& controller)
        : alive(controller.life_.watch()), context(controller.network_->contextGeneration()),
          callId(controller.call_.idOrEmpty())
    {
    }

    LifeGuard::Watch alive;
    std::uint64_t context = 0;
    QString callId;

    [[nodiscard]] bool holds(const KavoCallController& controller) const
    {
        // The liveness check must stay first: once the controller is destroyed, the short-circuit
        // keeps its fields from being read.
        return alive.alive() && !controller.call_.disposed && controller.network_->contextGeneration() == context &&
               controller.isActive() && controller.call_.id == callId;
    }
};

namespace {

QString errorTextOf(std::exception_ptr error)
{
    // Rethrowing is the way to sort an exception_ptr by type; a KavoError gives its own
    // description, other standard exceptions their what().
    try {
        std::rethrow_exception(error);
    } catch (const KavoError& known) {
        return QString::fromStdString(known.describe());
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// The task is shared because it is used twice: for the timed wait and for the result. A request
// that failed within the limit rethrows its own error at the join; a late one gives TimeoutError.
QCoro::Task<Json> boundedGet(Clock& clock, SharedTask<Json> getting, std::chrono::milliseconds limit)
{
    const bool inTime = co_await endsWithin(clock, getting, limit);
    if (!inTime) throw TimeoutError("Call network request timed out");
    co_return co_await getting.join();
}

// An empty hook is reported by name at construction, rather than as a bad_function_call in the
// middle of a call.
template <typename T>
void require(const std::function<T>& hook, const char* name)
{
    if (!hook) throw ArgumentError(std::string("Call hook missing: ") + name);
}

} // namespace

// Checks the hooks first, then builds the parts in order of dependency. Each part takes references
// to parts made before it, so network_ comes first and signalling_, which needs six of the others,
// comes last. Moving a line up would dereference a null unique_ptr.
KavoCallController::KavoCallController(Clock& clock, CallMediaStack& stack, KavoCallHooks hooks,
                                       CallNetworkSettings network)
    : clock_(clock), stack_(stack), hooks_(std::move(hooks)), server_(clock)
{
    require(hooks_.getJson, "getJson");
    require(hooks_.postJson, "postJson");
    require(hooks_.encryptFor, "encryptFor");
    require(hooks_.decryptFrom, "decryptFrom");
    require(hooks_.resolvePeer, "resolvePeer");
    require(hooks_.recordCompletedCall, "recordCompletedCall");
    require(hooks_.recordMissedCall, "recordMissedCall");
    require(hooks_.callRecorded, "callRecorded");
    require(hooks_.noteKeyMismatch, "noteKeyMismatch");
    require(hooks_.mediaAllowed, "mediaAllowed");
    require(hooks_.groupVideoBusy, "groupVideoBusy");
    require(hooks_.defaultBurnAfterRead, "defaultBurnAfterRead");
    // getUserMedia is the one hook with a fallback. The lambda holds the stack by reference, so
    // the stack must outlive the controller's parts.
    if (!hooks_.getUserMedia)
        hooks_.getUserMedia = [&stack](Json constraints) { return stack.getUserMedia(std::move(constraints)); };

    CallNetworkHooks networkHooks;
    networkHooks.get = [getJson = hooks_.getJson, clock = &clock_](QString path, std::chrono::milliseconds limit) {
        return boundedGet(*clock, SharedTask<Json>(getJson(std::move(path))), limit);
    };
    networkHooks.disposed = [this] { return call_.disposed; };
    networkHooks.callActive = [this] { return isActive(); };
    // turn_ does not exist yet at this point. Capturing this and reading turn_ at call time makes
    // the early wiring work, provided the hook is not called before the constructor has made
    // turn_.
    networkHooks.suspendTurnRefresh = [this] { turn_->suspend(); };
    networkHooks.serverClockOffset = [this] { return server_.offset; };
    network_ = std::make_unique<CallNetwork>(clock_, std::move(network), std::move(networkHooks));
    sender_ = std::make_unique<CallSignalSender>(clock_, *network_, CallSignalHooks{hooks_.encryptFor, hooks_.postJson, hooks_.mediaAllowed},
                                                 call_, life_);
    media_ = std::make_unique<CallMedia>(clock_, stack_, *network_, CallMediaPolicy{hooks_.mediaAllowed, hooks_.getUserMedia},
                                         call_, negotiation_, static_cast<CallMediaOwner&>(*this));
    controls_ = std::make_unique<CallMediaControls>(*media_);
    turn_ = std::make_unique<CallTurnRefresher>(server_, *network_, *media_, negotiation_, call_, *sender_, hooks_.mediaAllowed,
                                                static_cast<CallTurnRefreshOwner&>(*this), life_);
    recovery_ = std::make_unique<CallIceRecovery>(clock_, *network_, *media_, negotiation_, *turn_, call_, *sender_,
                                                  static_cast<CallIceRecoveryOwner&>(*this), life_);
    negotiator_ = std::make_unique<CallNegotiator>(*network_, *media_, negotiation_, *turn_, call_, *sender_,
                                                   static_cast<CallNegotiatorOwner&>(*this), life_);
    timers_ = std::make_unique<CallTimers>(clock_, *media_, call_, *sender_, static_cast<CallLifeOwner&>(*this));
    records_ = std::make_unique<CallRecordKeeper>(
        server_, CallRecordHooks{hooks_.recordMissedCall, hooks_.callRecorded, hooks_.defaultBurnAfterRead});
    ringing_ = std::make_unique<CallRinging>(server_,
                                             CallRingingHooks{hooks_.groupVideoBusy, hooks_.defaultBurnAfterRead,
                                                              [this] { emit changed(); }},
                                             call_, negotiation_, *media_, *timers_, *sender_, *records_, life_);
    signalling_ = std::make_unique<CallSignalling>(
        server_, *network_,
        CallSignallingHooks{hooks_.getJson, hooks_.postJson, hooks_.decryptFrom, hooks_.resolvePeer, hooks_.noteKeyMismatch},
        call_, negotiation_, CallSignalTargets{*ringing_, *records_, *negotiator_, *turn_, *recovery_, *timers_},
        static_cast<CallLifeOwner&>(*this), life_);
}

KavoCallController::~KavoCallController()
{
    // Ending the life comes first, so a coroutine that resumes later finds its watch dead and
    // returns before touching members.
    life_.end();
    timers_->stopAll();
}


// True while the call's progress depends on a message from the peer. A connected call counts only
// during a negotiation, an ICE recovery or a TURN refresh, so one at rest gives false, and so does
// an incoming call that still rings.
bool KavoCallController::awaitingPeerSignal() const
{
    return call_.phase == KavoCallPhase::outgoingRinging || call_.phase == KavoCallPhase::connecting ||
           (call_.phase == KavoCallPhase::connected && (negotiation_.iceNegotiating || recovery_->running() || turn_->running()));
}

const std::optional<CallTurnLease>& KavoCallController::turnLease() const { return network_->turnLease(); }

void KavoCallController::notifyListeners()
{
    if (!call_.disposed) emit changed();
}

// Lets code that cannot await fail the call. Wrapping the message in a StateError gives it the
// form that describe() produces for errors thrown during setup.
void KavoCallController::failCall(const QString& message)
{
    fireAndForget(fail(QString::fromStdString(StateError(message.toStdString()).describe())), "call failure");
}

void KavoCallController::sendCandidate(Json fields)
{
    // The controller and the candidate are parameters, not captures: parameters are copied into
    // the coroutine frame, while captures would vanish with the temporary lambda at the first
    // suspension.
    [](KavoCallController* self, Json candidate) -> QCoro::Task<void> {
        try {
            auto sending = self->sender_->sendToPeer(QStringLiteral("candidate"), std::move(candidate));
            co_await std::move(sending);
        } catch (...) {
            // A lost candidate is made up by the others.
        }
    }(this, std::move(fields));
}

void KavoCallController::scheduleIceRecovery(bool immediate) { recovery_->schedule(immediate); }

void KavoCallController::clearIceRecovery() { recovery_->clear(); }

// Stops what belongs to the old negotiation and gives recovery a fresh budget. peerIceRefresh is
// left as it is; startOutgoing clears it for a new call.
void KavoCallController::resetNegotiation()
{
    turn_->forget();
    timers_->cancelConnection();
    clearIceRecovery();
    recovery_->stopRefill();
    recovery_->resetBudget();
    negotiation_.iceNegotiating = false;
    negotiation_.answering = false;
}

// Only the TURN refresh follows the policy here. A call in progress is not ended; new calls and
// answers check mediaAllowed themselves.
void KavoCallController::notifyCallPolicyChanged()
{
    if (!hooks_.mediaAllowed())
        turn_->suspend();
    else
        turn_->arm();
}

void KavoCallController::invalidateNetworkCache(bool contextChanged) { network_->invalidateNetworkCache(contextChanged); }

// Places a call in a fixed order: reset old media, send the invite, start the ring timer, prepare
// the connection, then create, apply and send the offer. It does nothing when disposed, when a
// call is active or when media is not allowed. After the waits it checks that the call is still
// the same one, since the user may have hung up or the context may have changed.
QCoro::Task<void> KavoCallController::startOutgoing(CallPeer peer, bool video)
{
    if (call_.disposed || isActive() || !hooks_.mediaAllowed()) co_return;
    // A finish() of the previous call may still be waiting; the new generation keeps it from
    // emitting its closing change during this call.
    ++call_.generation;
    call_.peer = std::move(peer);
    call_.id = newCallId(QStringLiteral("call"));
    call_.video = video;
    call_.outgoing = true;
    negotiation_.peerIceRefresh = false;
    call_.burnAfterRead = hooks_.defaultBurnAfterRead();
    sender_->forgetInvite();
    call_.connectedAt.reset();
    timers_->resetDuration();
    media_->setSwitches(CallMedia::Switches{false, video, true, true, false, false});
    call_.errorText.reset();
    call_.phase = KavoCallPhase::outgoingRinging;
    // Taken only now that the new id is set; a snapshot with the previous id would fail at the
    // first check.
    const Current call(*this);

    SharedTask<void> resetting(media_->resetMedia());
    // Fetched after this call's own reset has been started, then handed to the setup waits below.
    const CallOneShot reset = media_->mediaReset();
    emit changed();
    // co_await is not allowed inside a catch handler, so the error is stored and handled after the
    // block.
    std::exception_ptr failure;
    try {
        co_await resetting.join();
        if (!call.holds(*this)) co_return;
        network_->primeNetworkConfig();

        Json invite = Json::object();
        invite["ice_refresh_protocol"] = 1;
        invite["video"] = call_.video;
        // The field is left out when there is no default, so the peer can tell "not set" from a
        // value.
        if (call_.burnAfterRead) invite["burn_after_read"] = *call_.burnAfterRead;
        co_await awaitCallSetup(sender_->invite(std::move(invite)), reset);
        if (!call.holds(*this)) co_return;
        timers_->ring();

        auto preparing = media_->preparePeerConnection();
        co_await std::move(preparing);
        if (!call.holds(*this)) co_return;

        // The copy keeps the connection alive across the waits below, even if the media lets go of
        // it.
        const std::shared_ptr<CallPeerConnection> connection = media_->peerConnection();
        if (!connection) throw StateError("Call ended");
        const Json constraints{{"offerToReceiveAudio", true}, {"offerToReceiveVideo", call_.video}};
        const CallSessionDescription offer =
            co_await awaitCallSetup(SharedTask<CallSessionDescription>(connection->createOffer(constraints)), reset);
        if (!call.holds(*this)) co_return;
        // Applied locally before it is sent, so the peer does not get an offer that the local
        // connection refused.
        co_await awaitCallSetup(SharedTask<void>(connection->setLocalDescription(offer)), reset);
        if (!call.holds(*this)) co_return;
        Json fields = Json::object();
        fields["video"] = call_.video;
        fields["sdp"] = offer.sdp.toStdString();
        fields["sdp_type"] = offer.type.toStdString();
        co_await awaitCallSetup(SharedTask<void>(sender_->sendToPeer(QStringLiteral("offer"), std::move(fields))), reset);
    } catch (...) {
        failure = std::current_exception();
    }
    // An error from a call that has ended or been replaced is dropped; otherwise it would fail the
    // newer call.
    if (failure && call.holds(*this)) co_await fail(errorTextOf(failure));
}

// Answers the ringing call. answerSuspended_ is checked as well as the phase, because
// suspendPendingAnswer returns the phase to incomingRinging before its media reset is done, and an
// answer in that gap would collide with the reset.
QCoro::Task<void> KavoCallController::acceptIncoming()
{
    if (call_.disposed || answerSuspended_ || call_.phase != KavoCallPhase::incomingRinging || !call_.peer || !hooks_.mediaAllowed())
        co_return;
    const Current call(*this);
    const std::uint64_t mediaGeneration = media_->mediaGeneration();
    const CallOneShot reset = media_->mediaReset();
    // Current alone is not enough here: suspendPendingAnswer resets the media but keeps the call's
    // id. The media generation tells this answer from a later one to the same call.
    const auto holds = [this, call, mediaGeneration] {
        return call.holds(*this) && media_->mediaGeneration() == mediaGeneration;
    };

    timers_->stopRing();
    call_.phase = KavoCallPhase::connecting;
    timers_->startConnection();
    emit changed();
    std::exception_ptr failure;
    try {
        network_->primeNetworkConfig();
        Json accept = Json::object();
        accept["video"] = call_.video;
        accept["ice_refresh_protocol"] = 1;
        co_await awaitCallSetup(SharedTask<void>(sender_->sendToPeer(QStringLiteral("accept"), std::move(accept))), reset);
        if (!holds()) co_return;
        auto preparing = media_->preparePeerConnection();
        co_await std::move(preparing);
        if (!holds()) co_return;
        // The offer may not have arrived yet. Then there is nothing to answer here, and the call
        // stays in connecting with its connection timer started.
        if (media_->pendingOffer) co_await awaitCallSetup(SharedTask<void>(negotiator_->answerPendingOffer()), reset);
    } catch (...) {
        failure = std::current_exception();
    }
    // The phase test spares a call that has connected in the meantime: a late setup error no
    // longer fails it.
    if (failure && holds() && call_.phase == KavoCallPhase::connecting) co_await fail(errorTextOf(failure));
}

// Can be called repeatedly during one call. The first time it moves the call to connected and
// stamps connectedAt; later calls just arm the refill and the TURN refresh again, so the duration
// keeps counting from the first connection.
void KavoCallController::markConnected()
{
    if (call_.disposed || !isActive() || !media_->mediaReady()) return;
    recovery_->armRefill();
    if (call_.phase == KavoCallPhase::connected) {
        turn_->arm();
        return;
    }
    timers_->cancelConnection();
    timers_->stopRing();
    call_.phase = KavoCallPhase::connected;
    turn_->arm();
    call_.connectedAt = clock_.now();
    timers_->startDuration(*call_.connectedAt);
    emit changed();
}

QCoro::Task<void> KavoCallController::endCall(bool notifyPeer)
{
    // Without an active call there is no outcome to record, but finish still resets the media and
    // sets the phase to ended.
    if (!isActive()) {
        co_await finish(KavoCallPhase::ended, std::nullopt);
        co_return;
    }
    if (notifyPeer && call_.peer && call_.id) sender_->terminate(QStringLiteral("end"));
    // connectedAt decides first: a call that ever connected is completed. Otherwise an outgoing
    // call is canceled and an incoming one is missed, even if it was accepted and was still
    // connecting.
    const CallOutcome outcome = call_.connectedAt ? CallOutcome::completed
                                : call_.outgoing  ? CallOutcome::canceled
                                             : CallOutcome::missed;
    co_await finish(KavoCallPhase::ended, outcome);
}

QCoro::Task<void> KavoCallController::rejectIncoming()
{
    if (call_.phase != KavoCallPhase::incomingRinging) co_return;
    sender_->terminate(QStringLiteral("reject"));
    co_await finish(KavoCallPhase::ended, CallOutcome::declined);
}

QCoro::Task<void> KavoCallController::fail(QString text)
{
    // Set before finish, whose first change signal already shows the failed phase and should find
    // the text in place.
    call_.errorText = std::move(text);
    sender_->terminate(QStringLiteral("end"));
    co_await finish(KavoCallPhase::failed, CallOutcome::failed);
}

// The common end of a call: endCall, rejectIncoming and fail all lead here. State changes come
// before the first wait, so listeners see the final phase at once; the media reset and the record
// follow. A second change is emitted at the end, unless the controller was disposed or the
// generation moved on.
QCoro::Task<void> KavoCallController::finish(KavoCallPhase phase, std::optional<CallOutcome> outcome)
{
    const LifeGuard::Watch alive = life_.watch();
    // For example, if this end takes generation 8 and a new call raises it to 9 during the media
    // reset, the closing signal is skipped, but the finished call is still recorded.
    const std::uint64_t generation = ++call_.generation;
    network_->invalidateNetworkCache(false);
    // Taken before any wait, because a call started during the media reset overwrites call_.
    const std::optional<CallRecord> record = records_->takeFinished(call_, outcome);
    timers_->stopRing();
    timers_->stopDuration();
    clearIceRecovery();
    call_.phase = phase;

    SharedTask<void> resetting(media_->resetMedia());
    if (!call_.disposed) emit changed();
    co_await resetting.join();
    if (!alive.alive()) co_return;
    if (record) {
        std::exception_ptr failure;
        try {
            co_await hooks_.recordCompletedCall(*record);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive.alive()) co_return;
        if (failure) {
            // Listeners are told before the rethrow, so a failed record does not cost them the
            // closing change; the caller still gets the error.
            if (!call_.disposed && call_.generation == generation) emit changed();
            std::rethrow_exception(failure);
        }
    }
    if (!call_.disposed && call_.generation == generation) emit changed();
}

// Three cases by id: the call ringing now is rejected, one already answered is left alone, and any
// other id is passed to ringing_ as declined ahead.
QCoro::Task<void> KavoCallController::declineIncoming(QString id)
{
    if (call_.id == id && call_.phase == KavoCallPhase::incomingRinging) {
        co_await rejectIncoming();
        co_return;
    }
    if (call_.id == id && isActive()) co_return;
    ringing_->declineAhead(id);
}

QCoro::Task<void> KavoCallController::dismissIncoming(QString id)
{
    if (call_.id == id && isActive()) {
        const LifeGuard::Watch alive = life_.watch();
        // Ends without a message to the peer. The outcome follows the rule in endCall, so a call
        // that never connected counts as missed.
        co_await endCall(false);
        if (alive.alive()) records_->rememberFinished(id);
        co_return;
    }
    ringing_->dismissAhead(id);
}

// Takes back an answer that has not connected yet and lets the call ring again for what is left of
// its time. With a deadline 45 seconds after the start and a suspension at 30, it rings for 15
// more; with the deadline reached or absent, the call ends.
QCoro::Task<void> KavoCallController::suspendPendingAnswer()
{
    if (answerSuspended_ || call_.outgoing || call_.phase != KavoCallPhase::connecting || call_.connectedAt) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const std::optional<QString> id = call_.id;
    const std::optional<Timestamp> deadline = timers_->ringDeadline();
    // Blocks acceptIncoming and a second suspension until the media reset is over.
    answerSuspended_ = true;
    call_.phase = KavoCallPhase::incomingRinging;
    std::exception_ptr failure;
    try {
        // Turning the tracks off takes effect at once, so microphone and camera fall silent
        // without waiting for the reset.
        if (const auto& stream = media_->localStream())
            for (const auto& track : stream->tracks())
                if (track) track->setEnabled(false);
        auto resetting = media_->resetMedia(true);
        co_await std::move(resetting);
        if (!alive.alive()) co_return;
        if (call_.id == id && call_.phase == KavoCallPhase::incomingRinging) {
            if (deadline && clock_.now() < *deadline) {
                // The next acceptIncoming answers pendingOffer, so the offer already received is
                // made pending again, together with its candidates.
                media_->pendingOffer = media_->receivedOffer;
                media_->remoteCandidates().restorePending();
                timers_->ring(deadline);
                emit changed();
            } else {
                auto ending = endCall();
                co_await std::move(ending);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive()) co_return;
    // Cleared on failure too, before the rethrow; otherwise the call could no longer be answered.
    answerSuspended_ = false;
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> KavoCallController::syncSignals() { return signalling_->sync(); }

// Returns an ended or failed call to idle and forgets its details. An active call is left
// untouched. The new generation also silences a finish() that is still waiting.
void KavoCallController::resetEndedCall()
{
    if (call_.disposed || isActive()) return;
    ++call_.generation;
    call_.phase = KavoCallPhase::idle;
    call_.peer.reset();
    call_.id.reset();
    call_.errorText.reset();
    call_.burnAfterRead.reset();
    call_.connectedAt.reset();
    call_.video = false;
    call_.outgoing = false;
    timers_->resetDuration();
    emit changed();
}

// Runs once; repeated calls return at the flag. The flag is set before anything else, so waiting
// steps fail their checks and no further change is emitted from here on. It sends the peer no
// message and records no call.
void KavoCallController::dispose()
{
    if (call_.disposed) return;
    call_.disposed = true;
    ++call_.generation;
    network_->invalidateNetworkCache(true);
    timers_->stopRing();
    timers_->stopDuration();
    timers_->cancelConnection();
    clearIceRecovery();
    recovery_->stopRefill();
    fireAndForget(
        [](CallMedia* media, LifeGuard::Watch alive) -> QCoro::Task<void> {
            try {
                auto resetting = media->resetMedia();
                co_await std::move(resetting);
                // The controller may be gone after the wait, and media with it, so the watch is
                // tested before the pointer is used again. Renderers are released only after the
                // reset has finished.
                if (alive.alive() && media->renderersReady()) {
                    auto disposing = media->disposeRenderers();
                    co_await std::move(disposing);
                }
            } catch (...) {
                // Release never fails the disposal.
            }
        }(media_.get(), life_.watch()),
        "call media release");
}

} // namespace kavo
