// The peer connection: its operations answer through replies posted to the interface thread, its
// observer's events reach the port's signals there while the connection is open.
#include "platform/webrtc/webrtc_peer_connection.h"

#include "base/errors.h"
#include "base/json.h"
#include "platform/webrtc/webrtc_media_objects.h"
#include "platform/webrtc/webrtc_reply.h"
#include "platform/webrtc/webrtc_statistics.h"

#include <api/jsep.h>
#include <api/peer_connection_interface.h>
#include <api/rtp_sender_interface.h>
#include <api/rtp_transceiver_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <api/stats/rtc_stats_collector_callback.h>

#include <atomic>

namespace kavo::webrtc_adapter {

namespace {

using Native = webrtc::PeerConnectionInterface;

// What the observer shares with the wrapper: the open flag, read on the stack's threads to drop events
// early, and the wrapper itself, read and cleared on the interface thread only.
struct Link {
    // Names the thread on which events and replies arrive. It is a bare pointer, so its owner, the
    // stack, has to outlive the connection.
    QObject* context = nullptr;
    // Atomic because shut() writes it on the interface thread while the engine's threads read it.
    std::atomic<bool> open{true};
    CallPeerConnection* connection = nullptr;
};

// Checks the flag twice: here to spare the posting, and again on the interface thread because the
// connection may have closed in between. The queued call shares ownership of the link, so the
// second check still works after the connection object has gone.
template <typename Signal>
void postEvent(const std::shared_ptr<Link>& link, Signal signal)
{
    if (!link->open) return;
    postToInterface(link->context, [link, signal = std::move(signal)] {
        if (link->open && link->connection) signal(*link->connection);
    });
}

QString text(absl::string_view view)
{
    // The view need not end in a zero byte, so its length is passed along.
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// Turns the port's JSON into the engine's configuration. Missing keys take defaults and unusable
// server entries are skipped; only SDP semantics other than "unified-plan" are an error. An
// unknown bundle policy counts as "balanced".
Native::RTCConfiguration nativeConfiguration(const Json& configuration)
{
    Native::RTCConfiguration native;
    native.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    const std::string semantics = configuration.value("sdpSemantics", std::string("unified-plan"));
    if (semantics != "unified-plan") throw ArgumentError("Unsupported SDP semantics: " + semantics);
    const std::string bundle = configuration.value("bundlePolicy", std::string("balanced"));
    if (bundle == "max-bundle")
        native.bundle_policy = Native::kBundlePolicyMaxBundle;
    else if (bundle == "max-compat")
        native.bundle_policy = Native::kBundlePolicyMaxCompat;
    else
        native.bundle_policy = Native::kBundlePolicyBalanced;
    // Any value but "relay" means all candidates.
    native.type = configuration.value("iceTransportPolicy", std::string("all")) == "relay" ? Native::kRelay : Native::kAll;
    const auto servers = configuration.find("iceServers");
    // Having no servers is valid and leaves the list empty.
    if (servers == configuration.end() || !servers->is_array()) return native;
    for (const Json& entry : *servers) {
        if (!entry.is_object()) continue;
        Native::IceServer server;
        const auto urls = entry.find("urls");
        // "urls" may be a single string or an array; members of the array that are not strings are
        // skipped.
        if (urls != entry.end() && urls->is_string()) server.urls.push_back(urls->get<std::string>());
        if (urls != entry.end() && urls->is_array())
            for (const Json& url : *urls)
                if (url.is_string()) server.urls.push_back(url.get<std::string>());
        // An entry without a single usable URL is left out entirely.
        if (server.urls.empty()) continue;
        if (entry.contains("username") && entry["username"].is_string()) server.username = entry["username"];
        // The port's "credential" is the engine's password; configurationJson() maps it back.
        if (entry.contains("credential") && entry["credential"].is_string()) server.password = entry["credential"];
        native.servers.push_back(std::move(server));
    }
    return native;
}

// The reverse of nativeConfiguration(), in a form that setConfiguration() accepts again. "urls"
// comes out as an array even if it was given as one string, and empty usernames and credentials
// are left out.
Json configurationJson(const Native::RTCConfiguration& native)
{
    Json servers = Json::array();
    for (const auto& server : native.servers) {
        Json entry{{"urls", server.urls}};
        if (!server.username.empty()) entry["username"] = server.username;
        if (!server.password.empty()) entry["credential"] = server.password;
        servers.push_back(std::move(entry));
    }
    const char* bundle = native.bundle_policy == Native::kBundlePolicyMaxBundle  ? "max-bundle"
                         : native.bundle_policy == Native::kBundlePolicyMaxCompat ? "max-compat"
                                                                                  : "balanced";
    // The semantics are a constant because nativeConfiguration() accepts no other.
    return Json{{"iceServers", std::move(servers)},
                {"sdpSemantics", "unified-plan"},
                {"bundlePolicy", bundle},
                {"iceTransportPolicy", native.type == Native::kRelay ? "relay" : "all"}};
}

// Serves offers and answers alike. A receive key that is absent leaves the engine's option
// undefined, which is different from giving false: false sets it to 0.
Native::RTCOfferAnswerOptions answerOptions(const Json& constraints)
{
    Native::RTCOfferAnswerOptions options;
    options.ice_restart = constraints.value("iceRestart", false);
    if (constraints.contains("offerToReceiveAudio")) options.offer_to_receive_audio = constraints.value("offerToReceiveAudio", false) ? 1 : 0;
    if (constraints.contains("offerToReceiveVideo")) options.offer_to_receive_video = constraints.value("offerToReceiveVideo", false) ? 1 : 0;
    return options;
}

// Not final, because make_ref_counted derives a class from it that adds the reference count.
class DescriptionCreated : public webrtc::CreateSessionDescriptionObserver {
public:
    explicit DescriptionCreated(std::shared_ptr<Reply<CallSessionDescription>> reply) : reply_(std::move(reply)) {}

    void OnSuccess(webrtc::SessionDescriptionInterface* created) override
    {
        // The engine hands over ownership with this call, so the description is freed here on
        // every path.
        const std::unique_ptr<webrtc::SessionDescriptionInterface> description(created);
        std::string sdp;
        description->ToString(&sdp);
        // Only copied text goes into the reply; no engine object leaves this thread.
        reply_->answer(CallSessionDescription{QString::fromStdString(sdp), QString::fromLatin1(description->type())});
    }
    void OnFailure(webrtc::RTCError error) override { reply_->refuse(error.message()); }

private:
    std::shared_ptr<Reply<CallSessionDescription>> reply_;
};

// One observer serves both directions, as either completion just settles the same kind of reply.
class DescriptionApplied final : public webrtc::SetLocalDescriptionObserverInterface,
                                 public webrtc::SetRemoteDescriptionObserverInterface {
public:
    explicit DescriptionApplied(std::shared_ptr<Reply<Done>> reply) : reply_(std::move(reply)) {}

    void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { settle(error); }
    void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { settle(error); }

    // Both bases count references; this object counts them once.
    void AddRef() const override { count_.fetch_add(1); }
    rtc::RefCountReleaseStatus Release() const override
    {
        // fetch_sub returns the count from before: 2 means that another reference remains, 1 that
        // this was the last.
        if (count_.fetch_sub(1) > 1) return rtc::RefCountReleaseStatus::kOtherRefsRemained;
        delete this;
        return rtc::RefCountReleaseStatus::kDroppedLastRef;
    }

private:
    void settle(const webrtc::RTCError& error)
    {
        if (error.ok())
            reply_->answer(Done{});
        else
            reply_->refuse(error.message());
    }

    std::shared_ptr<Reply<Done>> reply_;
    // Starts at zero, so the first scoped_refptr makes it 1. An object that never gets one is
    // never deleted.
    mutable std::atomic<int> count_{0};
};

// Turns the report into JSON on the engine's thread, so that the interface thread gets a plain
// value.
class StatisticsDelivered : public webrtc::RTCStatsCollectorCallback {
public:
    explicit StatisticsDelivered(std::shared_ptr<Reply<Json>> reply) : reply_(std::move(reply)) {}

    void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override
    {
        reply_->answer(statisticsJson(*report));
    }

private:
    std::shared_ptr<Reply<Json>> reply_;
};

// The engine calls these methods on its own threads. Each one first turns its arguments into
// values or counted wrappers and only then posts, since the arguments need not outlive the call.
// It knows the link and not the connection, which may go at any time.
class Observer final : public webrtc::PeerConnectionObserver {
public:
    explicit Observer(std::shared_ptr<Link> link) : link_(std::move(link)) {}

    void OnSignalingChange(Native::SignalingState state) override
    {
        postEvent(link_, [state = text(Native::AsString(state))](CallPeerConnection& connection) {
            Q_EMIT connection.signalingStateChanged(state);
        });
    }
    // The base class demands this method; data channels are ignored.
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
    void OnStandardizedIceConnectionChange(Native::IceConnectionState state) override
    {
        postEvent(link_, [state = text(Native::AsString(state))](CallPeerConnection& connection) {
            Q_EMIT connection.iceConnectionStateChanged(state);
        });
    }
    void OnConnectionChange(Native::PeerConnectionState state) override
    {
        postEvent(link_, [state = text(Native::AsString(state))](CallPeerConnection& connection) {
            Q_EMIT connection.connectionStateChanged(state);
        });
    }
    // The base class demands this one too, and nothing is passed on.
    void OnIceGatheringChange(Native::IceGatheringState) override {}
    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override
    {
        std::string line;
        // A candidate that cannot be written as text is dropped without an event.
        if (!candidate->ToString(&line)) return;
        // The candidate belongs to the engine and is valid only during this call, hence the
        // copies.
        CallIceCandidate found{QString::fromStdString(line), QString::fromStdString(candidate->sdp_mid()),
                               candidate->sdp_mline_index()};
        postEvent(link_, [found](CallPeerConnection& connection) { Q_EMIT connection.iceCandidate(found); });
    }
    // The wrappers hold references of their own and so stay valid until the interface thread gets
    // them. They are made anew for each event: compare tracks and streams by id, not by pointer.
    // The list is empty when the remote side put the track in no stream.
    void OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override
    {
        const auto receiver = transceiver->receiver();
        auto track = wrapTrack(receiver->track().get());
        std::vector<std::shared_ptr<CallMediaStream>> streams;
        for (const auto& stream : receiver->streams()) streams.push_back(wrapStream(stream.get()));
        postEvent(link_, [track, streams](CallPeerConnection& connection) { Q_EMIT connection.track(track, streams); });
    }

private:
    std::shared_ptr<Link> link_;
};

// An unknown or empty name means balanced.
webrtc::DegradationPreference nativePreference(const QString& preference)
{
    if (preference == QLatin1String("maintain-framerate")) return webrtc::DegradationPreference::MAINTAIN_FRAMERATE;
    if (preference == QLatin1String("maintain-resolution")) return webrtc::DegradationPreference::MAINTAIN_RESOLUTION;
    if (preference == QLatin1String("disabled")) return webrtc::DegradationPreference::DISABLED;
    return webrtc::DegradationPreference::BALANCED;
}

// The reverse of nativePreference(); the default branch takes in balanced as well.
QString preferenceName(webrtc::DegradationPreference preference)
{
    switch (preference) {
    case webrtc::DegradationPreference::MAINTAIN_FRAMERATE:
        return QStringLiteral("maintain-framerate");
    case webrtc::DegradationPreference::MAINTAIN_RESOLUTION:
        return QStringLiteral("maintain-resolution");
    case webrtc::DegradationPreference::DISABLED:
        return QStringLiteral("disabled");
    default:
        return QStringLiteral("balanced");
    }
}

// Before the first negotiation the stack's sender has no encodings yet: what the caller gives for them is
// kept and applied once the connection is stable, so the cap holds from the first frame sent.
class Sender final : public CallRtpSender {
public:
    explicit Sender(rtc::scoped_refptr<webrtc::RtpSenderInterface> sender) : sender_(std::move(sender)) {}

    QCoro::Task<CallSenderParameters> parameters() override
    {
        const webrtc::RtpParameters native = sender_->GetParameters();
        // Before the negotiation the caller reads back what it set, although the engine's sender
        // does not hold it yet.
        if (native.encodings.empty() && wish_) co_return CallSenderParameters(*wish_);
        CallSenderParameters parameters;
        parameters.degradationPreference =
            preferenceName(native.degradation_preference.value_or(webrtc::DegradationPreference::BALANCED));
        for (const auto& encoding : native.encodings) {
            CallEncodingParameters own;
            // Without a cap in the engine, the port's field stays unset too.
            if (encoding.max_bitrate_bps) own.maxBitrate = *encoding.max_bitrate_bps;
            own.active = encoding.active;
            parameters.encodings.push_back(own);
        }
        // The one encoding the negotiation will give.
        if (parameters.encodings.empty()) parameters.encodings.emplace_back();
        co_return CallSenderParameters(std::move(parameters));
    }

    // A refusal by the engine reaches the caller as a StateError at the co_await.
    QCoro::Task<void> setParameters(CallSenderParameters parameters) override
    {
        apply(std::move(parameters));
        co_return;
    }

    // On the interface thread once a negotiation ended.
    void negotiated()
    {
        // The wish is taken out before it is applied, because apply() stores it again if the
        // sender still has no encodings.
        if (auto wish = std::exchange(wish_, std::nullopt)) apply(std::move(*wish));
    }

private:
    // Copies the caller's values onto the engine's current parameters, so everything the port does
    // not model keeps its value.
    void apply(CallSenderParameters parameters)
    {
        // Read afresh each time: the engine accepts only parameters that come from its latest
        // GetParameters call.
        webrtc::RtpParameters native = sender_->GetParameters();
        native.degradation_preference = nativePreference(parameters.degradationPreference);
        // Keeps the whole set for negotiated(); the loop below then has nothing to do.
        if (native.encodings.empty()) wish_ = parameters;
        // The number of encodings is fixed by the negotiation. With three given and one in the
        // engine only the first is used; with fewer given, the engine's remaining ones stay
        // unchanged.
        for (std::size_t index = 0; index < native.encodings.size() && index < parameters.encodings.size(); ++index) {
            const auto& own = parameters.encodings[index];
            native.encodings[index].active = own.active;
            // Bits per second. Leaving the value out lifts an earlier cap instead of keeping it.
            if (own.maxBitrate)
                native.encodings[index].max_bitrate_bps = static_cast<int>(*own.maxBitrate);
            else
                native.encodings[index].max_bitrate_bps.reset();
        }
        const webrtc::RTCError error = sender_->SetParameters(native);
        if (!error.ok()) throw StateError(std::string("Sender parameters refused: ") + error.message());
    }

    rtc::scoped_refptr<webrtc::RtpSenderInterface> sender_;
    // Waits here only until the first negotiation gives the sender its encodings.
    std::optional<CallSenderParameters> wish_;
};

// Used on the interface thread. Operations pass through native() or start(), which throw once the
// connection is closed; asynchronous ones then wait for a reply that the engine settles from its
// own thread, or that shut() fails.
class Connection final : public CallPeerConnection {
public:
    Connection(std::shared_ptr<Link> link, std::unique_ptr<Observer> observer, rtc::scoped_refptr<Native> native)
        : link_(std::move(link)), observer_(std::move(observer)), native_(std::move(native))
    {
        // Events posted while the connection was being created run later on this same thread, so
        // they find the pointer set.
        link_->connection = this;
        // "stable" arrives whenever an offer and answer exchange is complete, and by then the
        // senders have encodings. Qt calls slots in the order they were connected, so this one
        // runs before those of outside listeners.
        QObject::connect(this, &CallPeerConnection::signalingStateChanged, this, [this](const QString& state) {
            if (state != QLatin1String("stable")) return;
            // Senders are held weakly: one that the caller has let go is removed here, and its
            // kept wish is gone with it.
            std::erase_if(senders_, [](const std::weak_ptr<Sender>& one) { return one.expired(); });
            for (const auto& one : senders_)
                if (auto sender = one.lock()) sender->negotiated();
        });
    }
    // The stack's connection goes before the observer it calls.
    ~Connection() override
    {
        // Closing first cuts the link, so nothing the engine does during the teardown reaches this
        // half destroyed object.
        shut();
        native_ = nullptr;
        observer_.reset();
    }

    QCoro::Task<CallSessionDescription> createOffer(Json constraints) override
    {
        // Comes first, so a closed connection throws before anything is built for the engine.
        auto reply = start<CallSessionDescription>();
        // The engine takes its own reference on the observer during the call, so the temporary one
        // may end with this statement.
        native()->CreateOffer(rtc::make_ref_counted<DescriptionCreated>(reply).get(), answerOptions(constraints));
        // While this waits, the coroutine holds the reply, which keeps the weak entry in pending_
        // alive for shut().
        auto answer = co_await reply->wait();
        co_return answer;
    }
    QCoro::Task<CallSessionDescription> createAnswer(Json constraints) override
    {
        auto reply = start<CallSessionDescription>();
        // Needs a remote offer that was applied before; without one the engine refuses, and the
        // refusal arrives through the reply.
        native()->CreateAnswer(rtc::make_ref_counted<DescriptionCreated>(reply).get(), answerOptions(constraints));
        auto answer = co_await reply->wait();
        co_return answer;
    }
    QCoro::Task<void> setLocalDescription(CallSessionDescription description) override
    {
        auto reply = start<Done>();
        // Parsing follows start(), so a closed connection is reported ahead of a bad description.
        // If parsing throws, the unused reply expires and a later start() removes it.
        auto parsed = nativeDescription(description);
        // Created with plain new because this observer counts its references itself.
        native()->SetLocalDescription(std::move(parsed), rtc::scoped_refptr<DescriptionApplied>(new DescriptionApplied(reply)));
        (void)co_await reply->wait();
    }
    QCoro::Task<void> setRemoteDescription(CallSessionDescription description) override
    {
        auto reply = start<Done>();
        auto parsed = nativeDescription(description);
        native()->SetRemoteDescription(std::move(parsed), rtc::scoped_refptr<DescriptionApplied>(new DescriptionApplied(reply)));
        (void)co_await reply->wait();
    }
    QCoro::Task<Json> configuration() override { co_return configurationJson(native()->GetConfiguration()); }
    // Only the servers and the transport policy can change on a live connection. Both are replaced
    // as a whole: leaving out "iceServers" empties the list, and leaving out "iceTransportPolicy"
    // means "all".
    QCoro::Task<void> setConfiguration(Json configuration) override
    {
        // Starts from the current settings, because the engine refuses a change to others such as
        // the bundle policy.
        Native::RTCConfiguration next = native()->GetConfiguration();
        const Native::RTCConfiguration given = nativeConfiguration(configuration);
        next.servers = given.servers;
        next.type = given.type;
        const webrtc::RTCError error = native()->SetConfiguration(next);
        if (!error.ok()) throw StateError(std::string("Configuration refused: ") + error.message());
        co_return;
    }
    QCoro::Task<void> restartIce() override
    {
        // Only marks the restart: the next offer carries the new ICE credentials. No event reports
        // the need for it, so the caller has to make and exchange that offer itself.
        native()->RestartIce();
        co_return;
    }
    QCoro::Task<void> addCandidate(CallIceCandidate candidate) override
    {
        webrtc::SdpParseError parseError;
        // Parsed before the connection is checked, so malformed text gives a FormatError even
        // after closing.
        std::unique_ptr<webrtc::IceCandidateInterface> parsed(webrtc::CreateIceCandidate(
            candidate.sdpMid.toStdString(), candidate.sdpMLineIndex, candidate.candidate.toStdString(), &parseError));
        if (!parsed) throw FormatError("Invalid ICE candidate: " + parseError.description);
        auto reply = start<Done>();
        // The callback shares ownership of the reply, since it may run after the waiting coroutine
        // has gone. The engine refuses a candidate while there is no remote description.
        native()->AddIceCandidate(std::move(parsed), [reply](webrtc::RTCError error) {
            if (error.ok())
                reply->answer(Done{});
            else
                reply->refuse(error.message());
        });
        (void)co_await reply->wait();
    }
    QCoro::Task<QString> connectionState() override
    {
        // The state queries answer after closing instead of throwing, and do not touch the
        // engine's object, which dispose() may have released.
        co_return closed_ ? QStringLiteral("closed") : text(Native::AsString(native()->peer_connection_state()));
    }
    QCoro::Task<QString> iceConnectionState() override
    {
        co_return closed_ ? QStringLiteral("closed") : text(Native::AsString(native()->standardized_ice_connection_state()));
    }
    QCoro::Task<QString> signalingState() override
    {
        co_return closed_ ? QStringLiteral("closed") : text(Native::AsString(native()->signaling_state()));
    }
    QCoro::Task<Json> statistics() override
    {
        // Follows the pattern of createOffer(): reserve the reply, start the engine, wait.
        auto reply = start<Json>();
        native()->GetStats(rtc::make_ref_counted<StatisticsDelivered>(reply).get());
        auto answer = co_await reply->wait();
        co_return answer;
    }
    QCoro::Task<std::shared_ptr<CallRtpSender>> addTrack(std::shared_ptr<CallMediaTrack> track,
                                                         std::shared_ptr<CallMediaStream> stream) override
    {
        // Null both for a missing track and for one made by another implementation of the port.
        auto* nativeOne = track ? nativeTrack(*track) : nullptr;
        if (!nativeOne) throw ArgumentError("The track is not one of this media stack");
        std::vector<std::string> streams;
        // Only the stream's id is sent. The remote side groups tracks by it, so audio and video
        // meant to belong together need the same stream.
        if (stream) streams.push_back(stream->id().toStdString());
        auto added = native()->AddTrack(rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>(nativeOne), streams);
        if (!added.ok()) throw StateError(std::string("Track refused: ") + added.error().message());
        auto sender = std::make_shared<Sender>(added.MoveValue());
        // Registered so that the next "stable" state applies what the caller set before the
        // negotiation.
        senders_.push_back(sender);
        co_return sender;
    }
    QCoro::Task<void> close() override
    {
        // Leaves the closed engine object in place; dispose() or the destructor releases it.
        shut();
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        shut();
        // The observer stays until the destructor, so it outlives the engine object that calls it.
        native_ = nullptr;
        co_return;
    }

private:
    // The gate in front of the engine: after closing or disposal it throws, so callers never get a
    // null pointer.
    Native* native() const
    {
        if (closed_ || !native_) throw StateError("Call connection closed");
        return native_.get();
    }

    // Creates the reply for one operation and registers it, so that shut() can end the wait. It
    // must run before the engine is called, and it throws on a closed connection.
    template <typename T>
    std::shared_ptr<Reply<T>> start()
    {
        (void)native();
        auto reply = std::make_shared<Reply<T>>(link_->context);
        // Finished operations leave expired entries behind; clearing them here keeps the list at
        // about the number of operations under way.
        std::erase_if(pending_, [](const std::weak_ptr<PendingReply>& one) { return one.expired(); });
        pending_.push_back(reply);
        return reply;
    }

    // Throws a FormatError for an unknown type or for SDP that does not parse, so the engine is
    // given only parsed descriptions.
    static std::unique_ptr<webrtc::SessionDescriptionInterface> nativeDescription(const CallSessionDescription& description)
    {
        const auto type = webrtc::SdpTypeFromString(description.type.toStdString());
        if (!type) throw FormatError("Unknown session description type: " + description.type.toStdString());
        webrtc::SdpParseError error;
        auto parsed = webrtc::CreateSessionDescription(*type, description.sdp.toStdString(), &error);
        if (!parsed) throw FormatError("Invalid session description: " + error.description);
        return parsed;
    }

    // After this no event reaches the port and every pending operation fails.
    void shut()
    {
        // close(), dispose() and the destructor may follow one another; only the first call does
        // the work.
        if (closed_) return;
        // Set before the replies fail, so that an operation started in response is refused.
        closed_ = true;
        // Precedes Close(), whose own state events are thereby dropped: listeners get no "closed"
        // signal from a local close and have to ask for the state.
        link_->open = false;
        link_->connection = nullptr;
        // Moves the list out first, so the loop does not depend on pending_ staying unchanged
        // while the replies fail.
        auto pending = std::exchange(pending_, {});
        for (const auto& one : pending)
            if (auto reply = one.lock()) reply->fail("Call connection closed");
        if (native_) native_->Close();
    }

    // Shared with the observer and with queued events, which may outlast this object.
    std::shared_ptr<Link> link_;
    std::unique_ptr<Observer> observer_;
    rtc::scoped_refptr<Native> native_;
    // Weak because the waiting coroutine and the engine's callback own the reply; this list only
    // has to find it.
    std::vector<std::weak_ptr<PendingReply>> pending_;
    std::vector<std::weak_ptr<Sender>> senders_;
    // Once true it stays so: a closed connection is not reopened, and a new one has to be created.
    bool closed_ = false;
};

} // namespace

std::shared_ptr<CallPeerConnection> createPeerConnection(webrtc::PeerConnectionFactoryInterface& factory,
                                                         QObject* context, const Json& configuration)
{
    auto link = std::make_shared<Link>();
    link->context = context;
    // Made before the connection, because the engine takes a bare pointer to it and may call it as
    // soon as the connection exists.
    auto observer = std::make_unique<Observer>(link);
    auto created = factory.CreatePeerConnectionOrError(nativeConfiguration(configuration),
                                                       webrtc::PeerConnectionDependencies(observer.get()));
    // On a refusal the observer and the link are freed by this throw, since no connection was made
    // that could still use them.
    if (!created.ok()) throw StateError(std::string("Call connection not created: ") + created.error().message());
    // The wrapper takes over the observer together with the connection, so their order of
    // destruction lies in one place.
    return std::make_shared<Connection>(std::move(link), std::move(observer), created.MoveValue());
}

} // namespace kavo::webrtc_adapter
