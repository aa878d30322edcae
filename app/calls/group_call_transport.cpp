// The media side of a group video call.
#include "calls/group_call_transport.h"

#include "base/async.h"
#include "base/errors.h"
#include "calls/group_call_cleanup.h"
#include "calls/group_call_crypto.h"

namespace kavo {

namespace {

const QString unexpectedParticipant = QStringLiteral("unexpected_participant");
const QString unencryptedTrack = QStringLiteral("unencrypted_track");

// Any state outside these three makes the trackEncryptionChanged handler in connect() fail the
// call with media_encryption_failed, so a state added to the enum ends calls until it is listed
// here.
bool acceptedEncryptionState(RoomEncryptionState state)
{
    return state == RoomEncryptionState::fresh || state == RoomEncryptionState::ok ||
           state == RoomEncryptionState::keyRatcheted;
}

GroupCallPeer roomPeerOf(const RoomParticipant& participant, bool local)
{
    GroupCallPeer peer;
    peer.id = participant.identity;
    // A participant without a name is shown by its identity, so the name is empty only when the
    // identity is too.
    peer.name = participant.name.isEmpty() ? participant.identity : participant.name;
    peer.local = local;
    peer.microphoneEnabled = participant.microphoneEnabled;
    for (const RoomPublication& publication : participant.publications) {
        if (publication.source != RoomTrackSource::camera || publication.muted || !publication.track) continue;
        // The camera counts as on once an unmuted camera publication has a track, while videoTrack
        // is filled only if that track yields video. A peer can therefore have cameraEnabled set
        // and no videoTrack.
        peer.cameraEnabled = true;
        if (publication.track->video()) peer.videoTrack = publication.track;
    }
    return peer;
}

// The track is taken by value so that the coroutine frame owns a reference until stop() has
// finished, even if the cleanup step that started it is already gone. disposeTrack() does the
// same.
QCoro::Task<void> stopTrack(std::shared_ptr<RoomLocalTrack> track)
{
    auto stopping = track->stop();
    co_await std::move(stopping);
}

QCoro::Task<void> disposeTrack(std::shared_ptr<RoomLocalTrack> track)
{
    auto disposing = track->dispose();
    co_await std::move(disposing);
}

// Gives steps with purely synchronous work the task that a cleanup step has to return. Those
// lambdas are plain functions, not coroutines: their work is done by the time this task is handed
// back.
QCoro::Task<void> noStep()
{
    co_return;
}

} // namespace

// connect() puts both halves into the room options, while publishNew() reads only the capture half
// for a new camera track. The camera side affects the capture alone.
GroupCallCameraPreset groupCallCameraPreset(bool conserveEnergy, bool backCamera)
{
    GroupCallCameraPreset preset;
    if (conserveEnergy) {
        preset.capture = {320, 180, 10, backCamera};
        preset.encoding = {15, 160'000};
    } else {
        preset.capture = {640, 360, 15, backCamera};
        preset.encoding = {20, 450'000};
    }
    return preset;
}

// Accepts null, which connect() passes when creating the provider itself failed. The shared key is
// zeroed before dispose(), while the provider can still be called, and each step holds its own
// reference to the provider.
QCoro::Task<void> releaseRoomKeyProvider(std::shared_ptr<RoomKeyProvider> provider)
{
    if (!provider) co_return;
    std::vector<GroupCallCleanupStep> steps;
    steps.emplace_back([provider]() -> QCoro::Task<void> {
        provider->zeroSharedKey();
        return noStep();
    });
    steps.emplace_back([provider] { return provider->dispose(); });
    auto cleaning = runGroupCallCleanup(std::move(steps));
    co_await std::move(cleaning);
}

LiveKitGroupCallTransport::LiveKitGroupCallTransport(RoomClient& client, QObject* parent)
    : QObject(parent), client_(client)
{
}

LiveKitGroupCallTransport::~LiveKitGroupCallTransport()
{
    // Ended first, so that a coroutine of this object resuming later finds its watch dead and
    // leaves the members alone.
    life_.end();
    for (const auto& connection : roomEvents_) QObject::disconnect(connection);
    QObject::disconnect(roomChanges_);
}

// The own participant comes first, then the remote ones; without a room the list is empty. check()
// tests this same list, so the own identity must be among the allowed ids and counts towards
// maxParticipants.
QList<GroupCallPeer> LiveKitGroupCallTransport::peers() const
{
    QList<GroupCallPeer> list;
    if (!room_) return list;
    if (const std::optional<RoomParticipant> own = room_->localParticipant()) list.push_back(roomPeerOf(*own, true));
    for (const RoomParticipant& remote : room_->remoteParticipants()) list.push_back(roomPeerOf(remote, false));
    return list;
}

// Also serves as a gate: setMedia() and replaceCameraCapture() call it only for its exception.
// Once a failure code is set, both throw until the next connect() clears the code.
RoomParticipant LiveKitGroupCallTransport::local() const
{
    if (!room_ || failureCode_) throw StateError("No encrypted call");
    const std::optional<RoomParticipant> own = room_->localParticipant();
    if (!own) throw StateError("No encrypted call");
    return *own;
}

void LiveKitGroupCallTransport::fail(const QString& code)
{
    // The first failure wins. If a stranger sets unexpected_participant and the room then drops,
    // room_disconnected is ignored and the real cause stays readable. disconnect() keeps the code
    // too; only connect() resets it.
    if (failureCode_) return;
    failureCode_ = code;
    emit changed();
}

// Validates the whole room before asking for any track: first who is present, then what the
// remotes publish, then the missing subscriptions. It runs on every room change and after joining,
// publishing and withdrawing. A failure is only recorded and signalled here; the room stays joined
// until disconnect() is called.
void LiveKitGroupCallTransport::check()
{
    if (!room_) return;
    const QList<GroupCallPeer> present = peers();
    // Exactly maxParticipants peers still pass. With the ids a and b allowed, a room holding a and
    // c fails although its size is fine.
    bool stranger = present.size() > maxParticipants;
    for (const GroupCallPeer& peer : present) stranger = stranger || !allowedIds_.contains(peer.id);
    if (stranger) {
        fail(unexpectedParticipant);
        return;
    }
    const QList<RoomParticipant> remotes = room_->remoteParticipants();
    for (const RoomParticipant& remote : remotes)
        for (const RoomPublication& publication : remote.publications) {
            const bool encrypted = publication.encryption == RoomEncryptionType::gcm;
            const bool media = publication.source == RoomTrackSource::camera ||
                               publication.source == RoomTrackSource::microphone;
            // Both conditions share one code: a publication that is neither camera nor microphone
            // fails as unencrypted_track even when it is encrypted with gcm.
            if (!encrypted || !media) {
                fail(unencryptedTrack);
                return;
            }
        }
    // All are marked pending before the first request: a client that answers at once re-enters here.
    std::vector<std::pair<QString, QString>> wanted;
    for (const RoomParticipant& remote : remotes)
        for (const RoomPublication& publication : remote.publications) {
            // Room changes can arrive while a request is still running; without the pending set
            // each of them would request the same track again.
            if (publication.subscribed || pendingSubscriptions_.contains(publication.trackId)) continue;
            pendingSubscriptions_.insert(publication.trackId);
            wanted.emplace_back(remote.identity, publication.trackId);
        }
    // The copy ties all requests to the room just checked, even if an immediate answer leads to
    // room_ being replaced during the loop.
    const std::shared_ptr<Room> room = room_;
    for (const auto& [identity, trackId] : wanted) fireAndForget(subscribe(room, identity, trackId), "a group call subscription");
    emit changed();
}

QCoro::Task<void> LiveKitGroupCallTransport::subscribe(std::shared_ptr<Room> room, QString identity, QString trackId)
{
    const LifeGuard::Watch watch = life_.watch();
    bool refused = false;
    try {
        auto subscribing = room->subscribe(identity, trackId);
        co_await std::move(subscribing);
    } catch (const std::exception&) {
        // A refusal counts only for the room it was asked of.
        refused = true;
    }
    // The transport may have been destroyed during the wait, so the watch is tested before any
    // member is touched.
    if (!watch.alive()) co_return;
    // Cleared after success and refusal alike, so a later check() can ask again if the track is
    // still not subscribed.
    pendingSubscriptions_.remove(trackId);
    if (refused && room_ == room) fail(QStringLiteral("subscription_failed"));
}

QCoro::Task<void> LiveKitGroupCallTransport::connect(std::shared_ptr<GroupCallKey> key, bool conserveEnergy,
                                                     QSet<QString> memberIds, QString token, QString url)
{
    if (!supportsE2ee() || !key || key->destroyed() || !url.startsWith(QLatin1String("wss://")))
        throw StateError("E2EE unavailable");
    const LifeGuard::Watch watch = life_.watch();
    auto dropping = disconnect();
    co_await std::move(dropping);
    if (!watch.alive()) throw StateError("Call canceled");
    // Read after the disconnect() above, which raises the counter itself. Going from 4 to 5 there,
    // a value read earlier would make this attempt look canceled at its first test.
    const std::uint64_t generation = connectionGeneration_;
    failureCode_.reset();
    // Must follow disconnect(), which clears the allowed ids; set earlier, the list would be empty
    // and check() would take everyone for a stranger.
    allowedIds_ = memberIds;
    conserveEnergy_ = conserveEnergy;
    useBackCamera_ = false;

    std::shared_ptr<RoomKeyProvider> provider;
    std::exception_ptr providerFailure;
    try {
        auto creating = client_.createKeyProvider();
        provider = std::shared_ptr<RoomKeyProvider>(co_await std::move(creating));
        // No room exists yet, so the generation alone reveals a disconnect() during this wait.
        if (!watch.alive() || connectionGeneration_ != generation) throw StateError("Call canceled");
        auto keying = provider->setSharedKey(key->sdkKey());
        co_await std::move(keying);
        if (!watch.alive() || connectionGeneration_ != generation) throw StateError("Call canceled");
    } catch (...) {
        // co_await is not permitted inside a catch handler, so the exception is kept and the
        // provider released after the block. The join below follows the same pattern.
        providerFailure = std::current_exception();
    }
    if (providerFailure) {
        auto releasing = releaseRoomKeyProvider(provider);
        co_await std::move(releasing);
        std::rethrow_exception(providerFailure);
    }
    keyProvider_ = provider;

    RoomOptions options;
    // The room gets a raw pointer. keyProvider_ keeps the provider alive, and disconnect()
    // releases it only after the room's own steps.
    options.keyProvider = provider.get();
    const GroupCallCameraPreset preset = groupCallCameraPreset(conserveEnergy_, useBackCamera_);
    options.camera = preset.capture;
    options.videoEncoding = preset.encoding;
    std::shared_ptr<Room> room(client_.createRoom(options));
    // Stored and wired up before joining, so that changes and failures during the join are already
    // noticed.
    room_ = room;
    roomChanges_ = QObject::connect(room.get(), &Room::roomChanged, this, [this] { check(); });
    roomEvents_.push_back(QObject::connect(room.get(), &Room::trackEncryptionChanged, this, [this](RoomEncryptionState state) {
        if (!acceptedEncryptionState(state)) fail(QStringLiteral("media_encryption_failed"));
    }));
    roomEvents_.push_back(QObject::connect(room.get(), &Room::disconnected, this,
                                           [this] { fail(QStringLiteral("room_disconnected")); }));

    std::exception_ptr joinFailure;
    try {
        auto joining = room->connect(url, token);
        co_await std::move(joining);
        if (!watch.alive() || room_ != room) throw StateError("Call canceled");
        if (!room->hasE2eeManager()) throw StateError("E2EE initialization failed");
        auto encrypting = room->setE2eeEnabled(true);
        co_await std::move(encrypting);
        if (!watch.alive() || room_ != room) throw StateError("Call canceled");
        check();
        // Catches what check() just found as well as a failure signalled during the join. The
        // exception text is general; the precise reason stays in failureCode_.
        if (failureCode_) throw StateError("Unsafe media");
    } catch (...) {
        joinFailure = std::current_exception();
    }
    if (joinFailure) {
        // If the room is no longer current, a disconnect() has already taken it over, and calling
        // it again here could tear down a newer call.
        if (watch.alive() && room_ == room) {
            auto leaving = disconnect();
            co_await std::move(leaving);
        }
        std::rethrow_exception(joinFailure);
    }
}

QCoro::Task<void> LiveKitGroupCallTransport::disconnect()
{
    // Raised even when there is no room, which cancels a connect() still waiting for its key
    // provider. All members are then emptied before the first wait, so an overlapping disconnect()
    // finds nothing to release twice.
    ++connectionGeneration_;
    std::shared_ptr<Room> room = std::move(room_);
    room_.reset();
    std::shared_ptr<RoomKeyProvider> provider = std::move(keyProvider_);
    keyProvider_.reset();
    std::vector<QMetaObject::Connection> events = std::move(roomEvents_);
    roomEvents_.clear();
    const QMetaObject::Connection changes = roomChanges_;
    roomChanges_ = {};
    pendingSubscriptions_.clear();
    allowedIds_.clear();
    std::vector<std::shared_ptr<RoomLocalTrack>> tracks = std::move(ownedTracks_);
    ownedTracks_.clear();

    std::vector<GroupCallCleanupStep> steps;
    for (const auto& track : tracks) steps.emplace_back([track] { return stopTrack(track); });
    // The signals are cut before the room is left; otherwise leaving on purpose could be recorded
    // as room_disconnected.
    steps.emplace_back([changes]() -> QCoro::Task<void> {
        QObject::disconnect(changes);
        return noStep();
    });
    steps.emplace_back([events]() -> QCoro::Task<void> {
        for (const auto& connection : events) QObject::disconnect(connection);
        return noStep();
    });
    if (room) {
        steps.emplace_back([room] { return room->disconnect(); });
        steps.emplace_back([room] { return room->dispose(); });
    }
    for (const auto& track : tracks) steps.emplace_back([track] { return disposeTrack(track); });
    // Last, because the room was created with a raw pointer to this provider.
    steps.emplace_back([provider] { return releaseRoomKeyProvider(provider); });
    auto cleaning = runGroupCallCleanup(std::move(steps));
    co_await std::move(cleaning);
}

QCoro::Task<void> LiveKitGroupCallTransport::microphone(bool enabled)
{
    return setMedia(RoomTrackSource::microphone, enabled);
}

QCoro::Task<void> LiveKitGroupCallTransport::camera(bool enabled)
{
    return setMedia(RoomTrackSource::camera, enabled);
}

void LiveKitGroupCallTransport::forgetOwned(const std::shared_ptr<RoomLocalTrack>& track)
{
    std::erase(ownedTracks_, track);
}

// Ends in check() even if nothing was published, so changed is emitted unless a check fails. If
// the transport is destroyed during the wait it returns normally, and a caller must test its own
// watch before going on.
QCoro::Task<void> LiveKitGroupCallTransport::withdraw(std::shared_ptr<Room> room, RoomTrackSource source)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<RoomPublication> publication = room->ownPublication(source);
    if (publication) {
        auto withdrawing = room->unpublish(publication->trackId);
        co_await std::move(withdrawing);
        if (!watch.alive()) co_return;
        std::erase_if(ownedTracks_, [&](const auto& track) { return track->id() == publication->trackId; });
    }
    check();
}

QCoro::Task<void> LiveKitGroupCallTransport::publishNew(std::shared_ptr<Room> room, std::uint64_t generation,
                                                        RoomTrackSource source, const char* canceled)
{
    const LifeGuard::Watch watch = life_.watch();
    std::shared_ptr<RoomLocalTrack> track;
    if (source == RoomTrackSource::camera) {
        auto creating = client_.createCameraTrack(groupCallCameraPreset(conserveEnergy_, useBackCamera_).capture);
        track = co_await std::move(creating);
    } else {
        auto creating = client_.createAudioTrack();
        track = co_await std::move(creating);
    }
    // Owned before publishing starts, so a disconnect() during the publish finds the track and
    // stops it. If the transport is already gone, the test below throws and the track is stopped
    // and disposed through the failure path.
    if (watch.alive()) ownedTracks_.push_back(track);
    std::exception_ptr failure;
    try {
        if (!watch.alive() || room_ != room || connectionGeneration_ != generation) throw StateError(canceled);
        auto publishing = room->publish(track);
        co_await std::move(publishing);
        if (!watch.alive() || room_ != room || connectionGeneration_ != generation) throw StateError(canceled);
        check();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Dropped from the owned tracks before cleanup, so a later disconnect() does not stop and
    // dispose it again.
    if (watch.alive()) forgetOwned(track);
    std::vector<GroupCallCleanupStep> steps;
    steps.emplace_back([track] { return stopTrack(track); });
    steps.emplace_back([track] { return disposeTrack(track); });
    auto cleaning = runGroupCallCleanup(std::move(steps), failure);
    co_await std::move(cleaning);
}

QCoro::Task<void> LiveKitGroupCallTransport::setMedia(RoomTrackSource source, bool enabled)
{
    (void)local();
    std::shared_ptr<Room> room = room_;
    const std::uint64_t generation = connectionGeneration_;
    const bool published = room->ownPublication(source).has_value();
    if (!enabled) {
        auto withdrawing = withdraw(room, source);
        co_await std::move(withdrawing);
        co_return;
    }
    // Enabling a source that is already published changes nothing and opens no second capture.
    if (published) co_return;
    auto publishing = publishNew(room, generation, source, "Capture canceled");
    co_await std::move(publishing);
}

QCoro::Task<void> LiveKitGroupCallTransport::captureBudget(bool conserveEnergy)
{
    // Kept even without a room or camera, so the next camera track in this call uses it; connect()
    // overwrites it with its own argument.
    conserveEnergy_ = conserveEnergy;
    if (!room_ || !room_->ownPublication(RoomTrackSource::camera)) co_return;
    auto replacing = replaceCameraCapture();
    co_await std::move(replacing);
}

QCoro::Task<void> LiveKitGroupCallTransport::switchCamera()
{
    if (!room_ || !room_->ownPublication(RoomTrackSource::camera)) co_return;
    // The choice outlasts turning the camera off and on, since publishNew() reads it for each new
    // track; connect() returns to the front camera. Without a published camera the side does not
    // change.
    useBackCamera_ = !useBackCamera_;
    auto replacing = replaceCameraCapture();
    co_await std::move(replacing);
}

// Withdraws the old camera before creating the new one, so peers() shows no own camera in between.
// If the new capture fails, the camera stays off.
QCoro::Task<void> LiveKitGroupCallTransport::replaceCameraCapture()
{
    (void)local();
    const LifeGuard::Watch watch = life_.watch();
    std::shared_ptr<Room> room = room_;
    const std::uint64_t generation = connectionGeneration_;
    auto withdrawing = withdraw(room, RoomTrackSource::camera);
    co_await std::move(withdrawing);
    // Needed because withdraw() also returns normally when the transport is gone. The generation
    // taken before the withdrawal is passed on, so publishNew() measures against the same
    // connection.
    if (!watch.alive() || room_ != room || connectionGeneration_ != generation)
        throw StateError("Capture replacement canceled");
    auto publishing = publishNew(room, generation, RoomTrackSource::camera, "Capture canceled");
    co_await std::move(publishing);
}

} // namespace kavo
