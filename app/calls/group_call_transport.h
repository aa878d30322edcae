// The media side of a group video call: one room of the room client under the call's shared key, the own
// microphone and camera published on request, the members' media subscribed, and any room whose content
// is not proven encrypted and limited to the group refused with a failure code.
#pragma once

#include "base/life_guard.h"
#include "platform/room_client.h"

#include <QObject>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class GroupCallKey;

struct GroupCallPeer {
    QString id;
    QString name;
    std::shared_ptr<RoomTrack> videoTrack;
    bool local = false;
    bool microphoneEnabled = false;
    bool cameraEnabled = false;
};

// A camera preset: what is captured and how it is encoded.
struct GroupCallCameraPreset {
    RoomCameraCapture capture;
    RoomVideoEncoding encoding;
};

[[nodiscard]] GroupCallCameraPreset groupCallCameraPreset(bool conserveEnergy, bool backCamera);

class LiveKitGroupCallTransport final : public QObject {
    Q_OBJECT
public:
    static constexpr int maxParticipants = 9;

    explicit LiveKitGroupCallTransport(RoomClient& client, QObject* parent = nullptr);
    ~LiveKitGroupCallTransport() override;

    [[nodiscard]] bool supportsE2ee() const { return client_.supportsE2ee(); }
    [[nodiscard]] const std::optional<QString>& failureCode() const { return failureCode_; }
    // The own participant first, then the others in the client's order.
    [[nodiscard]] QList<GroupCallPeer> peers() const;
    [[nodiscard]] bool connected() const { return room_ != nullptr; }

    // StateError "E2EE unavailable", "Call canceled", "E2EE initialization failed" or "Unsafe media".
    QCoro::Task<void> connect(std::shared_ptr<GroupCallKey> key, bool conserveEnergy, QSet<QString> memberIds,
                              QString token, QString url);
    // Leaves and releases everything; every step runs, the first failure is rethrown.
    QCoro::Task<void> disconnect();
    QCoro::Task<void> microphone(bool enabled);
    QCoro::Task<void> camera(bool enabled);
    QCoro::Task<void> captureBudget(bool conserveEnergy);
    QCoro::Task<void> switchCamera();

    // What the transport created and has not handed back; for the tests of its clean-up.
    [[nodiscard]] std::size_t ownedTrackCount() const { return ownedTracks_.size(); }
    [[nodiscard]] bool conserveEnergy() const { return conserveEnergy_; }
    [[nodiscard]] bool useBackCamera() const { return useBackCamera_; }

signals:
    void changed();

private:
    // The own participant; StateError "No encrypted call" without a room or with a failure code.
    [[nodiscard]] RoomParticipant local() const;
    void check();
    void fail(const QString& code);
    QCoro::Task<void> subscribe(std::shared_ptr<Room> room, QString identity, QString trackId);
    QCoro::Task<void> setMedia(RoomTrackSource source, bool enabled);
    QCoro::Task<void> withdraw(std::shared_ptr<Room> room, RoomTrackSource source);
    QCoro::Task<void> publishNew(std::shared_ptr<Room> room, std::uint64_t generation, RoomTrackSource source,
                                 const char* canceled);
    QCoro::Task<void> replaceCameraCapture();
    void forgetOwned(const std::shared_ptr<RoomLocalTrack>& track);

    RoomClient& client_;
    std::shared_ptr<Room> room_;
    std::shared_ptr<RoomKeyProvider> keyProvider_;
    std::vector<QMetaObject::Connection> roomEvents_;
    QMetaObject::Connection roomChanges_;
    std::optional<QString> failureCode_;
    bool conserveEnergy_ = false;
    QSet<QString> allowedIds_;
    QSet<QString> pendingSubscriptions_;
    std::uint64_t connectionGeneration_ = 0;
    bool useBackCamera_ = false;
    std::vector<std::shared_ptr<RoomLocalTrack>> ownedTracks_;
    LifeGuard life_;
};

// Zeroes the provider's copy of the key, then releases its native part.
QCoro::Task<void> releaseRoomKeyProvider(std::shared_ptr<RoomKeyProvider> provider);

} // namespace kavo
