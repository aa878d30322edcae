// The media stack's adapter over the real stack: two connections in one process, over loopback and
// through a TURN relay started by the test.
#include "platform/webrtc/webrtc_call_media_stack.h"
#include "platform/webrtc/webrtc_stack_service.h"

#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/clock.h"
#include "base/json.h"
#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "engine/view_controller.h"
#include "platform/call_media_stack_service.h"
#include "tests/calls/call_stack_program.h"
#include "server/coturn_server.h"
#include "tests/support/run_sync.h"

#include <modules/video_capture/video_capture_factory.h>

#include <QByteArray>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace kavo {
namespace {

using namespace std::chrono_literals;

// Asked of the capture as the ideal width and height, then used by the renderer test both as the
// exact frame size it expects and to work out where each colour bar is sampled, so a change here
// moves those checks along with it.
constexpr int patternWidth = 320;
constexpr int patternHeight = 240;

// Raised once by an event; a test waits for it with a bound.
struct Flag {
    // Stays true once set, since nothing lowers it: a Flag serves one event, and a new wait needs
    // a new Flag.
    bool raised = false;
    // Room for a single waiting coroutine. A second wait begun before the raise would overwrite
    // the first handle, and the first waiter would never be resumed, so each flag has one waiter
    // at a time.
    std::coroutine_handle<> waiter;

    void raise()
    {
        // The events behind a flag can repeat, as frameChanged does for each new frame; only the
        // first one counts.
        if (raised) return;
        raised = true;
        // The handle is taken out before it is resumed, so the member is already empty while the
        // waiter runs. With no waiter yet, the raised mark alone is left for a later wait to find.
        if (auto handle = std::exchange(waiter, {})) handle.resume();
    }
};

// The flag is taken by value so that the coroutine's own frame keeps it alive; the awaiter inside
// holds only a raw pointer to it.
QCoro::Task<void> whenRaised(std::shared_ptr<Flag> flag)
{
    struct Awaiter {
        Flag* flag;
        // An event that came before the wait began must not be lost: the coroutine then goes on
        // without suspending, as no further raise would resume it.
        bool await_ready() const noexcept { return flag->raised; }
        void await_suspend(std::coroutine_handle<> handle) { flag->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter awaiter{flag.get()};
    co_await awaiter;
}

// The bound only ends a broken run; no test reads how long it took.
bool raisedWithin(const std::shared_ptr<Flag>& flag, std::chrono::seconds limit = 30s)
{
    return runSync(endsWithin(systemClock(), SharedTask<void>(whenRaised(flag)), limit));
}

// An empty server list leaves the connections with what they find on this machine, which the
// loopback tests rely on. The policy "relay" admits only candidates obtained from a TURN server,
// so it needs one in the list.
Json configuration(Json iceServers, const char* policy = "all")
{
    return Json{{"iceServers", std::move(iceServers)},
                {"sdpSemantics", "unified-plan"},
                {"bundlePolicy", "max-bundle"},
                {"iceTransportPolicy", policy}};
}

// One end of the pair: what it sends, what it has received, and how far its negotiation has come.
struct Peer {
    std::shared_ptr<CallPeerConnection> connection;
    std::shared_ptr<CallMediaStream> stream;
    // Null until the other end's first track event that names a stream, so a test checks it before
    // showing it.
    std::shared_ptr<CallMediaStream> remote;
    std::shared_ptr<CallRtpSender> videoSender;
    // Candidates from the other end that came before this end had a remote description. A
    // connection cannot take a candidate until it has one, so they wait here and are added by
    // described().
    std::vector<CallIceCandidate> early;
    bool described = false;
    // The last state the connection reported; the handler in wire() compares both ends' values to
    // tell when the pair is up.
    QString state = QStringLiteral("new");
};

// Two connections of one stack, each sending the pattern and a sound, candidates handed over directly.
class PeerPair {
public:
    // Both ends get their tracks here, before connect() makes the offer, so the first negotiation
    // already covers audio and video. Nothing is negotiated yet, which lets a test change the
    // sender's parameters in between.
    PeerPair(WebRtcCallMediaStack& stack, const Json& config) : connected_(std::make_shared<Flag>())
    {
        for (Peer* peer : {&a_, &b_}) {
            peer->connection = runSync(stack.createPeerConnection(config, Json::object()));
            peer->stream = runSync(stack.getUserMedia(
                Json{{"audio", true}, {"video", {{"width", {{"ideal", patternWidth}}}, {"height", {{"ideal", patternHeight}}}}}}));
            for (const auto& track : peer->stream->tracks()) {
                auto sender = runSync(peer->connection->addTrack(track, peer->stream));
                if (track->kind() == QLatin1String("video")) peer->videoSender = sender;
            }
        }
        // One call for each direction. The handlers keep references to the two peers and to this
        // object, so the pair must stay at one address while its connections can still send
        // events. They are attached before connect(), as setting a local description starts the
        // flow of candidates.
        wire(a_, b_);
        wire(b_, a_);
    }

    // The usual offer and answer, in the order the protocol demands. The first end's candidates
    // may appear as soon as its local description is set, while the second has no remote
    // description; they queue until described(b_). The second end's candidates queue the same way
    // until described(a_). On return the negotiation is done but the transport may not be up,
    // hence connected().
    void connect()
    {
        const auto offer = runSync(a_.connection->createOffer(Json::object()));
        runSync(a_.connection->setLocalDescription(offer));
        runSync(b_.connection->setRemoteDescription(offer));
        described(b_);
        const auto answer = runSync(b_.connection->createAnswer(Json::object()));
        runSync(b_.connection->setLocalDescription(answer));
        runSync(a_.connection->setRemoteDescription(answer));
        described(a_);
    }

    [[nodiscard]] bool connected() { return raisedWithin(connected_); }

    Peer& a() { return a_; }
    Peer& b() { return b_; }

    // The statistics once the transport's selected pair has succeeded: right after both ends report
    // "connected", the stack may still show that pair's check in progress.
    static Json settledStatistics(const std::shared_ptr<CallPeerConnection>& connection)
    {
        // Ends the polling loop if the pair has not succeeded in 30 s. The loop then returns its
        // next report as it is, so join() still finishes and the check of the pair's state in
        // selectedCandidate() shows the failure.
        auto stop = std::make_shared<bool>(false);
        SharedTask<Json> reading(readUntilSettled(connection, stop));
        (void)runSync(endsWithin(systemClock(), reading, 30s));
        *stop = true;
        return runSync(reading.join());
    }

    // The local (or remote) candidate of the pair the transport selected.
    static Json selectedCandidate(const Json& reports, const char* side = "localCandidateId")
    {
        const Json* found = selectedPair(reports);
        if (!found) {
            ADD_FAILURE() << "no transport names a selected pair";
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and a null value returned.
            return Json();
        }
        const Json& pair = *found;
        EXPECT_EQ(pair["type"], "candidate-pair");
        EXPECT_EQ(pair["selected"], true);
        EXPECT_EQ(pair["nominated"], true);
        EXPECT_EQ(pair["state"], "succeeded");
        // The pair holds only the ids of its two candidates; each candidate is a report of its own
        // in the same collection. An id without a report gives a null value.
        return reports.value(pair[side].get<std::string>(), Json());
    }

private:
    // Goes from the transport's report to the pair it names. With "max-bundle" audio and video
    // share one transport, so the first match is enough. The pointer leads into the reports passed
    // in and is valid only as long as they are; null means that no pair is selected yet.
    static const Json* selectedPair(const Json& reports)
    {
        for (const auto& [id, report] : reports.items()) {
            // A transport is reported before it has chosen a pair, and the id is absent until
            // then.
            if (report["type"] != "transport" || !report.contains("selectedCandidatePairId")) continue;
            const auto pair = reports.find(report["selectedCandidatePairId"].get<std::string>());
            if (pair != reports.end()) return &*pair;
        }
        return nullptr;
    }

    // The connection and the stop mark are taken by value, so they live as long as the loop,
    // whatever the caller does meanwhile.
    static QCoro::Task<Json> readUntilSettled(std::shared_ptr<CallPeerConnection> connection, std::shared_ptr<bool> stop)
    {
        while (true) {
            auto reading = connection->statistics();
            Json reports = co_await std::move(reading);
            const Json* pair = selectedPair(reports);
            // Checked only after a report has arrived, so the caller gets a real report even when
            // stop was set early.
            if (*stop || (pair && (*pair)["state"] == "succeeded")) co_return reports;
        }
    }

    // Candidates cross over from one end to the other; the state and the received stream are kept
    // on the end that reported them.
    void wire(Peer& from, Peer& to)
    {
        QObject::connect(from.connection.get(), &CallPeerConnection::iceCandidate, [&to](const CallIceCandidate& candidate) {
            // Read at the time of each event, so the same handler queues before the remote
            // description and hands over directly after it.
            if (to.described)
                fireAndForget(to.connection->addCandidate(candidate), "test candidate");
            else
                to.early.push_back(candidate);
        });
        QObject::connect(from.connection.get(), &CallPeerConnection::connectionStateChanged, [this, &from](const QString& state) {
            from.state = state;
            // Whichever end connects second raises the flag, as both states must read "connected"
            // at the same moment. An end that connected and then dropped does not count.
            if (a_.state == QLatin1String("connected") && b_.state == QLatin1String("connected")) connected_->raise();
        });
        QObject::connect(from.connection.get(), &CallPeerConnection::track,
                         [&from](std::shared_ptr<CallMediaTrack>, std::vector<std::shared_ptr<CallMediaStream>> streams) {
                             // Each end adds both its tracks with one stream, so the audio and the
                             // video event lead to the same remote stream and their order does not
                             // matter.
                             if (!streams.empty()) from.remote = streams.front();
                         });
    }

    static void described(Peer& peer)
    {
        // Set before the queue is emptied: runSync may let further candidate events in, and these
        // must go straight to the connection. The queue is also swapped for an empty one first, so
        // the loop never walks a list that a handler could extend.
        peer.described = true;
        for (const auto& candidate : std::exchange(peer.early, {})) runSync(peer.connection->addCandidate(candidate));
    }

    Peer a_;
    Peer b_;
    std::shared_ptr<Flag> connected_;
};

// Both ends run in one process, so loopback candidates are allowed. The relay restriction is not
// set here; the relay test asks for it through the configuration's policy.
WebRtcCallStackOptions testOptions()
{
    WebRtcCallStackOptions options;
    options.testPattern = true;
    options.testAudio = true;
    options.loopbackCandidates = true;
    return options;
}

TEST(WebRtcStack, TwoConnectionsMeetOverLoopbackAndTheRemoteRendererShowsThePattern)
{
    WebRtcCallMediaStack stack(testOptions());
    PeerPair pair(stack, configuration(Json::array()));
    pair.connect();
    ASSERT_TRUE(pair.connected());

    // With no ICE server configured, the candidates of both ends must be the machine's own, which
    // the statistics call "host".
    const Json reports = PeerPair::settledStatistics(pair.a().connection);
    const Json local = PeerPair::selectedCandidate(reports);
    EXPECT_EQ(local["type"], "local-candidate");
    EXPECT_EQ(local["candidateType"], "host");
    const Json remote = PeerPair::selectedCandidate(reports, "remoteCandidateId");
    EXPECT_EQ(remote["type"], "remote-candidate");
    EXPECT_EQ(remote["candidateType"], "host");

    ASSERT_TRUE(pair.b().remote);
    auto renderer = stack.createRenderer();
    runSync(renderer->initialize());
    auto framed = std::make_shared<Flag>();
    // Connected before show(), so that even the first frame is noticed.
    QObject::connect(renderer.get(), &CallVideoRenderer::frameChanged, [&] { framed->raise(); });
    renderer->show(pair.b().remote);
    ASSERT_TRUE(raisedWithin(framed));
    const QImage frame = renderer->frame();
    EXPECT_EQ(frame.size(), QSize(patternWidth, patternHeight));
    // The bars of the top half, through the codec: red, green, blue, white.
    const auto bar = [&](int index) { return QColor(frame.pixel(patternWidth * (2 * index + 1) / 8, patternHeight / 4)); };
    // Each bar is 80 pixels wide and sampled at its centre: for width 320 the x values are 40,
    // 120, 200 and 280, at y 60 in the top half. The limits are wide because a lossy codec shifts
    // the colours, most of all near the edges between bars.
    EXPECT_GT(bar(0).red(), 180);
    EXPECT_LT(bar(0).blue(), 100);
    EXPECT_GT(bar(1).green(), 150);
    EXPECT_LT(bar(1).red(), 100);
    EXPECT_GT(bar(2).blue(), 180);
    EXPECT_LT(bar(2).green(), 110);
    EXPECT_GT(bar(3).lightness(), 200);
    runSync(renderer->dispose());
    // A disposed renderer must not keep showing the last picture of the call.
    EXPECT_TRUE(renderer->frame().isNull());

    for (Peer* peer : {&pair.a(), &pair.b()}) {
        runSync(peer->connection->close());
        runSync(peer->connection->dispose());
    }
}

TEST(WebRtcStack, TheConfigurationReadsBackAsGiven)
{
    WebRtcCallMediaStack stack(testOptions());
    // The two servers differ on purpose: one gives its addresses as a list with credentials, the
    // other as a single string. The string reads back as a list of one. No connection is made, so
    // neither server has to exist.
    const Json given = configuration(
        Json::array({{{"urls", Json::array({"turn:127.0.0.1:3478?transport=udp"})}, {"username", "1700000000:u"}, {"credential", "c"}},
                     {{"urls", "stun:127.0.0.1:3478"}}}));
    auto connection = runSync(stack.createPeerConnection(given, Json::object()));
    const Json read = runSync(connection->configuration());
    EXPECT_EQ(read["sdpSemantics"], "unified-plan");
    EXPECT_EQ(read["bundlePolicy"], "max-bundle");
    EXPECT_EQ(read["iceTransportPolicy"], "all");
    ASSERT_EQ(read["iceServers"].size(), 2u);
    EXPECT_EQ(read["iceServers"][0]["urls"], Json::array({"turn:127.0.0.1:3478?transport=udp"}));
    EXPECT_EQ(read["iceServers"][0]["username"], "1700000000:u");
    EXPECT_EQ(read["iceServers"][0]["credential"], "c");
    EXPECT_EQ(read["iceServers"][1]["urls"], Json::array({"stun:127.0.0.1:3478"}));
    runSync(connection->close());
    runSync(connection->dispose());
}

// The call sets the video sender's parameters right after adding the track, before any negotiation.
TEST(WebRtcStack, TheVideoSenderKeepsTheBalancedPreferenceAndTheBitrateCapGivenBeforeNegotiation)
{
    WebRtcCallMediaStack stack(testOptions());
    PeerPair pair(stack, configuration(Json::array()));
    const auto& sender = pair.a().videoSender;
    ASSERT_TRUE(sender);
    auto parameters = runSync(sender->parameters());
    ASSERT_EQ(parameters.encodings.size(), 1u);
    parameters.degradationPreference = QStringLiteral("balanced");
    for (auto& encoding : parameters.encodings) encoding.maxBitrate = 2'500'000;
    runSync(sender->setParameters(parameters));
    // Read back twice: here, before any negotiation, and again once connected, since negotiating
    // must not reset what was set.
    EXPECT_EQ(runSync(sender->parameters()).encodings.front().maxBitrate, 2'500'000);

    pair.connect();
    ASSERT_TRUE(pair.connected());
    const auto applied = runSync(sender->parameters());
    EXPECT_EQ(applied.degradationPreference, QStringLiteral("balanced"));
    ASSERT_FALSE(applied.encodings.empty());
    for (const auto& encoding : applied.encodings) EXPECT_EQ(encoding.maxBitrate, 2'500'000);
    for (Peer* peer : {&pair.a(), &pair.b()}) runSync(peer->connection->close());
}

TEST(WebRtcStack, ClosingFailsThePendingOperationAndSendsNoEventAfterwards)
{
    WebRtcCallMediaStack stack(testOptions());
    auto connection = runSync(stack.createPeerConnection(configuration(Json::array()), Json::object()));
    auto stream = runSync(stack.getUserMedia(Json{{"audio", true}, {"video", false}}));
    (void)runSync(connection->addTrack(stream->tracks().front(), stream));
    int events = 0;
    const auto count = [&events] { ++events; };
    // Kept without waiting for it, so the offer is still pending when close() comes.
    SharedTask<CallSessionDescription> offer(connection->createOffer(Json::object()));
    runSync(connection->close());
    // Attached only after close() has returned, so that each counted event is one sent too late.
    QObject::connect(connection.get(), &CallPeerConnection::iceCandidate, count);
    QObject::connect(connection.get(), &CallPeerConnection::signalingStateChanged, count);
    QObject::connect(connection.get(), &CallPeerConnection::connectionStateChanged, count);
    QObject::connect(connection.get(), &CallPeerConnection::iceConnectionStateChanged, count);

    // The operation caught by the close and one begun after it must fail with the same error, so a
    // caller has a single case to handle.
    EXPECT_EQ(test::failureOf(offer.join()), "StateError: Call connection closed");
    EXPECT_EQ(runSync(connection->signalingState()), QStringLiteral("closed"));
    EXPECT_EQ(test::failureOf(connection->createAnswer(Json::object())), "StateError: Call connection closed");
    // A second connection's full round trip through the stack's threads lets anything already posted land.
    auto other = runSync(stack.createPeerConnection(configuration(Json::array()), Json::object()));
    (void)runSync(other->statistics());
    EXPECT_EQ(events, 0);
    runSync(connection->dispose());
    runSync(other->close());
}

// Without the test pattern, video comes from the cameras; a machine without one is told so, and sound alone
// still captures.
TEST(WebRtcStack, VideoCaptureOpensTheFirstCameraOrSaysThereIsNone)
{
    WebRtcCallStackOptions options = testOptions();
    options.testPattern = false;
    WebRtcCallMediaStack stack(options);
    // The number of cameras is read from the library directly, not through the stack under test,
    // and picks the expected outcome. No device information counts as no camera.
    const std::unique_ptr<webrtc::VideoCaptureModule::DeviceInfo> devices(webrtc::VideoCaptureFactory::CreateDeviceInfo());
    const auto cameras = devices ? devices->NumberOfDevices() : 0u;
    const Json video{{"audio", false}, {"video", {{"width", {{"ideal", patternWidth}}}, {"height", {{"ideal", patternHeight}}}}}};
    if (cameras == 0) {
        EXPECT_EQ(test::failureOf(stack.getUserMedia(video)), "StateError: No camera found");
    } else {
        const auto stream = runSync(stack.getUserMedia(video));
        const auto tracks = stream->tracksOfKind(QStringLiteral("video"));
        ASSERT_EQ(tracks.size(), 1u);
        // The second camera faces away; a single one stays the front one.
        EXPECT_EQ(runSync(tracks.front()->switchCamera()), cameras == 1);
        runSync(stream->dispose());
    }
    // Runs after either branch: sound alone must work even where the request for video has just
    // failed.
    const auto sound = runSync(stack.getUserMedia(Json{{"audio", true}, {"video", false}}));
    EXPECT_EQ(sound->tracksOfKind(QStringLiteral("audio")).size(), 1u);
}

TEST(WebRtcStack, TheTestPatternStaysTheFrontCameraWhenSwitched)
{
    WebRtcCallMediaStack stack(testOptions());
    const auto stream = runSync(stack.getUserMedia(Json{{"audio", false}, {"video", true}}));
    const auto tracks = stream->tracksOfKind(QStringLiteral("video"));
    ASSERT_EQ(tracks.size(), 1u);
    // True stands for the front camera, the same answer a machine with a single real camera gives.
    EXPECT_TRUE(runSync(tracks.front()->switchCamera()));
}

// The system's sound device in place of the test device: connections meet whether or not this machine has
// a microphone and a loudspeaker.
TEST(WebRtcStack, ConnectionsMeetOverTheSystemsSoundDevice)
{
    WebRtcCallStackOptions options = testOptions();
    options.testAudio = false;
    WebRtcCallMediaStack stack(options);
    PeerPair pair(stack, configuration(Json::array()));
    pair.connect();
    ASSERT_TRUE(pair.connected());
    for (Peer* peer : {&pair.a(), &pair.b()}) runSync(peer->connection->close());
}

TEST(WebRtcStack, RelayOnlyConnectionsMeetThroughTheTurnServer)
{
    // Declared before the stack and the pair, so it is destroyed after them and the relay outlives
    // the connections that use it.
    server::CoturnServer turn;
    ASSERT_TRUE(turn.start()) << turn.log().toStdString();
    WebRtcCallMediaStack stack(testOptions());
    PeerPair pair(stack, configuration(Json::array({turn.iceServer()}), "relay"));
    pair.connect();
    ASSERT_TRUE(pair.connected()) << turn.log().toStdString();

    const Json local = PeerPair::selectedCandidate(PeerPair::settledStatistics(pair.a().connection));
    // The type shows that the media goes through a relay, and the address that it is the one
    // started here.
    EXPECT_EQ(local["candidateType"], "relay");
    EXPECT_EQ(local["url"], turn.url().toStdString());
    for (Peer* peer : {&pair.a(), &pair.b()}) runSync(peer->connection->close());
}

// Kavos offers the stack through the engine's registrar; the program, which cannot link the stack, makes
// one with the offered maker and connects two connections through its own copy of the port.
class StackHost {
public:
    // The stack is offered and the handler attached before run() starts the view, so the program
    // finds the stack from the start and none of its reports arrives unheard.
    explicit StackHost(bool offer) : engine_(std::make_unique<engine::Engine>(project())), done_(std::make_shared<Flag>())
    {
        if (offer) offerWebRtcCallMediaStack(engine_->pluginRegistrar(), testOptions());
        channel_ = std::make_unique<engine::MethodChannel>(engine_->messenger(), QString::fromLatin1(kCallStackProgramChannel));
        // Keeps each report's text under its method name. "connected" comes midway and does not
        // end the wait; any other report, such as "closed", "failed" or "noStack", does.
        channel_->setMethodCallHandler([this](const engine::MethodCall& call, const engine::MethodChannel::Reply& reply) {
            reports_.insert(call.method, call.arguments.toString());
            reply(engine::MethodResult::success());
            if (call.method != QLatin1String("connected")) done_->raise();
        });
    }

    // Hands the engine over to the view controller and leaves engine_ empty, so it can be called
    // only once, and anything that needs the engine has to be done in the constructor.
    void run() { controller_ = std::make_unique<engine::ViewController>(std::move(engine_), QSize(200, 100)); }
    [[nodiscard]] bool done() { return raisedWithin(done_); }
    [[nodiscard]] const QHash<QString, QString>& reports() const { return reports_; }

private:
    static engine::EngineProject project()
    {
        // The path is set by the build. The folder that holds the program serves as the project's
        // folder.
        const QString program = QStringLiteral(KAVO_CALL_STACK_PROGRAM);
        engine::EngineProject project = engine::EngineProject::inFolder(QFileInfo(program).absolutePath().toStdString());
        project.appProgramPath = program.toStdString();
        return project;
    }

    std::unique_ptr<engine::Engine> engine_;
    // The channel goes before the view and the engine.
    std::unique_ptr<engine::ViewController> controller_;
    std::unique_ptr<engine::MethodChannel> channel_;
    std::shared_ptr<Flag> done_;
    QHash<QString, QString> reports_;
};

TEST(WebRtcStackHost, TheProgramConnectsThroughTheStackTheHostOffers)
{
    StackHost host(true);
    host.run();
    ASSERT_TRUE(host.done());
    // Checked first, so that a failed run prints the program's own reason before the missing
    // reports are noticed.
    EXPECT_FALSE(host.reports().contains(QStringLiteral("failed"))) << host.reports().value(QStringLiteral("failed")).toStdString();
    EXPECT_EQ(host.reports().value(QStringLiteral("connected")), QStringLiteral("host"));
    EXPECT_TRUE(host.reports().contains(QStringLiteral("closed")));
}

// A host names only the plug-in's plain C entry; it offers the stack under the service's name.
TEST(WebRtcStackHost, ThePluginsEntryOffersTheStackThroughTheRegistrar)
{
    // A bare registry is enough: the offer and its lookup need neither an engine nor a view.
    engine::PluginRegistry registry;
    kavoWebRtcPluginRegister(&registry);
    const CallMediaStackFactory make = offeredCallMediaStack(registry);
    ASSERT_TRUE(make);
    // The offered maker must give this adapter itself, not merely something behind the same
    // interface.
    EXPECT_NE(dynamic_cast<WebRtcCallMediaStack*>(make().get()), nullptr);
    // A null registrar must be tolerated; the test passes this line simply by returning from it.
    kavoWebRtcPluginRegister(nullptr);
}

TEST(WebRtcStackHost, AHostThatOffersNoStackLeavesTheProgramWithout)
{
    StackHost host(false);
    host.run();
    ASSERT_TRUE(host.done());
    // Without an offer the program must still start and say that it has no stack, rather than
    // leave the host waiting until the bound.
    EXPECT_TRUE(host.reports().contains(QStringLiteral("noStack")));
}

} // namespace
} // namespace kavo
