// The media half of the call engine: it owns the call's peer connection, the local stream, the two
// renderers and the remote candidate queues; prepares the connection and local media for the current call,
// forwards the connection's events to the engine, switches microphone, loudspeaker, camera and torch, and
// releases every native resource when a call ends, each release step bounded to one second.
#pragma once

#include "base/async.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "calls/call_audio_session.h"
#include "calls/call_network_config.h"
#include "calls/call_one_shot.h"
#include "calls/call_remote_candidates.h"
#include "platform/call_media_stack.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class CallMediaOwner;
class CallNetwork;
class Clock;
struct CallIceNegotiation;
struct CallState;

// The media policy and the capture the media half asks for.
struct CallMediaPolicy {
    // False while the app is locked or away, or another call holds the devices.
    std::function<bool()> allowed;
    std::function<QCoro::Task<std::shared_ptr<CallMediaStream>>(Json constraints)> capture;
};

// A freshly created connection, and the local candidates it gathered before a call took it.
struct CallPreparedConnection {
    std::shared_ptr<CallPeerConnection> connection;
    CallNetworkConfig config;
    std::shared_ptr<std::vector<CallIceCandidate>> bufferedCandidates;
    QMetaObject::Connection provisionalHandler;
};

class CallMedia final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds creationBound{2};
    static constexpr std::chrono::seconds torchQueryBound{2};
    static constexpr std::int64_t maxVideoBitrate = 2'500'000;

    // Reads the call's state and its negotiation's refresh id; both outlive it.
    CallMedia(Clock& clock, CallMediaStack& stack, CallNetwork& network, CallMediaPolicy policy, const CallState& call,
              const CallIceNegotiation& negotiation, CallMediaOwner& owner);
    ~CallMedia() override;

    // Builds the connection and local media for the current call; fails with a StateError when the call
    // stopped being current.
    QCoro::Task<void> preparePeerConnection();
    // Ends all media and negotiation state of the call.
    QCoro::Task<void> resetMedia(bool preserveIncomingSignals = false);

    // The peer's candidates: kept for a repeated answer, queued until the remote description is applied.
    [[nodiscard]] CallRemoteCandidates& remoteCandidates() { return remoteCandidates_; }

    QCoro::Task<void> ensureRenderers();
    // Once per media half; later calls join the first.
    QCoro::Task<void> disposeRenderers();

    QCoro::Task<void> toggleMute();
    QCoro::Task<void> toggleSpeaker();
    QCoro::Task<void> toggleCamera();
    QCoro::Task<void> switchCamera();
    QCoro::Task<void> toggleTorch();
    QCoro::Task<void> refreshTorchCapability();

    // The user-visible switches; the engine sets them when a call starts.
    struct Switches {
        bool muted = false;
        bool speakerOn = false;
        bool cameraOn = true;
        bool frontCamera = true;
        bool torchAvailable = false;
        bool torchOn = false;
    };
    [[nodiscard]] const Switches& switches() const { return switches_; }
    void setSwitches(Switches switches) { switches_ = switches; }

    [[nodiscard]] CallVideoRenderer& localRenderer() const { return *localRenderer_; }
    [[nodiscard]] CallVideoRenderer& remoteRenderer() const { return *remoteRenderer_; }
    [[nodiscard]] bool renderersReady() const { return renderersReady_; }
    [[nodiscard]] const std::shared_ptr<CallPeerConnection>& peerConnection() const { return peerConnection_; }
    [[nodiscard]] const std::shared_ptr<CallMediaStream>& localStream() const { return localStream_; }
    [[nodiscard]] bool mediaReady() const { return mediaReady_; }
    [[nodiscard]] std::uint64_t mediaGeneration() const { return mediaGeneration_; }
    [[nodiscard]] CallOneShot mediaReset() const { return mediaReset_; }
    [[nodiscard]] bool cameraBusy() const { return cameraBusy_; }

    // The engine's answering state kept with the media.
    std::optional<Json> pendingOffer;
    std::optional<Json> receivedOffer;

private:
    struct Check;
    [[nodiscard]] Check currentCheck() const;
    [[nodiscard]] bool isCurrent(const Check& check) const;
    QCoro::Task<CallPreparedConnection> takeConnection(Check check);
    QCoro::Task<CallPreparedConnection> createPreparedConnection(CallNetworkConfig config);
    QCoro::Task<void> initializeRenderers();
    QCoro::Task<bool> awaitAcceptable(Check check);
    QCoro::Task<void> attachTracks(Check check, std::shared_ptr<CallMediaStream> stream);
    void installHandlers(const Check& check, CallPreparedConnection& prepared);
    void candidateGathered(const Check& check, const CallPeerConnection* from, const CallIceCandidate& candidate);
    void connectionStateChanged(const Check& check, const CallPeerConnection* from, const QString& state);
    [[nodiscard]] std::shared_ptr<CallMediaTrack> firstVideoTrack() const;
    void setTracksEnabled(const QString& kind, bool enabled);
    [[nodiscard]] bool sameCamera(std::uint64_t generation, const std::shared_ptr<CallMediaTrack>& track) const;

    Clock& clock_;
    CallMediaStack& stack_;
    CallNetwork& network_;
    CallMediaPolicy policy_;
    const CallState& call_;
    const CallIceNegotiation& negotiation_;
    CallMediaOwner& owner_;
    std::shared_ptr<CallVideoRenderer> localRenderer_;
    std::shared_ptr<CallVideoRenderer> remoteRenderer_;
    bool renderersReady_ = false;
    SharedTask<void> renderersInit_;
    SharedTask<void> renderersDispose_;
    std::shared_ptr<CallPeerConnection> peerConnection_;
    QString connectionState_;
    std::shared_ptr<CallMediaStream> localStream_;
    PlatformCallAudioSession audioSession_;
    bool audioSessionStarted_ = false;
    bool mediaReady_ = false;
    std::uint64_t mediaGeneration_ = 0;
    CallOneShot mediaReset_;
    bool cameraBusy_ = false;
    Switches switches_;
    CallRemoteCandidates remoteCandidates_{peerConnection_};
    LifeGuard life_;
};

} // namespace kavo
