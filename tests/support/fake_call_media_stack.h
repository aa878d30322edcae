// A scriptable media stack for the call tests: every operation is recorded with its arguments and answers
// at once, or waits until the test releases it (or never), or fails with a scripted text. Connections
// gather one candidate once their local description is set and connect once both descriptions are set
// and a remote candidate was added, so two fake connections handed each other's offer, answer and
// candidates "connect"; a later local offer (an ICE restart) waits for its answer, and a rollback returns
// to the last stable negotiation.
#pragma once

#include "base/json.h"
#include "platform/call_media_stack.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <memory>
#include <vector>

namespace kavo::test {

struct FakeCallRecord {
    QString operation;
    Json arguments;
};

class FakeCallScript final {
public:
    ~FakeCallScript();

    // Calls of the operation from now on wait until release (or the script's end, when they fail).
    void hold(const QString& operation);
    // Answers the waiting calls and lets later ones through.
    void release(const QString& operation);
    // Steps that never answered end now, with a failure, so no coroutine waits past the test.
    void endWaiting();
    // Calls of the operation fail with a StateError of the text (from now on, until answer()).
    void fail(const QString& operation, const QString& message);
    void answer(const QString& operation);

    [[nodiscard]] const std::vector<FakeCallRecord>& calls() const { return calls_; }
    [[nodiscard]] int count(const QString& operation) const;
    // The arguments of the last call of the operation (null when none).
    [[nodiscard]] Json last(const QString& operation) const;
    [[nodiscard]] int waiting(const QString& operation) const;

    void record(QString operation, Json arguments);
    // Records the call, then waits or fails as scripted.
    QCoro::Task<void> step(QString operation, Json arguments = Json::object());

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool* failed;
    };
    std::vector<FakeCallRecord> calls_;
    QHash<QString, QString> failures_;
    QHash<QString, bool> held_;
    QHash<QString, std::vector<Waiter>> waiters_;
};

class FakeCallMediaTrack final : public CallMediaTrack {
public:
    FakeCallMediaTrack(std::shared_ptr<FakeCallScript> script, QString id, QString kind);

    [[nodiscard]] QString id() const override { return id_; }
    [[nodiscard]] QString kind() const override { return kind_; }
    [[nodiscard]] bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    QCoro::Task<void> stop() override;
    QCoro::Task<bool> switchCamera() override;
    QCoro::Task<bool> hasTorch() override;
    QCoro::Task<void> setTorch(bool on) override;

    [[nodiscard]] bool stopped() const { return stopped_; }
    bool front = true;
    bool torch = false;
    bool torchOn = false;

private:
    std::shared_ptr<FakeCallScript> script_;
    QString id_;
    QString kind_;
    bool enabled_ = true;
    bool stopped_ = false;
};

class FakeCallMediaStream final : public CallMediaStream {
public:
    FakeCallMediaStream(std::shared_ptr<FakeCallScript> script, QString id,
                        std::vector<std::shared_ptr<CallMediaTrack>> tracks);

    [[nodiscard]] QString id() const override { return id_; }
    [[nodiscard]] std::vector<std::shared_ptr<CallMediaTrack>> tracks() const override { return tracks_; }
    QCoro::Task<void> dispose() override;

    [[nodiscard]] bool disposed() const { return disposed_; }
    // Every track stopped and the stream disposed.
    [[nodiscard]] bool released() const;

private:
    std::shared_ptr<FakeCallScript> script_;
    QString id_;
    std::vector<std::shared_ptr<CallMediaTrack>> tracks_;
    bool disposed_ = false;
};

class FakeCallRtpSender final : public CallRtpSender {
public:
    FakeCallRtpSender(std::shared_ptr<FakeCallScript> script, CallSenderParameters parameters);

    QCoro::Task<CallSenderParameters> parameters() override;
    QCoro::Task<void> setParameters(CallSenderParameters parameters) override;

    CallSenderParameters current;

private:
    std::shared_ptr<FakeCallScript> script_;
};

class FakeCallPeerConnection final : public CallPeerConnection {
public:
    FakeCallPeerConnection(std::shared_ptr<FakeCallScript> script, Json configuration, int number);

    QCoro::Task<CallSessionDescription> createOffer(Json constraints) override;
    QCoro::Task<CallSessionDescription> createAnswer(Json constraints) override;
    QCoro::Task<void> setLocalDescription(CallSessionDescription description) override;
    QCoro::Task<void> setRemoteDescription(CallSessionDescription description) override;
    QCoro::Task<Json> configuration() override;
    QCoro::Task<void> setConfiguration(Json configuration) override;
    QCoro::Task<void> restartIce() override;
    QCoro::Task<void> addCandidate(CallIceCandidate candidate) override;
    QCoro::Task<QString> connectionState() override;
    QCoro::Task<QString> iceConnectionState() override;
    QCoro::Task<QString> signalingState() override;
    QCoro::Task<Json> statistics() override;
    QCoro::Task<std::shared_ptr<CallRtpSender>> addTrack(std::shared_ptr<CallMediaTrack> track,
                                                         std::shared_ptr<CallMediaStream> stream) override;
    QCoro::Task<void> close() override;
    QCoro::Task<void> dispose() override;

    // Scripted events and answers.
    void setState(const QString& connection, const QString& ice);
    void gather(const CallIceCandidate& candidate) { Q_EMIT iceCandidate(candidate); }
    // The other side's video arrives: one track in a stream of its own.
    void deliverRemoteVideo();
    Json stats = Json::object();
    // The parameters a new video sender starts with.
    CallSenderParameters videoParameters{QString(), {CallEncodingParameters{}, CallEncodingParameters{3'000'000}}};

    [[nodiscard]] bool closed() const { return closed_; }
    [[nodiscard]] bool disposed() const { return disposed_; }
    [[nodiscard]] const std::vector<CallIceCandidate>& addedCandidates() const { return added_; }
    [[nodiscard]] const std::vector<std::shared_ptr<FakeCallRtpSender>>& senders() const { return senders_; }
    [[nodiscard]] const Json& configurationMap() const { return configuration_; }

private:
    void connectWhenReady();
    // Back to the last stable negotiation.
    void rollBack();

    std::shared_ptr<FakeCallScript> script_;
    Json configuration_;
    int number_;
    QString connectionState_ = QStringLiteral("new");
    QString iceState_ = QStringLiteral("new");
    QString signalingState_ = QStringLiteral("stable");
    bool localSet_ = false;
    bool remoteSet_ = false;
    bool negotiated_ = false;
    bool closed_ = false;
    bool disposed_ = false;
    std::vector<CallIceCandidate> added_;
    std::vector<std::shared_ptr<FakeCallRtpSender>> senders_;
};

class FakeCallVideoRenderer final : public CallVideoRenderer {
public:
    explicit FakeCallVideoRenderer(std::shared_ptr<FakeCallScript> script) : script_(std::move(script)) {}

    QCoro::Task<void> initialize() override;
    void show(std::shared_ptr<CallMediaStream> stream) override;
    QCoro::Task<void> dispose() override;
    // While a stream with video is shown: the synthetic pattern, four coloured quarters.
    [[nodiscard]] QImage frame() const override;
    [[nodiscard]] static QImage pattern();

    std::shared_ptr<CallMediaStream> shown;
    bool initialized = false;
    bool disposed = false;

private:
    std::shared_ptr<FakeCallScript> script_;
};

class FakeCallMediaStack final : public CallMediaStack {
public:
    FakeCallMediaStack();
    ~FakeCallMediaStack() override;

    QCoro::Task<std::shared_ptr<CallPeerConnection>> createPeerConnection(Json configuration, Json constraints) override;
    QCoro::Task<std::shared_ptr<CallMediaStream>> getUserMedia(Json constraints) override;
    [[nodiscard]] std::unique_ptr<CallVideoRenderer> createRenderer() override;
    QCoro::Task<void> setSpeakerphoneOn(bool on) override;
    QCoro::Task<void> setSpeakerphoneOnButPreferBluetooth() override;

    [[nodiscard]] FakeCallScript& script() const { return *script_; }
    // Everything made so far, in order.
    std::vector<std::shared_ptr<FakeCallPeerConnection>> connections;
    std::vector<std::shared_ptr<FakeCallMediaStream>> streams;
    std::vector<FakeCallVideoRenderer*> renderers;
    // The cameras the captured video tracks report.
    bool torchOnBackCamera = true;

private:
    std::shared_ptr<FakeCallScript> script_;
    int made_ = 0;
};

} // namespace kavo::test
