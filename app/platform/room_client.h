// The media room client of group video calls: rooms with end-to-end frame encryption under one shared key,
// their participants and publications, local camera and microphone tracks, publishing and subscribing,
// and rendering a video track into frames. Every operation resumes on the interface thread and every
// event is a signal delivered there.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kavo {

enum class RoomTrackSource { camera, microphone, screenShare, screenShareAudio, unknown };
enum class RoomEncryptionType { none, gcm, custom };
// The state of one track's frame encryption as the client reports it.
enum class RoomEncryptionState { fresh, ok, keyRatcheted, encryptionFailed, decryptionFailed, missingKey, internalError };

// What a camera captures.
struct RoomCameraCapture {
    int width = 0;
    int height = 0;
    int maxFrameRate = 0;
    bool backCamera = false;
};

// How the camera's video is encoded for publishing.
struct RoomVideoEncoding {
    int maxFrameRate = 0;
    int maxBitrate = 0;
};

class RoomKeyProvider;

struct RoomOptions {
    RoomKeyProvider* keyProvider = nullptr;
    RoomEncryptionType encryption = RoomEncryptionType::gcm;
    RoomCameraCapture camera;
    RoomVideoEncoding videoEncoding;
    bool adaptiveStream = true;
    bool dynacast = true;
    bool stopLocalTrackOnUnpublish = true;
    QString videoCodec = QStringLiteral("vp8");
    bool simulcast = true;
    QString backupVideoCodec = QStringLiteral("vp8");
    bool audioDtx = true;
    bool audioRed = true;
};

// A track that can be rendered: the newest frame, announced by frameChanged.
class RoomTrack : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] virtual QString id() const = 0;
    [[nodiscard]] virtual bool video() const = 0;
    // The newest frame of a video track; null before the first one and for audio.
    [[nodiscard]] virtual QImage frame() const = 0;

signals:
    void frameChanged();
};

// A track this device captures.
class RoomLocalTrack : public RoomTrack {
    Q_OBJECT
public:
    [[nodiscard]] virtual RoomTrackSource source() const = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

struct RoomPublication {
    QString trackId;
    RoomTrackSource source = RoomTrackSource::unknown;
    bool muted = false;
    // The encryption of the track info; none when the publication carries no track info.
    std::optional<RoomEncryptionType> encryption;
    bool subscribed = false;
    // The track once subscribed (remote) or published (local).
    std::shared_ptr<RoomTrack> track;
};

struct RoomParticipant {
    QString identity;
    QString name;
    bool microphoneEnabled = false;
    QList<RoomPublication> publications;
};

// The shared key of a room in shared-key mode.
class RoomKeyProvider {
public:
    virtual ~RoomKeyProvider() = default;
    virtual QCoro::Task<void> setSharedKey(QString key) = 0;
    // Overwrites the provider's copy of the key with zeros.
    virtual void zeroSharedKey() = 0;
    // Releases the native part.
    virtual QCoro::Task<void> dispose() = 0;
};

class Room : public QObject {
    Q_OBJECT
public:
    virtual QCoro::Task<void> connect(QString url, QString token) = 0;
    // Whether the room was made with an end-to-end encryption manager.
    [[nodiscard]] virtual bool hasE2eeManager() const = 0;
    virtual QCoro::Task<void> setE2eeEnabled(bool enabled) = 0;

    [[nodiscard]] virtual std::optional<RoomParticipant> localParticipant() const = 0;
    [[nodiscard]] virtual QList<RoomParticipant> remoteParticipants() const = 0;
    virtual QCoro::Task<void> subscribe(QString participantIdentity, QString trackId) = 0;

    virtual QCoro::Task<void> publish(std::shared_ptr<RoomLocalTrack> track) = 0;
    [[nodiscard]] virtual std::optional<RoomPublication> ownPublication(RoomTrackSource source) const = 0;
    // Withdraws a published track; the client stops it.
    virtual QCoro::Task<void> unpublish(QString trackId) = 0;

    virtual QCoro::Task<void> disconnect() = 0;
    virtual QCoro::Task<void> dispose() = 0;

signals:
    void roomChanged();
    void trackEncryptionChanged(kavo::RoomEncryptionState state);
    void disconnected();
};

class RoomClient {
public:
    virtual ~RoomClient() = default;

    // Whether this client encrypts frames end to end.
    [[nodiscard]] virtual bool supportsE2ee() const = 0;
    virtual QCoro::Task<std::unique_ptr<RoomKeyProvider>> createKeyProvider() = 0;
    [[nodiscard]] virtual std::unique_ptr<Room> createRoom(RoomOptions options) = 0;
    virtual QCoro::Task<std::shared_ptr<RoomLocalTrack>> createCameraTrack(RoomCameraCapture capture) = 0;
    virtual QCoro::Task<std::shared_ptr<RoomLocalTrack>> createAudioTrack() = 0;
};

// Whether the program's platform has a room client with frame encryption: Android, iOS and macOS only.
[[nodiscard]] bool platformSupportsRoomE2ee();

// The client of a build without one: no end-to-end encryption, and nothing it could create.
[[nodiscard]] std::unique_ptr<RoomClient> unavailableRoomClient();

} // namespace kavo
