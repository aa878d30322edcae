// The scriptable media stack.
#include "tests/support/fake_call_media_stack.h"

#include "base/errors.h"

#include <functional>

namespace kavo::test {

namespace {

// A step, then the value read once it answered.
template <typename T>
QCoro::Task<T> readAfter(std::shared_ptr<FakeCallScript> script, QString operation, std::function<T()> read)
{
    // The script is a by-value parameter, so the suspended coroutine keeps it alive. `read` runs
    // only after the step has answered, so a held query returns the state at its release, not at
    // its call.
    auto stepping = script->step(std::move(operation));
    co_await std::move(stepping);
    co_return read();
}

} // namespace

FakeCallScript::~FakeCallScript()
{
    endWaiting();
}

void FakeCallScript::endWaiting()
{
    // The map is moved out before anything resumes, because a resumed coroutine may call step()
    // again and add to waiters_ during the loop.
    auto waiters = std::move(waiters_);
    for (auto& list : waiters) {
        for (auto& waiter : list) {
            *waiter.failed = true;
            // The flag lives in the suspended step's own frame, so it is written first: once
            // resumed, the step may finish and its frame be gone.
            waiter.handle.resume();
        }
    }
}

void FakeCallScript::hold(const QString& operation)
{
    // step() looks at this once, on entry, so a hold affects later calls only.
    held_[operation] = true;
}

void FakeCallScript::release(const QString& operation)
{
    // The hold is lifted before the waiters resume, so a continuation that calls the same
    // operation again passes straight through. Taking the list out also keeps the loop clear of
    // changes to waiters_. Waiters resume in the order they arrived, inside this call.
    held_.remove(operation);
    auto waiting = waiters_.take(operation);
    for (auto& waiter : waiting) waiter.handle.resume();
}

void FakeCallScript::fail(const QString& operation, const QString& message)
{
    // A second text for the same operation replaces the first. A failure does not run out after
    // one call.
    failures_[operation] = message;
}

void FakeCallScript::answer(const QString& operation)
{
    // This clears a scripted failure only; a hold stays until release().
    failures_.remove(operation);
}

int FakeCallScript::count(const QString& operation) const
{
    // Calls are recorded before they wait or fail, so held and failed calls count too.
    int found = 0;
    for (const auto& call : calls_)
        if (call.operation == operation) ++found;
    return found;
}

Json FakeCallScript::last(const QString& operation) const
{
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->operation == operation) return it->arguments;
    // Null stands apart from the empty object that step() records for a call without arguments.
    return nullptr;
}

int FakeCallScript::waiting(const QString& operation) const
{
    const auto it = waiters_.find(operation);
    return it == waiters_.end() ? 0 : int(it->size());
}

// Besides step(), the renderer's show() uses this directly: it is synchronous, so it can be
// neither held nor failed.
void FakeCallScript::record(QString operation, Json arguments)
{
    calls_.push_back({std::move(operation), std::move(arguments)});
}

QCoro::Task<void> FakeCallScript::step(QString operation, Json arguments)
{
    // Recording comes first, so a test can see a call that is still waiting. The name is copied,
    // not moved, because the checks below still need it.
    record(operation, std::move(arguments));
    if (held_.value(operation)) {
        // This local stays in the coroutine's frame during the suspension, which keeps the pointer
        // stored in the waiter valid.
        bool failed = false;
        // await_ready() is false, so a held call really suspends. Its handle goes into the list
        // for its operation, where release() or endWaiting() picks it up.
        struct Awaiter {
            FakeCallScript* script;
            QString operation;
            bool* failed;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) { script->waiters_[operation].push_back({handle, failed}); }
            void await_resume() const noexcept {}
        };
        Awaiter awaiter{this, operation, &failed};
        co_await awaiter;
        if (failed) throw StateError("The fake media stack is gone");
    }
    // The failure is looked up after the wait, so hold, fail and then release makes the already
    // waiting call fail with that text.
    if (failures_.contains(operation)) throw StateError(failures_.value(operation).toStdString());
}

FakeCallMediaTrack::FakeCallMediaTrack(std::shared_ptr<FakeCallScript> script, QString id, QString kind)
    : script_(std::move(script)), id_(std::move(id)), kind_(std::move(kind))
{
}

QCoro::Task<void> FakeCallMediaTrack::stop()
{
    // The local copy keeps the script alive while the step is suspended; the other operations here
    // do the same.
    auto script = script_;
    auto stepping = script->step(QStringLiteral("track.stop"), Json{{"track", id_.toStdString()}});
    co_await std::move(stepping);
    // Set only once the step has answered: a held or failing stop leaves the track unstopped, and
    // released() on its stream false.
    stopped_ = true;
}

QCoro::Task<bool> FakeCallMediaTrack::switchCamera()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("switchCamera"), Json{{"track", id_.toStdString()}});
    co_await std::move(stepping);
    // The side changes only after success, and the new side is returned. A track starts on the
    // front camera, so the first switch returns false.
    front = !front;
    co_return front;
}

QCoro::Task<bool> FakeCallMediaTrack::hasTorch()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("hasTorch"), Json{{"track", id_.toStdString()}});
    co_await std::move(stepping);
    // Only the back camera offers a torch: a captured track with `torch` set answers false at
    // first and true after one switchCamera().
    co_return bool(torch && !front);
}

QCoro::Task<void> FakeCallMediaTrack::setTorch(bool on)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("setTorch"), Json{{"track", id_.toStdString()}, {"on", on}});
    co_await std::move(stepping);
    // This stores the request as given, without consulting hasTorch().
    torchOn = on;
}

FakeCallMediaStream::FakeCallMediaStream(std::shared_ptr<FakeCallScript> script, QString id,
                                         std::vector<std::shared_ptr<CallMediaTrack>> tracks)
    : script_(std::move(script)), id_(std::move(id)), tracks_(std::move(tracks))
{
}

QCoro::Task<void> FakeCallMediaStream::dispose()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("stream.dispose"), Json{{"stream", id_.toStdString()}});
    co_await std::move(stepping);
    // Disposing does not stop the tracks; each needs its own stop() before released() turns true.
    disposed_ = true;
}

bool FakeCallMediaStream::released() const
{
    // The cast relies on the stream holding only FakeCallMediaTrack objects, as the streams made
    // here do. A stream without tracks counts as released once it is disposed.
    for (const auto& track : tracks_)
        if (!static_cast<FakeCallMediaTrack&>(*track).stopped()) return false;
    return disposed_;
}

FakeCallRtpSender::FakeCallRtpSender(std::shared_ptr<FakeCallScript> script, CallSenderParameters parameters)
    : current(std::move(parameters)), script_(std::move(script))
{
}

QCoro::Task<CallSenderParameters> FakeCallRtpSender::parameters()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("sender.parameters"));
    co_await std::move(stepping);
    // The caller gets a copy, so editing it changes nothing until it is passed to setParameters().
    co_return CallSenderParameters(current);
}

QCoro::Task<void> FakeCallRtpSender::setParameters(CallSenderParameters parameters)
{
    auto script = script_;
    // An encoding without a limit is recorded as null, so positions still match the encodings: no
    // limit followed by 500000 gives [null, 500000].
    Json encodings = Json::array();
    for (const auto& encoding : parameters.encodings)
        encodings.push_back(encoding.maxBitrate ? Json(*encoding.maxBitrate) : Json());
    auto stepping = script->step(QStringLiteral("sender.setParameters"),
                          Json{{"degradationPreference", parameters.degradationPreference.toStdString()},
                               {"maxBitrates", encodings}});
    co_await std::move(stepping);
    // `current` changes only when the step succeeds, so after a scripted failure the old
    // parameters remain.
    current = std::move(parameters);
}

FakeCallPeerConnection::FakeCallPeerConnection(std::shared_ptr<FakeCallScript> script, Json configuration, int number)
    : script_(std::move(script)), configuration_(std::move(configuration)), number_(number)
{
}

QCoro::Task<CallSessionDescription> FakeCallPeerConnection::createOffer(Json constraints)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("createOffer"), constraints);
    co_await std::move(stepping);
    // The text carries the connection's number, so connection 2 offers "v=0 offer 2" and a test
    // can tell whose description it holds. The signaling state does not change until the
    // description is set.
    co_return CallSessionDescription{QStringLiteral("v=0 offer %1").arg(number_), QStringLiteral("offer")};
}

QCoro::Task<CallSessionDescription> FakeCallPeerConnection::createAnswer(Json constraints)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("createAnswer"), constraints);
    co_await std::move(stepping);
    co_return CallSessionDescription{QStringLiteral("v=0 answer %1").arg(number_), QStringLiteral("answer")};
}

QCoro::Task<void> FakeCallPeerConnection::setLocalDescription(CallSessionDescription description)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("setLocalDescription"), Json{{"type", description.type.toStdString()}});
    co_await std::move(stepping);
    // Checked after the step, so closing the connection while this call is held makes it fail on
    // release.
    if (closed_) throw StateError("Peer connection closed");
    if (description.type == QLatin1String("rollback")) {
        rollBack();
        co_return;
    }
    localSet_ = true;
    // A new offer (an ICE restart) waits for the answer to it before the connection comes back.
    if (description.type == QLatin1String("offer")) remoteSet_ = false;
    // Only an offer leaves the negotiation open; an answer completes it.
    signalingState_ = description.type == QLatin1String("offer") ? QStringLiteral("have-local-offer") : QStringLiteral("stable");
    // Each local offer or answer yields one candidate; for connection 2 it begins "candidate:2"
    // and uses port 50002. The flags and signaling state are updated before the signal, so a slot
    // that reads them sees the new values.
    if (localSet_)
        Q_EMIT iceCandidate(CallIceCandidate{QStringLiteral("candidate:%1 1 udp 2122260223 127.0.0.1 5000%1 typ host").arg(number_),
                                             QStringLiteral("0"), 0});
    connectWhenReady();
}

QCoro::Task<void> FakeCallPeerConnection::setRemoteDescription(CallSessionDescription description)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("setRemoteDescription"), Json{{"type", description.type.toStdString()}});
    co_await std::move(stepping);
    if (closed_) throw StateError("Peer connection closed");
    if (description.type == QLatin1String("rollback")) {
        rollBack();
        co_return;
    }
    remoteSet_ = true;
    // A remote offer stays pending until a local answer is set, while a remote answer settles the
    // local offer.
    signalingState_ = description.type == QLatin1String("offer") ? QStringLiteral("have-remote-offer") : QStringLiteral("stable");
    connectWhenReady();
}

QCoro::Task<Json> FakeCallPeerConnection::configuration()
{
    return readAfter<Json>(script_, QStringLiteral("configuration"), [this] { return Json(configuration_); });
}

QCoro::Task<void> FakeCallPeerConnection::setConfiguration(Json configuration)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("setConfiguration"), configuration);
    co_await std::move(stepping);
    // Replaced only after the step succeeds, so configurationMap() shows the last configuration
    // that was accepted.
    configuration_ = std::move(configuration);
}

QCoro::Task<void> FakeCallPeerConnection::restartIce()
{
    // Nothing but the record changes here. The restart takes effect through the next local offer,
    // which clears remoteSet_ in setLocalDescription().
    auto script = script_;
    auto stepping = script->step(QStringLiteral("restartIce"));
    co_await std::move(stepping);
}

QCoro::Task<void> FakeCallPeerConnection::addCandidate(CallIceCandidate candidate)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("addCandidate"), Json{{"candidate", candidate.candidate.toStdString()}});
    co_await std::move(stepping);
    // A candidate may come before the descriptions: it is kept, and connectWhenReady() runs again
    // after each description, so the order does not matter.
    added_.push_back(std::move(candidate));
    connectWhenReady();
}

QCoro::Task<QString> FakeCallPeerConnection::connectionState()
{
    return readAfter<QString>(script_, QStringLiteral("connectionState"), [this] { return QString(connectionState_); });
}

QCoro::Task<QString> FakeCallPeerConnection::iceConnectionState()
{
    return readAfter<QString>(script_, QStringLiteral("iceConnectionState"), [this] { return QString(iceState_); });
}

QCoro::Task<QString> FakeCallPeerConnection::signalingState()
{
    return readAfter<QString>(script_, QStringLiteral("signalingState"), [this] { return QString(signalingState_); });
}

QCoro::Task<Json> FakeCallPeerConnection::statistics()
{
    // `stats` is read when the step answers, so a test can change it while the call is held.
    return readAfter<Json>(script_, QStringLiteral("statistics"), [this] { return Json(stats); });
}

QCoro::Task<std::shared_ptr<CallRtpSender>> FakeCallPeerConnection::addTrack(std::shared_ptr<CallMediaTrack> track,
                                                                             std::shared_ptr<CallMediaStream> stream)
{
    auto script = script_;
    // The stream may be null and is then recorded as an empty id; the track must not be null.
    auto stepping = script->step(QStringLiteral("addTrack"),
                          Json{{"track", track->id().toStdString()}, {"kind", track->kind().toStdString()},
                               {"stream", stream ? stream->id().toStdString() : std::string()}});
    co_await std::move(stepping);
    // A video sender copies videoParameters as they are now, so a test has to change them before
    // the track is added. Other kinds start with default parameters.
    auto sender = std::make_shared<FakeCallRtpSender>(
        script_, track->kind() == QLatin1String("video") ? videoParameters : CallSenderParameters{});
    senders_.push_back(sender);
    co_return sender;
}

QCoro::Task<void> FakeCallPeerConnection::close()
{
    auto script = script_;
    // Closed before the step, unlike the flags of other operations: even a close that is held or
    // fails stops state changes and makes later descriptions throw.
    closed_ = true;
    auto stepping = script->step(QStringLiteral("close"), Json{{"connection", number_}});
    co_await std::move(stepping);
}

QCoro::Task<void> FakeCallPeerConnection::dispose()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("dispose"), Json{{"connection", number_}});
    co_await std::move(stepping);
    disposed_ = true;
}

void FakeCallPeerConnection::setState(const QString& connection, const QString& ice)
{
    // A closed connection reports no further state changes.
    if (closed_) return;
    // An empty string leaves that state alone, and an unchanged value emits nothing. When both
    // change, the ICE signal goes out before the connection signal.
    if (!ice.isEmpty() && ice != iceState_) {
        iceState_ = ice;
        Q_EMIT iceConnectionStateChanged(ice);
    }
    if (!connection.isEmpty() && connection != connectionState_) {
        connectionState_ = connection;
        Q_EMIT connectionStateChanged(connection);
    }
}

void FakeCallPeerConnection::rollBack()
{
    // Before the first completed negotiation both flags become false; after it both become true.
    // So rolling back a restart offer brings back the remoteSet_ that the offer had cleared.
    localSet_ = negotiated_;
    remoteSet_ = negotiated_;
    signalingState_ = QStringLiteral("stable");
}

void FakeCallPeerConnection::connectWhenReady()
{
    // This comes before the early return, so a negotiation completed while already connected is
    // still remembered for rollBack().
    if (localSet_ && remoteSet_ && signalingState_ == QLatin1String("stable")) negotiated_ = true;
    // Added candidates are kept, so after a test sets "disconnected" the next completed offer and
    // answer reconnect without a new one. A connection that never left "connected" emits nothing
    // again.
    if (closed_ || !localSet_ || !remoteSet_ || added_.empty() || connectionState_ == QLatin1String("connected")) return;
    // Going through the middle states gives listeners checking, connecting, then connected twice,
    // for ICE and for the connection. If a slot closes the connection during the first call, the
    // second does nothing.
    setState(QStringLiteral("connecting"), QStringLiteral("checking"));
    setState(QStringLiteral("connected"), QStringLiteral("connected"));
}

QCoro::Task<void> FakeCallVideoRenderer::initialize()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("renderer.initialize"));
    co_await std::move(stepping);
    // Stays false while the step is held or when it fails.
    initialized = true;
}

void FakeCallVideoRenderer::show(std::shared_ptr<CallMediaStream> stream)
{
    // Recorded before the pointer is moved away; showing null, which clears the picture, is
    // recorded as an empty id. The signal comes last, so a slot calling frame() already sees the
    // new stream.
    script_->record(QStringLiteral("renderer.show"), Json{{"stream", stream ? stream->id().toStdString() : std::string()}});
    shown = std::move(stream);
    emit frameChanged();
}

void FakeCallPeerConnection::deliverRemoteVideo()
{
    // For connection 3 the ids are "remote-video-3" and "remote-3". The stream does not join the
    // stack's `streams`, which holds captured ones only.
    auto track = std::make_shared<FakeCallMediaTrack>(script_, QStringLiteral("remote-video-%1").arg(number_), QStringLiteral("video"));
    auto stream = std::make_shared<FakeCallMediaStream>(script_, QStringLiteral("remote-%1").arg(number_),
                                                        std::vector<std::shared_ptr<CallMediaTrack>>{track});
    // `this->` is needed because the local variable `track` hides the signal of the same name.
    Q_EMIT this->track(track, {stream});
}

QImage FakeCallVideoRenderer::pattern()
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    // Order is top left, top right, bottom left, bottom right. Pixel (100, 90) lies right of 80
    // and below 60, so its index is 2 + 1 = 3, the last colour. All are opaque, so premultiplying
    // leaves their values unchanged.
    const QRgb quarters[] = {0xFFE53935, 0xFF43A047, 0xFF1E88E5, 0xFFFDD835};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, quarters[(y < image.height() / 2 ? 0 : 2) + (x < image.width() / 2 ? 0 : 1)]);
    return image;
}

QImage FakeCallVideoRenderer::frame() const
{
    // Only `shown` decides: without a stream the image is null, otherwise it is the same pattern
    // each time.
    if (!shown) return {};
    return pattern();
}

QCoro::Task<void> FakeCallVideoRenderer::dispose()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("renderer.dispose"));
    co_await std::move(stepping);
    disposed = true;
}

FakeCallMediaStack::FakeCallMediaStack() : script_(std::make_shared<FakeCallScript>()) {}

FakeCallMediaStack::~FakeCallMediaStack()
{
    // A waiting step holds the script it waits on, so the script's own end would never come.
    script_->endWaiting();
}

QCoro::Task<std::shared_ptr<CallPeerConnection>> FakeCallMediaStack::createPeerConnection(Json configuration, Json constraints)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("createPeerConnection"),
                          Json{{"configuration", configuration}, {"constraints", constraints}});
    co_await std::move(stepping);
    // The number is taken after the step, so a failed call uses none. Connections and captured
    // streams share the counter: a capture followed by a connection gives "stream-1" and
    // connection 2.
    auto connection = std::make_shared<FakeCallPeerConnection>(script, configuration, ++made_);
    connections.push_back(connection);
    co_return connection;
}

QCoro::Task<std::shared_ptr<CallMediaStream>> FakeCallMediaStack::getUserMedia(Json constraints)
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("getUserMedia"), constraints);
    co_await std::move(stepping);
    const int number = ++made_;
    std::vector<std::shared_ptr<CallMediaTrack>> tracks;
    tracks.push_back(std::make_shared<FakeCallMediaTrack>(script, QStringLiteral("audio-%1").arg(number), QStringLiteral("audio")));
    // Both a missing "video" and an explicit false give audio only; true or an object of
    // constraints adds a video track.
    if (constraints.value("video", Json(false)) != false) {
        auto video = std::make_shared<FakeCallMediaTrack>(script, QStringLiteral("video-%1").arg(number), QStringLiteral("video"));
        // Copied at capture, so changing torchOnBackCamera later does not affect existing tracks.
        video->torch = torchOnBackCamera;
        tracks.push_back(video);
    }
    auto stream = std::make_shared<FakeCallMediaStream>(script, QStringLiteral("stream-%1").arg(number), std::move(tracks));
    // The shared pointer kept here lets a test check released() after the caller has dropped the
    // stream.
    streams.push_back(stream);
    co_return stream;
}

std::unique_ptr<CallVideoRenderer> FakeCallMediaStack::createRenderer()
{
    auto renderer = std::make_unique<FakeCallVideoRenderer>(script_);
    // The caller owns the renderer, so this raw pointer is valid only while the caller keeps it.
    // Creation does not pass through the script and cannot be held or failed.
    renderers.push_back(renderer.get());
    return renderer;
}

QCoro::Task<void> FakeCallMediaStack::setSpeakerphoneOn(bool on)
{
    // The audio route is not stored anywhere; a test reads the choice from the recorded arguments.
    auto script = script_;
    auto stepping = script->step(QStringLiteral("setSpeakerphoneOn"), Json{{"on", on}});
    co_await std::move(stepping);
}

QCoro::Task<void> FakeCallMediaStack::setSpeakerphoneOnButPreferBluetooth()
{
    auto script = script_;
    auto stepping = script->step(QStringLiteral("setSpeakerphoneOnButPreferBluetooth"));
    co_await std::move(stepping);
}

} // namespace kavo::test
