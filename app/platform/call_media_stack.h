// The WebRTC media stack as the calls use it: peer connections made from a configuration map, their
// descriptions, candidates, states and statistics; capture from a constraints map, tracks and streams;
// video renderers; camera, torch and loudspeaker. Every operation is a task that resumes on the interface
// thread, and every event is a signal delivered there. Once a connection is closed it sends no event.
#pragma once

#include "base/json_fwd.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

struct CallIceCandidate {
    QString candidate;
    QString sdpMid;
    int sdpMLineIndex = 0;
};

// type: "offer", "answer", "pranswer" or "rollback" (a rollback has no sdp).
struct CallSessionDescription {
    QString sdp;
    QString type;
};

struct CallEncodingParameters {
    std::optional<std::int64_t> maxBitrate;
    bool active = true;
};

// degradationPreference: "balanced", "maintain-framerate", "maintain-resolution" or "disabled".
struct CallSenderParameters {
    QString degradationPreference;
    std::vector<CallEncodingParameters> encodings;
};

// One local or remote track. Camera and torch operations exist on local video tracks only.
class CallMediaTrack {
public:
    virtual ~CallMediaTrack() = default;

    [[nodiscard]] virtual QString id() const = 0;
    // "audio" or "video".
    [[nodiscard]] virtual QString kind() const = 0;
    [[nodiscard]] virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual QCoro::Task<void> stop() = 0;
    // Opens the next camera; answers whether it faces the user.
    virtual QCoro::Task<bool> switchCamera() = 0;
    virtual QCoro::Task<bool> hasTorch() = 0;
    virtual QCoro::Task<void> setTorch(bool on) = 0;
};

class CallMediaStream {
public:
    virtual ~CallMediaStream() = default;

    [[nodiscard]] virtual QString id() const = 0;
    [[nodiscard]] virtual std::vector<std::shared_ptr<CallMediaTrack>> tracks() const = 0;
    virtual QCoro::Task<void> dispose() = 0;

    [[nodiscard]] std::vector<std::shared_ptr<CallMediaTrack>> tracksOfKind(const QString& kind) const;
};

// What addTrack answers: the track's sender.
class CallRtpSender {
public:
    virtual ~CallRtpSender() = default;

    virtual QCoro::Task<CallSenderParameters> parameters() = 0;
    virtual QCoro::Task<void> setParameters(CallSenderParameters parameters) = 0;
};

class CallPeerConnection : public QObject {
    Q_OBJECT
public:
    ~CallPeerConnection() override;

    // constraints: {"iceRestart": bool, "offerToReceiveAudio": bool, "offerToReceiveVideo": bool}.
    virtual QCoro::Task<CallSessionDescription> createOffer(Json constraints) = 0;
    virtual QCoro::Task<CallSessionDescription> createAnswer(Json constraints) = 0;
    virtual QCoro::Task<void> setLocalDescription(CallSessionDescription description) = 0;
    virtual QCoro::Task<void> setRemoteDescription(CallSessionDescription description) = 0;
    // The configuration map the connection was made with (or last given).
    virtual QCoro::Task<Json> configuration() = 0;
    virtual QCoro::Task<void> setConfiguration(Json configuration) = 0;
    virtual QCoro::Task<void> restartIce() = 0;
    virtual QCoro::Task<void> addCandidate(CallIceCandidate candidate) = 0;
    // "new", "connecting", "connected", "disconnected", "failed", "closed".
    virtual QCoro::Task<QString> connectionState() = 0;
    // "new", "checking", "connected", "completed", "disconnected", "failed", "closed".
    virtual QCoro::Task<QString> iceConnectionState() = 0;
    // "stable", "have-local-offer", "have-remote-offer", "have-local-pranswer", "have-remote-pranswer", "closed".
    virtual QCoro::Task<QString> signalingState() = 0;
    // An object of reports by id; each report has "id", "type" and the report's own keys.
    virtual QCoro::Task<Json> statistics() = 0;
    virtual QCoro::Task<std::shared_ptr<CallRtpSender>> addTrack(std::shared_ptr<CallMediaTrack> track,
                                                                 std::shared_ptr<CallMediaStream> stream) = 0;
    // After close no signal is emitted; a pending operation fails instead of answering.
    virtual QCoro::Task<void> close() = 0;
    virtual QCoro::Task<void> dispose() = 0;

Q_SIGNALS:
    void iceCandidate(const kavo::CallIceCandidate& candidate);
    // The remote track and the streams it belongs to (may be none).
    void track(std::shared_ptr<kavo::CallMediaTrack> track, std::vector<std::shared_ptr<kavo::CallMediaStream>> streams);
    void connectionStateChanged(const QString& state);
    void iceConnectionStateChanged(const QString& state);
    void signalingStateChanged(const QString& state);
};

// Shows one stream's first video track; the newest frame is handed over on the interface thread.
class CallVideoRenderer : public QObject {
    Q_OBJECT
public:
    ~CallVideoRenderer() override;

    virtual QCoro::Task<void> initialize() = 0;
    // Shows the stream, or nothing when none.
    virtual void show(std::shared_ptr<CallMediaStream> stream) = 0;
    virtual QCoro::Task<void> dispose() = 0;
    [[nodiscard]] virtual QImage frame() const = 0;

Q_SIGNALS:
    void frameChanged();
};

class CallMediaStack {
public:
    virtual ~CallMediaStack() = default;

    // configuration: {"iceServers": [...], "sdpSemantics": "unified-plan", "bundlePolicy": "max-bundle"}.
    virtual QCoro::Task<std::shared_ptr<CallPeerConnection>> createPeerConnection(Json configuration, Json constraints) = 0;
    // constraints: {"audio": {...} or bool, "video": {...} or false}.
    virtual QCoro::Task<std::shared_ptr<CallMediaStream>> getUserMedia(Json constraints) = 0;
    [[nodiscard]] virtual std::unique_ptr<CallVideoRenderer> createRenderer() = 0;
    virtual QCoro::Task<void> setSpeakerphoneOn(bool on) = 0;
    virtual QCoro::Task<void> setSpeakerphoneOnButPreferBluetooth() = 0;
};

} // namespace kavo
