// A scriptable room client for the group video tests.
#include "tests/support/fake_room_client.h"

#include "base/errors.h"

#include <QColor>

namespace kavo::test {

// Stands in for a video room without network or devices: calls set flags, store arguments and
// change participant lists in memory. The client creates tracks, rooms and key providers, and
// keeps a shared log of each room and provider, so tests can read it after the object is gone.
// Tests act as the remote side through join() and leave(), which change remotes_ and signal
// roomChanged. Failure flags and gates on the client are read at the time of each call. Rooms
// refer to their client, so it must outlive them.
FakeRoomTrack::FakeRoomTrack(QString id, RoomTrackSource source, RoomCameraCapture capture)
    : id_(std::move(id)), source_(source), capture_(capture)
{
}

QCoro::Task<void> FakeRoomTrack::stop()
{
    stopped = true;
    co_return;
}

QCoro::Task<void> FakeRoomTrack::dispose()
{
    disposed = true;
    co_return;
}

void FakeRoomTrack::render(const QColor& colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    setFrame(std::move(image));
}

// The frame is stored before the signal, so a listener that reads it at once sees the new image.
void FakeRoomTrack::setFrame(QImage frame)
{
    frame_ = std::move(frame);
    emit frameChanged();
}

QCoro::Task<void> FakeRoomKeyProvider::setSharedKey(QString key)
{
    log->sharedKey = std::move(key);
    co_return;
}

// Overwrites each character and keeps the length: "abc" becomes "000". The log thus shows that the
// key was wiped, not merely dropped.
void FakeRoomKeyProvider::zeroSharedKey()
{
    log->sharedKey.fill(QChar(u'0'));
    log->zeroed = true;
}

QCoro::Task<void> FakeRoomKeyProvider::dispose()
{
    log->disposed = true;
    co_return;
}

FakeRoom::FakeRoom(FakeRoomClient& client, RoomOptions options) : localIdentity(client.localIdentity), client_(client)
{
    log->options = std::move(options);
}

FakeRoom::~FakeRoom()
{
    // A newer room may already be the live one; destroying an older room must not clear that
    // pointer.
    if (client_.live_ == this) client_.live_ = nullptr;
}

QCoro::Task<void> FakeRoom::connect(QString url, QString token)
{
    log->url = std::move(url);
    log->token = std::move(token);
    log->connected = true;
    co_return;
}

QCoro::Task<void> FakeRoom::setE2eeEnabled(bool enabled)
{
    log->e2eeEnabled = enabled;
    co_return;
}

// Builds the participant anew from published_ on each call, so it follows publish() and
// unpublish() at once. There is none until connect() has run.
std::optional<RoomParticipant> FakeRoom::localParticipant() const
{
    if (!log->connected) return std::nullopt;
    RoomParticipant own;
    own.identity = localIdentity;
    own.name = localIdentity;
    for (const auto& track : published_) {
        RoomPublication publication;
        publication.trackId = track->id();
        publication.source = track->source();
        publication.encryption = RoomEncryptionType::gcm;
        publication.subscribed = true;
        publication.track = track;
        // One microphone track among the published ones is enough to set this.
        own.microphoneEnabled = own.microphoneEnabled || track->source() == RoomTrackSource::microphone;
        own.publications.push_back(std::move(publication));
    }
    return own;
}

QCoro::Task<void> FakeRoom::subscribe(QString participantIdentity, QString trackId)
{
    // Thrown inside the coroutine, so the caller gets it on awaiting the task. Nothing is logged
    // and no signal is sent.
    if (client_.failSubscribe) throw StateError("Subscription refused");
    log->subscriptions.push_back(trackId);
    for (RoomParticipant& remote : remotes_) {
        if (remote.identity != participantIdentity) continue;
        for (RoomPublication& publication : remote.publications)
            if (publication.trackId == trackId) publication.subscribed = true;
    }
    // Sent after the flags are set, and also when no publication matched.
    emit roomChanged();
    co_return;
}

QCoro::Task<void> FakeRoom::publish(std::shared_ptr<RoomLocalTrack> track)
{
    if (client_.failPublish) throw StateError("Publish refused");
    // The id must be read before the next line moves the track away. The log keeps it after
    // unpublish(), while published_ lists only current tracks.
    log->published.push_back(track->id());
    published_.push_back(std::move(track));
    co_return;
}

// Gives the first publication from that source, or none before connect().
std::optional<RoomPublication> FakeRoom::ownPublication(RoomTrackSource source) const
{
    const std::optional<RoomParticipant> own = localParticipant();
    if (!own) return std::nullopt;
    for (const RoomPublication& publication : own->publications)
        if (publication.source == source) return publication;
    return std::nullopt;
}

QCoro::Task<void> FakeRoom::unpublish(QString trackId)
{
    // While a test holds the gate, the track stays in published_ and is still reported as
    // published.
    if (client_.withdrawalGate) co_await client_.withdrawalGate->wait();
    for (auto it = published_.begin(); it != published_.end(); ++it) {
        if ((*it)->id() != trackId) continue;
        // This copy keeps the track alive once it is erased from the list, through the awaited
        // stop().
        auto track = *it;
        published_.erase(it);
        // The client stops what it withdraws.
        co_await track->stop();
        // The erase invalidated the iterator, so the loop must end here. An unknown id runs
        // through the loop and changes nothing.
        co_return;
    }
}

QCoro::Task<void> FakeRoom::disconnect()
{
    // Throws before the log is touched, so a failed attempt leaves disconnected unset.
    if (client_.failDisconnect) throw StateError("Room disconnect failed");
    log->disconnected = true;
    co_return;
}

QCoro::Task<void> FakeRoom::dispose()
{
    log->disposed = true;
    co_return;
}

// A second join with the same identity replaces the first entry instead of adding another. With
// announce false the list changes silently, which lets a test make several changes before one
// signal.
void FakeRoom::join(RoomParticipant participant, bool announce)
{
    bool known = false;
    for (RoomParticipant& remote : remotes_)
        if (remote.identity == participant.identity) {
            remote = participant;
            known = true;
        }
    if (!known) remotes_.push_back(std::move(participant));
    if (announce) emit roomChanged();
}

void FakeRoom::leave(const QString& identity)
{
    remotes_.removeIf([&](const RoomParticipant& remote) { return remote.identity == identity; });
    emit roomChanged();
}

RoomPublication FakeRoom::cameraPublication(const QString& trackId, std::optional<RoomEncryptionType> encryption)
{
    RoomPublication publication;
    publication.trackId = trackId;
    publication.source = RoomTrackSource::camera;
    publication.encryption = encryption;
    auto track = std::make_shared<FakeRoomTrack>(trackId, RoomTrackSource::camera, RoomCameraCapture{});
    // Gives the track a picture from the start, so a view has something to show without a further
    // call.
    track->render(QColor(0x3a, 0x6e, 0xa5));
    publication.track = std::move(track);
    return publication;
}

// Carries no track object, unlike the camera publication.
RoomPublication FakeRoom::microphonePublication(const QString& trackId)
{
    RoomPublication publication;
    publication.trackId = trackId;
    publication.source = RoomTrackSource::microphone;
    publication.encryption = RoomEncryptionType::gcm;
    return publication;
}

QCoro::Task<std::unique_ptr<RoomKeyProvider>> FakeRoomClient::createKeyProvider()
{
    auto log = std::make_shared<FakeKeyLog>();
    // The client's copy must be taken before the log is moved into the provider below.
    keyLogs.push_back(log);
    co_return std::make_unique<FakeRoomKeyProvider>(std::move(log));
}

std::unique_ptr<Room> FakeRoomClient::createRoom(RoomOptions options)
{
    auto room = std::make_unique<FakeRoom>(*this, std::move(options));
    roomLogs.push_back(room->log);
    // A plain pointer that owns nothing: the caller owns the room, and the room's destructor
    // resets this.
    live_ = room.get();
    return room;
}

QCoro::Task<std::shared_ptr<RoomLocalTrack>> FakeRoomClient::createCameraTrack(RoomCameraCapture capture)
{
    if (cameraGate) co_await cameraGate->wait();
    // Checked after the gate, so a test can decide on failure while the call is waiting. A failed
    // call uses no track number.
    if (failCamera) throw StateError("Camera unavailable");
    auto track = std::make_shared<FakeRoomTrack>(QStringLiteral("local-camera-%1").arg(++trackCount_),
                                                 RoomTrackSource::camera, capture);
    track->render(QColor(0x4c, 0x8a, 0x5a));
    tracks.push_back(track);
    co_return track;
}

QCoro::Task<std::shared_ptr<RoomLocalTrack>> FakeRoomClient::createAudioTrack()
{
    // The counter is shared with camera tracks: a camera made first is local-camera-1 and the
    // microphone after it is local-microphone-2.
    auto track = std::make_shared<FakeRoomTrack>(QStringLiteral("local-microphone-%1").arg(++trackCount_),
                                                 RoomTrackSource::microphone, RoomCameraCapture{});
    tracks.push_back(track);
    co_return track;
}

} // namespace kavo::test
