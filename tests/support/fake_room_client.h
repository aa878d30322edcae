// A scriptable room client for the group video tests: remote participants join and leave with the
// publications a test gives them (any encryption type or source), encryption-state and disconnect events,
// subscribe, publish and disconnect that fail on request, camera capture and track withdrawal held on
// request, local tracks that render a frame, and a record of what was created, stopped and disposed.
#pragma once

#include "platform/room_client.h"
#include "tests/support/gate.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kavo::test {

class FakeRoomClient;

class FakeRoomTrack final : public RoomLocalTrack {
    Q_OBJECT
public:
    FakeRoomTrack(QString id, RoomTrackSource source, RoomCameraCapture capture);

    [[nodiscard]] QString id() const override { return id_; }
    [[nodiscard]] bool video() const override { return source_ == RoomTrackSource::camera; }
    [[nodiscard]] QImage frame() const override { return frame_; }
    [[nodiscard]] RoomTrackSource source() const override { return source_; }
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;

    // Shows a new frame of one colour.
    void render(const QColor& colour, QSize size = QSize(64, 36));
    void setFrame(QImage frame);

    [[nodiscard]] const RoomCameraCapture& capture() const { return capture_; }
    bool stopped = false;
    bool disposed = false;

private:
    QString id_;
    RoomTrackSource source_;
    RoomCameraCapture capture_;
    QImage frame_;
};

// What became of a key provider; outlives it.
struct FakeKeyLog {
    QString sharedKey;
    bool zeroed = false;
    bool disposed = false;
};

struct FakeRoomKeyProvider final : RoomKeyProvider {
    explicit FakeRoomKeyProvider(std::shared_ptr<FakeKeyLog> log) : log(std::move(log)) {}
    QCoro::Task<void> setSharedKey(QString key) override;
    void zeroSharedKey() override;
    QCoro::Task<void> dispose() override;

    std::shared_ptr<FakeKeyLog> log;
};

// What became of a room; outlives it.
struct FakeRoomLog {
    RoomOptions options;
    QString url;
    QString token;
    bool connected = false;
    bool e2eeEnabled = false;
    bool disconnected = false;
    bool disposed = false;
    QStringList subscriptions;
    QStringList published;
};

class FakeRoom final : public Room {
    Q_OBJECT
public:
    FakeRoom(FakeRoomClient& client, RoomOptions options);
    ~FakeRoom() override;

    QCoro::Task<void> connect(QString url, QString token) override;
    [[nodiscard]] bool hasE2eeManager() const override { return e2eeManager; }
    QCoro::Task<void> setE2eeEnabled(bool enabled) override;
    [[nodiscard]] std::optional<RoomParticipant> localParticipant() const override;
    [[nodiscard]] QList<RoomParticipant> remoteParticipants() const override { return remotes_; }
    QCoro::Task<void> subscribe(QString participantIdentity, QString trackId) override;
    QCoro::Task<void> publish(std::shared_ptr<RoomLocalTrack> track) override;
    [[nodiscard]] std::optional<RoomPublication> ownPublication(RoomTrackSource source) const override;
    QCoro::Task<void> unpublish(QString trackId) override;
    QCoro::Task<void> disconnect() override;
    QCoro::Task<void> dispose() override;

    // A remote participant joins (or changes) with its publications; announced as a change of the room
    // unless told otherwise.
    void join(RoomParticipant participant, bool announce = true);
    void leave(const QString& identity);
    // A remote camera publication with a rendered frame, encrypted with GCM unless told otherwise.
    static RoomPublication cameraPublication(const QString& trackId,
                                             std::optional<RoomEncryptionType> encryption = RoomEncryptionType::gcm);
    static RoomPublication microphonePublication(const QString& trackId);
    void reportEncryption(RoomEncryptionState state) { emit trackEncryptionChanged(state); }
    void reportDisconnected() { emit disconnected(); }

    [[nodiscard]] const std::vector<std::shared_ptr<RoomLocalTrack>>& published() const { return published_; }

    std::shared_ptr<FakeRoomLog> log = std::make_shared<FakeRoomLog>();
    bool e2eeManager = true;
    QString localIdentity;

private:
    FakeRoomClient& client_;
    QList<RoomParticipant> remotes_;
    std::vector<std::shared_ptr<RoomLocalTrack>> published_;
};

class FakeRoomClient final : public RoomClient {
public:
    explicit FakeRoomClient(bool e2ee = true) : e2ee_(e2ee) {}

    [[nodiscard]] bool supportsE2ee() const override { return e2ee_; }
    QCoro::Task<std::unique_ptr<RoomKeyProvider>> createKeyProvider() override;
    [[nodiscard]] std::unique_ptr<Room> createRoom(RoomOptions options) override;
    QCoro::Task<std::shared_ptr<RoomLocalTrack>> createCameraTrack(RoomCameraCapture capture) override;
    QCoro::Task<std::shared_ptr<RoomLocalTrack>> createAudioTrack() override;

    void setSupportsE2ee(bool e2ee) { e2ee_ = e2ee; }
    // The live room (none once the transport released it); what became of every room, provider and track.
    [[nodiscard]] FakeRoom* room() const { return live_; }
    [[nodiscard]] std::shared_ptr<FakeRoomLog> lastRoom() const { return roomLogs.empty() ? nullptr : roomLogs.back(); }
    [[nodiscard]] std::shared_ptr<FakeKeyLog> lastKey() const { return keyLogs.empty() ? nullptr : keyLogs.back(); }

    // The identity the own participant gets in the rooms made from now on.
    QString localIdentity = QStringLiteral("me");
    std::vector<std::shared_ptr<FakeRoomLog>> roomLogs;
    std::vector<std::shared_ptr<FakeKeyLog>> keyLogs;
    std::vector<std::shared_ptr<FakeRoomTrack>> tracks;
    // Failures on request.
    bool failSubscribe = false;
    bool failPublish = false;
    bool failDisconnect = false;
    bool failCamera = false;
    // Set to hold camera capture until the test opens the gate.
    Gate* cameraGate = nullptr;
    // Set to hold each withdrawal of an own track (the unpublish and the stop that goes with it) until the
    // test opens the gate.
    Gate* withdrawalGate = nullptr;

private:
    bool e2ee_;
    int trackCount_ = 0;
    FakeRoom* live_ = nullptr;
    friend class FakeRoom;
};

} // namespace kavo::test
