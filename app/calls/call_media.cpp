// Preparing, watching and releasing the call's peer connection and local media.
#include "calls/call_media.h"

#include "base/bounded_wait.h"
#include "base/clock.h"
#include "base/errors.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_media_owner.h"
#include "calls/call_media_release.h"
#include "calls/call_network.h"
#include "calls/call_state.h"

namespace kavo {

// Prepares a call's peer connection, renderers and local stream step by step, passes the
// connection's events to the owner, and releases it all again. Each preparation takes a snapshot
// of the call, the network context and the media generation, and compares it with the present
// state after its waits. A reset raises the generation and fires a one-shot, so a running
// preparation stops waiting and throws, while detached coroutines release what arrives late. The
// mute, speaker, camera and torch switches use the same generation to drop results that belong to
// an earlier stream.
struct CallMedia::Check {
    QString callId;
    std::uint64_t contextGeneration = 0;
    std::uint64_t mediaGeneration = 0;
    LifeGuard::Watch alive;
};

namespace {

// awaitAcceptable looks again after each 50 ms step, so 1500 ms allows at most 30 delays.
constexpr auto acceptableStep = std::chrono::milliseconds(50);
constexpr auto acceptableLimit = std::chrono::milliseconds(1500);

// Thrown rather than returned, so that nested preparation steps unwind without handing on a
// half-made result.
[[noreturn]] void callEnded()
{
    throw StateError("Call ended");
}

// A connection whose preparation stopped waiting for it is released as soon as it exists.
QCoro::Task<void> releaseWhenCreated(Clock& clock, SharedTask<std::shared_ptr<CallPeerConnection>> creating)
{
    // The result is kept outside the try block because C++ forbids co_await in a catch handler,
    // and so that a failed release is not taken for a failed creation.
    std::shared_ptr<CallPeerConnection> connection;
    try {
        connection = co_await creating.join();
    } catch (...) {
        // A creation that failed late leaves nothing to release.
    }
    if (connection) co_await releaseCallConnection(clock, connection);
}

// Covers the whole of takeConnection, so it also waits out a configuration load that is still
// running when the preparation gives up.
QCoro::Task<void> releaseWhenTaken(Clock& clock, SharedTask<CallPreparedConnection> taking)
{
    std::shared_ptr<CallPeerConnection> connection;
    try {
        const CallPreparedConnection prepared = co_await taking.join();
        connection = prepared.connection;
    } catch (...) {
        // Nothing was made.
    }
    if (connection) co_await releaseCallConnection(clock, connection);
}

// Without this, a capture granted after the call was reset would keep the microphone or camera
// open with nobody holding the stream.
QCoro::Task<void> releaseWhenCaptured(Clock& clock, SharedTask<std::shared_ptr<CallMediaStream>> capturing)
{
    std::shared_ptr<CallMediaStream> stream;
    try {
        stream = co_await capturing.join();
    } catch (...) {
        // A refused capture holds no device.
    }
    if (stream) co_await releaseCallStream(clock, stream);
}

// The video sizes and the frame rate are "ideal" values, which in media constraints are wishes and
// not demands: a camera that cannot do 1280 by 720 at 24 frames still opens with what it has.
Json callCaptureConstraints(bool video)
{
    Json constraints{{"audio", {{"echoCancellation", true}, {"noiseSuppression", true}, {"autoGainControl", true}}}};
    if (video)
        constraints["video"] = {{"facingMode", "user"},
                                {"width", {{"ideal", 1280}}},
                                {"height", {{"ideal", 720}}},
                                {"frameRate", {{"ideal", 24}}}};
    else
        constraints["video"] = false;
    return constraints;
}

// "max-bundle" puts audio and video on one transport, so one set of candidates serves both.
Json callConnectionConfiguration(const CallNetworkConfig& config)
{
    return Json{{"iceServers", config.iceServers}, {"sdpSemantics", "unified-plan"}, {"bundlePolicy", "max-bundle"}};
}

} // namespace

// The renderers are only created here; ensureRenderers initialises them later. The referenced
// objects are not owned and must outlive this one.
CallMedia::CallMedia(Clock& clock, CallMediaStack& stack, CallNetwork& network, CallMediaPolicy policy, const CallState& call,
                     const CallIceNegotiation& negotiation, CallMediaOwner& owner)
    : clock_(clock), stack_(stack), network_(network), policy_(std::move(policy)), call_(call), negotiation_(negotiation),
      owner_(owner), localRenderer_(stack.createRenderer()),
      remoteRenderer_(stack.createRenderer()), audioSession_(stack)
{
}

// Ends the life that suspended coroutines watch, so they stop before touching members. It starts
// no release itself: that is the work of resetMedia and disposeRenderers.
CallMedia::~CallMedia()
{
    life_.end();
}

// Must be taken before the first wait of an operation; a snapshot taken later would accept a call
// that replaced the first one meanwhile.
CallMedia::Check CallMedia::currentCheck() const
{
    return Check{call_.idOrEmpty(), network_.contextGeneration(), mediaGeneration_, life_.watch()};
}

bool CallMedia::isCurrent(const Check& check) const
{
    // The life test has to stand first: && stops there, before a member of a destroyed object is
    // read. The call id alone would not do, since a reset within the same call changes only the
    // media generation.
    return check.alive.alive() && !call_.disposed && network_.contextGeneration() == check.contextGeneration &&
           call_.active() && call_.idOrEmpty() == check.callId && mediaGeneration_ == check.mediaGeneration;
}

QCoro::Task<CallPreparedConnection> CallMedia::createPreparedConnection(CallNetworkConfig config)
{
    // A local reference, because this object may be gone after the waits below; from the first
    // wait on, the coroutine uses no member.
    Clock& clock = clock_;
    SharedTask<std::shared_ptr<CallPeerConnection>> creating(
        stack_.createPeerConnection(callConnectionConfiguration(config), Json::object()));
    const bool inTime = co_await endsWithin(clock, creating, creationBound);
    if (!inTime) {
        // The creation cannot be called back, so it runs on, and its connection is released when
        // it comes.
        fireAndForget(releaseWhenCreated(clock, creating), "late call connection release");
        throw TimeoutError("Call network initialization timed out");
    }
    // Ending in time includes failing in time; join then rethrows the creation's own error.
    const std::shared_ptr<CallPeerConnection> connection = co_await creating.join();
    // Checked after the creation because that may use up the credentials' remaining time. A
    // validUntil equal to the present moment already counts as expired.
    if (config.validUntil <= clock.now()) {
        co_await releaseCallConnection(clock, connection);
        throw StateError("Call network credentials expired");
    }
    CallPreparedConnection prepared{connection, std::move(config), std::make_shared<std::vector<CallIceCandidate>>(), {}};
    // Gathering may yield candidates before the call has adopted the connection, so they are
    // buffered up to maxQueued and later ones are dropped. The lambda shares the buffer instead of
    // referring to the local struct, which is moved out on return.
    prepared.provisionalHandler = QObject::connect(
        connection.get(), &CallPeerConnection::iceCandidate, connection.get(),
        [buffer = prepared.bufferedCandidates](const CallIceCandidate& candidate) {
            if (buffer->size() < CallRemoteCandidates::maxQueued) buffer->push_back(candidate);
        });
    co_return prepared;
}

QCoro::Task<CallPreparedConnection> CallMedia::takeConnection(Check check)
{
    if (!isCurrent(check)) callEnded();
    CallNetwork& network = network_;
    auto loading = network.loadNetworkConfig();
    CallNetworkConfig config = co_await std::move(loading);
    // Loading suspends, so the call may have ended or the network context changed; a connection
    // must not be built from that outdated configuration.
    if (!isCurrent(check)) callEnded();
    auto creating = createPreparedConnection(std::move(config));
    co_return co_await std::move(creating);
}

QCoro::Task<void> CallMedia::ensureRenderers()
{
    if (call_.disposed) throw StateError("Call controller disposed");
    if (renderersReady_) co_return;
    // A running initialisation is shared by its callers. One that is done while renderersReady_ is
    // still false has failed or was overtaken, so a new attempt starts.
    if (!renderersInit_.isValid() || renderersInit_.isDone()) renderersInit_ = SharedTask<void>(initializeRenderers());
    // The local copy keeps the task reachable if the member is replaced during the wait.
    const SharedTask<void> init = renderersInit_;
    co_await init.join();
}

QCoro::Task<void> CallMedia::initializeRenderers()
{
    const LifeGuard::Watch alive = life_.watch();
    // Shared copies keep both renderers alive through the waits even if this object goes, so they
    // can still be disposed below.
    const auto local = localRenderer_;
    const auto remote = remoteRenderer_;
    auto first = local->initialize();
    co_await std::move(first);
    auto second = remote->initialize();
    co_await std::move(second);
    // The owner went away during initialisation: both renderers are disposed here and the
    // exception keeps callers from using them.
    if (!alive.alive() || call_.disposed) {
        auto disposeLocal = local->dispose();
        co_await std::move(disposeLocal);
        auto disposeRemote = remote->dispose();
        co_await std::move(disposeRemote);
        throw StateError("Call controller disposed");
    }
    renderersReady_ = true;
}

QCoro::Task<void> CallMedia::disposeRenderers()
{
    // The disposal is never started twice: the task stays in the member, and later callers wait
    // for the same one.
    if (!renderersDispose_.isValid()) {
        // Cleared before the first wait, so that a resetMedia running meanwhile no longer calls
        // show on the renderers.
        renderersReady_ = false;
        std::vector<QCoro::Task<void>> steps;
        steps.push_back(callReleaseStep(clock_, localRenderer_->dispose()));
        steps.push_back(callReleaseStep(clock_, remoteRenderer_->dispose()));
        renderersDispose_ = SharedTask<void>(whenAll(std::move(steps)));
    }
    const SharedTask<void> disposal = renderersDispose_;
    co_await disposal.join();
}

// Needs peerConnection_ to be this connection already: candidateGathered compares the two and
// would otherwise drop the whole buffer.
void CallMedia::installHandlers(const Check& check, CallPreparedConnection& prepared)
{
    CallPeerConnection* connection = prepared.connection.get();
    QObject::disconnect(prepared.provisionalHandler);
    connect(connection, &CallPeerConnection::iceCandidate, this,
            [this, check, connection](const CallIceCandidate& candidate) { candidateGathered(check, connection, candidate); });
    // The final handler is connected first and the buffer replayed after it, without a wait in
    // between, so the candidates keep their order and none is handled twice.
    const auto buffered = std::move(*prepared.bufferedCandidates);
    prepared.bufferedCandidates->clear();
    for (const auto& candidate : buffered) candidateGathered(check, connection, candidate);
    connect(connection, &CallPeerConnection::track, this,
            [this, check, connection](const std::shared_ptr<CallMediaTrack>&,
                                      const std::vector<std::shared_ptr<CallMediaStream>>& streams) {
                // A late event of a replaced connection is ignored, as is a track that comes
                // without a stream, since the renderer shows streams.
                if (!isCurrent(check) || peerConnection_.get() != connection || streams.empty()) return;
                remoteRenderer_->show(streams.front());
                owner_.notifyListeners();
            });
    connect(connection, &CallPeerConnection::connectionStateChanged, this,
            [this, check, connection](const QString& state) { connectionStateChanged(check, connection, state); });
    connect(connection, &CallPeerConnection::iceConnectionStateChanged, this,
            [this, check, connection](const QString& state) {
                if (!isCurrent(check) || peerConnection_.get() != connection) return;
                // ICE can come back while the overall state stays "connected" and sends no change
                // of its own; this ends the recovery then. With the overall state at
                // "disconnected", an ICE "connected" does nothing here, and connectionStateChanged
                // reports the return.
                if ((state == QLatin1String("connected") || state == QLatin1String("completed")) &&
                    connectionState_ == QLatin1String("connected")) {
                    owner_.clearIceRecovery();
                    owner_.markConnected();
                }
            });
}

void CallMedia::candidateGathered(const Check& check, const CallPeerConnection* from, const CallIceCandidate& candidate)
{
    // An empty candidate string only marks the end of gathering in WebRTC and is not sent.
    if (!isCurrent(check) || peerConnection_.get() != from || candidate.candidate.isEmpty()) return;
    Json fields{{"candidate", candidate.candidate.toStdString()},
                {"sdp_mid", candidate.sdpMid.toStdString()},
                {"sdp_mline_index", candidate.sdpMLineIndex}};
    // During a local refresh the candidate carries the refresh's id and sequence number, read at
    // the moment of sending; outside one, both fields stay out.
    if (const auto refreshId = negotiation_.localRefreshId) {
        fields["ice_refresh_id"] = refreshId->toStdString();
        fields["ice_refresh_seq"] = negotiation_.localRefreshSeq;
    }
    if (!policy_.allowed()) return;
    owner_.sendCandidate(std::move(fields));
}

void CallMedia::connectionStateChanged(const Check& check, const CallPeerConnection* from, const QString& state)
{
    if (!isCurrent(check) || peerConnection_.get() != from) return;
    // Kept even while the media is still being prepared: preparePeerConnection reads it at its
    // end.
    connectionState_ = state;
    if (state == QLatin1String("failed")) {
        // Only a call that was connected once is worth recovering; one that never connected fails
        // at once. The flag is true for "failed" and false for "disconnected", a state that may
        // heal by itself.
        if (call_.wasConnected())
            owner_.scheduleIceRecovery(true);
        else
            owner_.failCall(QStringLiteral("WebRTC connection failed"));
    } else if (state == QLatin1String("disconnected")) {
        owner_.scheduleIceRecovery(false);
    } else if (state == QLatin1String("connected")) {
        owner_.clearIceRecovery();
        owner_.markConnected();
    }
}

QCoro::Task<bool> CallMedia::awaitAcceptable(Check check)
{
    Clock& clock = clock_;
    std::chrono::milliseconds waited{0};
    while (waited < acceptableLimit) {
        if (!isCurrent(check) || policy_.allowed()) break;
        co_await clock.delay(acceptableStep);
        waited += acceptableStep;
    }
    // Asked afresh because the loop ends in three ways: the call ended, the policy allowed it, or
    // the time ran out. Only the second gives true.
    co_return isCurrent(check) && policy_.allowed();
}

QCoro::Task<void> CallMedia::attachTracks(Check check, std::shared_ptr<CallMediaStream> stream)
{
    const std::shared_ptr<CallPeerConnection> connection = peerConnection_;
    for (const auto& track : stream->tracks()) {
        // Tested for each track, since adding one suspends and a reset in between takes the
        // connection away.
        if (!isCurrent(check) || peerConnection_ != connection) callEnded();
        auto adding = connection->addTrack(track, stream);
        const std::shared_ptr<CallRtpSender> sender = co_await std::move(adding);
        if (track->kind() != QLatin1String("video") || !sender) continue;
        try {
            auto reading = sender->parameters();
            CallSenderParameters parameters = co_await std::move(reading);
            parameters.degradationPreference = QStringLiteral("balanced");
            // The cap lowers a rate but never raises one. With a cap of 1000, an encoding without
            // a rate gets 1000, one of 600 keeps it and one of 2000 comes down to 1000.
            for (auto& encoding : parameters.encodings)
                encoding.maxBitrate = std::min(encoding.maxBitrate.value_or(maxVideoBitrate), maxVideoBitrate);
            auto writing = sender->setParameters(std::move(parameters));
            co_await std::move(writing);
        } catch (...) {
            // The call runs at the stack's own rate.
        }
    }
}

// Returns normally only when everything is ready, and throws otherwise. What is not yet stored in
// a member is released here; a connection or stream already stored is left for resetMedia.
QCoro::Task<void> CallMedia::preparePeerConnection()
{
    const Check check = currentCheck();
    if (!isCurrent(check)) callEnded();
    Clock& clock = clock_;
    // A copy of the present one-shot: resetMedia puts a new one in the member, and this
    // preparation must listen to the one that gets fired.
    const CallOneShot reset = mediaReset_;

    // The renderers and the connection together; a failure of either, or the reset, ends the wait.
    SharedTask<void> renderers(ensureRenderers());
    SharedTask<CallPreparedConnection> taking(takeConnection(check));
    // Fires on a reset or on a renderer failure, so a slow connection is not waited for when the
    // preparation is already lost.
    CallOneShot stop;
    reset.onFire([stop] { stop.fire(); });
    // The lambda captures nothing and takes its values as parameters, because the closure is
    // destroyed at the end of this statement while its coroutine may still be waiting.
    fireAndForget(
        [](SharedTask<void> init, CallOneShot failed) -> QCoro::Task<void> {
            try {
                co_await init.join();
            } catch (...) {
                failed.fire();
            }
        }(renderers, stop),
        "call renderers watch");
    const bool taken = co_await endsBefore(taking, stop);
    if (!taken || !isCurrent(check)) {
        fireAndForget(releaseWhenTaken(clock, taking), "call connection release");
        // When the renderers caused the stop, join rethrows their own error, which says more than
        // "Call ended". After a reset that error no longer matters.
        if (renderers.isDone() && !reset.fired()) co_await renderers.join();
        callEnded();
    }
    CallPreparedConnection prepared = co_await taking.join();
    // The connection is there but the renderers may still be starting, so only a reset cuts this
    // wait short; their failure shows in the join below.
    const bool rendered = co_await endsBefore(renderers, reset);
    std::exception_ptr renderFailure;
    if (rendered) {
        try {
            co_await renderers.join();
        } catch (...) {
            renderFailure = std::current_exception();
        }
    }
    // The connection is in no member yet, so resetMedia would not find it; it is released here
    // before the failure is passed on.
    if (!rendered || renderFailure || !isCurrent(check)) {
        co_await releaseCallConnection(clock, prepared.connection);
        if (renderFailure) std::rethrow_exception(renderFailure);
        callEnded();
    }

    // No wait lies between the last check and this line, so the call is still current. From here
    // on resetMedia releases the connection.
    peerConnection_ = prepared.connection;
    connectionState_ = QStringLiteral("new");
    network_.setTurnLease(prepared.config.lease);
    installHandlers(check, prepared);

    // Asked before the capture, so that neither microphone nor camera opens while the policy
    // refuses.
    if (!policy_.allowed()) throw StateError("Unlock the app before answering");
    SharedTask<std::shared_ptr<CallMediaStream>> capturing(policy_.capture(callCaptureConstraints(call_.video)));
    const bool captured = co_await endsBefore(capturing, reset);
    if (!captured) {
        fireAndForget(releaseWhenCaptured(clock, capturing), "call stream release");
        callEnded();
    }
    const std::shared_ptr<CallMediaStream> stream = co_await capturing.join();
    // With this object gone, no member may be read; the stream is released through the local clock
    // alone.
    if (!check.alive.alive()) {
        co_await releaseCallStream(clock, stream);
        callEnded();
    }
    // The policy may have turned to refusal during the capture; a short wait lets it turn back
    // before the call is given up.
    if (isCurrent(check) && !policy_.allowed()) {
        auto waiting = awaitAcceptable(check);
        (void)co_await std::move(waiting);
    }
    // The stream is not yet in localStream_, so it must be released here or the devices would stay
    // open.
    if (!isCurrent(check) || !policy_.allowed()) {
        co_await releaseCallStream(clock, stream);
        throw StateError("Call ended or app locked");
    }

    localStream_ = stream;
    localRenderer_->show(stream);
    auto attaching = attachTracks(check, stream);
    co_await std::move(attaching);

    if (!isCurrent(check)) callEnded();
    // Set before the start, so that a reset during the start also stops the audio session.
    audioSessionStarted_ = true;
    try {
        auto starting = audioSession_.start(switches_.speakerOn);
        co_await std::move(starting);
    } catch (...) {
        // The call goes on with the system's routing.
    }
    if (!isCurrent(check)) callEnded();
    mediaReady_ = true;
    // The connection may have reached "connected" before the media was ready; with no further
    // event to come, it is reported again now.
    if (connectionState_ == QLatin1String("connected")) owner_.markConnected();
    if (call_.video) fireAndForget(refreshTorchCapability(), "torch capability");
}

// Empties the members before its only wait, then waits for the old connection, stream and audio
// session together. With preserveIncomingSignals the received offer stays for the next
// preparation, while pendingOffer is dropped either way.
QCoro::Task<void> CallMedia::resetMedia(bool preserveIncomingSignals)
{
    Clock& clock = clock_;
    owner_.resetNegotiation();
    network_.setTurnLease(std::nullopt);
    // Raised before the one-shot fires, so that whoever wakes up already finds its snapshot
    // outdated.
    ++mediaGeneration_;
    cameraBusy_ = false;
    // The new one-shot is in place before the old one fires, so a preparation started from then on
    // is not stopped by this reset.
    std::exchange(mediaReset_, CallOneShot()).fire();
    mediaReady_ = false;
    remoteCandidates_.reset(preserveIncomingSignals);
    pendingOffer.reset();
    if (!preserveIncomingSignals) receivedOffer.reset();
    // Taken out of the members, so that a second reset during the release does not release the
    // same objects again.
    const auto connection = std::exchange(peerConnection_, nullptr);
    const auto stream = std::exchange(localStream_, nullptr);
    const bool audioStarted = std::exchange(audioSessionStarted_, false);
    connectionState_.clear();
    // Torch and camera side return to their starting values, as the next capture asks for the
    // front camera. Mute, speaker and camera on or off keep the user's choice.
    switches_.torchAvailable = false;
    switches_.torchOn = false;
    switches_.frontCamera = true;
    if (renderersReady_) {
        localRenderer_->show(nullptr);
        remoteRenderer_->show(nullptr);
    }
    std::vector<QCoro::Task<void>> releases;
    releases.push_back(releaseCallConnection(clock, connection));
    releases.push_back(releaseCallStream(clock, stream));
    if (audioStarted) releases.push_back(callReleaseStep(clock, audioSession_.stop()));
    co_await whenAll(std::move(releases));
}

std::shared_ptr<CallMediaTrack> CallMedia::firstVideoTrack() const
{
    if (!localStream_) return nullptr;
    const auto tracks = localStream_->tracksOfKind(QStringLiteral("video"));
    return tracks.empty() ? nullptr : tracks.front();
}

void CallMedia::setTracksEnabled(const QString& kind, bool enabled)
{
    if (!localStream_) return;
    for (auto& track : localStream_->tracksOfKind(kind)) track->setEnabled(enabled);
}

bool CallMedia::sameCamera(std::uint64_t generation, const std::shared_ptr<CallMediaTrack>& track) const
{
    // Comparing the track as well as the generation tells whether a result still concerns the
    // camera it was asked for.
    return !call_.disposed && mediaGeneration_ == generation && call_.active() && firstVideoTrack() == track;
}

QCoro::Task<void> CallMedia::toggleMute()
{
    if (call_.disposed || !call_.active()) co_return;
    switches_.muted = !switches_.muted;
    setTracksEnabled(QStringLiteral("audio"), !switches_.muted);
    owner_.notifyListeners();
}

QCoro::Task<void> CallMedia::toggleSpeaker()
{
    if (call_.disposed || !call_.active()) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t generation = mediaGeneration_;
    const bool wanted = !switches_.speakerOn;
    // Shown at once, before the audio session has answered, and taken back below if the change
    // fails.
    switches_.speakerOn = wanted;
    owner_.notifyListeners();
    bool failed = false;
    try {
        auto setting = audioSession_.setSpeaker(wanted);
        co_await std::move(setting);
    } catch (...) {
        failed = true;
    }
    // After a reset the switch belongs to another run, so a late failure must not turn it back.
    if (!alive.alive() || mediaGeneration_ != generation || !call_.active()) co_return;
    if (failed) switches_.speakerOn = !wanted;
    owner_.notifyListeners();
}

QCoro::Task<void> CallMedia::toggleCamera()
{
    if (call_.disposed || !call_.active() || !call_.video || cameraBusy_) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t generation = mediaGeneration_;
    // The torch goes off before the camera, because toggleTorch does nothing once cameraOn is
    // false.
    if (switches_.cameraOn && switches_.torchOn) {
        auto torch = toggleTorch();
        co_await std::move(torch);
    }
    if (!alive.alive() || call_.disposed || mediaGeneration_ != generation || !call_.active()) co_return;
    switches_.cameraOn = !switches_.cameraOn;
    setTracksEnabled(QStringLiteral("video"), switches_.cameraOn);
    owner_.notifyListeners();
    if (switches_.cameraOn) fireAndForget(refreshTorchCapability(), "torch capability");
}

QCoro::Task<void> CallMedia::switchCamera()
{
    if (call_.disposed || !call_.active() || cameraBusy_) co_return;
    const auto track = firstVideoTrack();
    if (!track) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t generation = mediaGeneration_;
    // Keeps the other camera and torch switches out until this one is finished, since the waits
    // below would let them run in between.
    cameraBusy_ = true;
    const auto holds = [&] { return alive.alive() && sameCamera(generation, track); };
    bool switched = false;
    bool front = true;
    bool stopped = false;
    try {
        if (switches_.torchOn) {
            // Set on the track directly, because toggleTorch returns at once while cameraBusy_ is
            // set.
            auto torchOff = track->setTorch(false);
            co_await std::move(torchOff);
            if (!holds()) stopped = true;
            else switches_.torchOn = false;
        }
        if (!stopped) {
            // The answer held for the previous camera, so the torch counts as missing until the
            // new one has been asked.
            switches_.torchAvailable = false;
            owner_.notifyListeners();
            auto switching = track->switchCamera();
            front = co_await std::move(switching);
            switched = true;
        }
    } catch (...) {
        switched = false;
    }
    if (!alive.alive()) co_return;
    // The torch is asked about again even when the switch failed, because its availability was
    // already cleared above.
    if (!stopped && holds()) {
        if (switched) {
            switches_.frontCamera = front;
            owner_.notifyListeners();
        }
        auto refreshing = refreshTorchCapability();
        co_await std::move(refreshing);
        if (!alive.alive()) co_return;
    }
    // After a reset the flag was already cleared and may now be held by a newer operation, which
    // this one must not release.
    if (mediaGeneration_ == generation) cameraBusy_ = false;
}

QCoro::Task<void> CallMedia::toggleTorch()
{
    if (call_.disposed || !call_.active() || cameraBusy_) co_return;
    const auto track = firstVideoTrack();
    // The torch is only offered with the rear camera running and its capability confirmed by
    // refreshTorchCapability.
    if (!track || !switches_.torchAvailable || !switches_.cameraOn || switches_.frontCamera) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const std::uint64_t generation = mediaGeneration_;
    cameraBusy_ = true;
    const bool wanted = !switches_.torchOn;
    bool failed = false;
    try {
        auto setting = track->setTorch(wanted);
        co_await std::move(setting);
    } catch (...) {
        failed = true;
    }
    if (!alive.alive()) co_return;
    if (sameCamera(generation, track)) {
        if (failed) {
            // A torch that failed once is withdrawn until its capability is asked for again.
            switches_.torchAvailable = false;
            switches_.torchOn = false;
        } else {
            switches_.torchOn = wanted;
        }
        owner_.notifyListeners();
    }
    if (mediaGeneration_ == generation) cameraBusy_ = false;
}

QCoro::Task<void> CallMedia::refreshTorchCapability()
{
    if (call_.disposed) co_return;
    const auto track = firstVideoTrack();
    if (!track || !call_.video || !switches_.cameraOn || switches_.frontCamera) {
        switches_.torchAvailable = false;
        owner_.notifyListeners();
        co_return;
    }
    const LifeGuard::Watch alive = life_.watch();
    Clock& clock = clock_;
    SharedTask<bool> asking(track->hasTorch());
    // Bounded, because switchCamera waits for this method with cameraBusy_ set, and a query
    // without an answer would block the camera switches.
    const bool answered = co_await endsWithin(clock, asking, torchQueryBound);
    bool available = false;
    bool failed = !answered;
    if (answered) {
        try {
            available = co_await asking.join();
        } catch (...) {
            failed = true;
        }
    }
    // An answer for a track that has been replaced meanwhile says nothing about the present
    // camera.
    if (!alive.alive() || call_.disposed || firstVideoTrack() != track) co_return;
    if (failed) {
        switches_.torchAvailable = false;
        owner_.notifyListeners();
        co_return;
    }
    // The camera was turned off or to the front during the query, so even a positive answer must
    // not offer the torch.
    if (!switches_.cameraOn || switches_.frontCamera) co_return;
    switches_.torchAvailable = available;
    owner_.notifyListeners();
}

} // namespace kavo
