// The media stack over the packaged WebRTC build. It outlives the connections, streams and renderers it
// made: its threads stop when it goes.
#pragma once

#include "platform/call_media_stack.h"

#include <memory>

namespace kavo {

struct WebRtcCallStackOptions {
    // Video capture gives the moving test pattern of our own instead of a camera.
    bool testPattern = false;
    // The stack's test audio device (a pulsed noise in, the sound out discarded) instead of the system's
    // default microphone and loudspeaker.
    bool testAudio = false;
    // Loopback interfaces gather candidates too; the stack ignores them by default.
    bool loopbackCandidates = false;
    // Tests only: every connection gathers relay candidates alone, so its media must go through its TURN
    // servers. Calls keep the stack's own transport policy.
    bool relayOnly = false;
};

class WebRtcCallMediaStack final : public CallMediaStack {
public:
    explicit WebRtcCallMediaStack(WebRtcCallStackOptions options = {});
    ~WebRtcCallMediaStack() override;

    // configuration: "iceServers" (urls, username, credential), "sdpSemantics" ("unified-plan"),
    // "bundlePolicy" and, beside them, "iceTransportPolicy" ("all" or "relay").
    QCoro::Task<std::shared_ptr<CallPeerConnection>> createPeerConnection(Json configuration, Json constraints) override;
    // constraints: "audio" (true or {echoCancellation, noiseSuppression, autoGainControl}) and "video"
    // (false, true or {width: {ideal}, height: {ideal}, ...}).
    QCoro::Task<std::shared_ptr<CallMediaStream>> getUserMedia(Json constraints) override;
    [[nodiscard]] std::unique_ptr<CallVideoRenderer> createRenderer() override;
    // The desktop has no loudspeaker routing: both succeed and change nothing.
    QCoro::Task<void> setSpeakerphoneOn(bool on) override;
    QCoro::Task<void> setSpeakerphoneOnButPreferBluetooth() override;

private:
    struct Core;
    std::unique_ptr<Core> core_;
};

} // namespace kavo
