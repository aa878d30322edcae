// The media half of a call on the scriptable media stack and the virtual clock.
#include "calls/call_media.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_media_owner.h"
#include "calls/call_network.h"
#include "calls/call_state.h"

#include "base/errors.h"
#include "tests/support/fake_call_media_stack.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo::media_test {

using test::FakeCallMediaStack;
using test::FakeCallPeerConnection;
using test::VirtualClock;

// The engine's side of the media half; the call's state is the fixture's.
class TestOwner final : public CallMediaOwner {
public:
    // Keeps a reference to the stack, which therefore has to be declared before the owner in the
    // fixture.
    explicit TestOwner(CallMediaStack& stack) : stack_(stack) {}

    // Not part of the owner interface: the fixture's policy calls it when the media half wants
    // camera and microphone. With lockOnCapture set, permission is withdrawn before the stream is
    // handed over, so the media half finds the app locked when capture returns.
    QCoro::Task<std::shared_ptr<CallMediaStream>> capture(Json constraints)
    {
        ++captures;
        if (lockOnCapture) allowed = false;
        return stack_.getUserMedia(std::move(constraints));
    }
    void markConnected() override { ++marks; }
    void failCall(const QString& message) override { failures.append(message); }
    void sendCandidate(Json fields) override { sent.push_back(std::move(fields)); }
    // Kept as words in the order of the calls, so a test can compare the whole sequence of delayed
    // and immediate recoveries.
    void scheduleIceRecovery(bool immediate) override { recoveries.append(immediate ? "now" : "later"); }
    void clearIceRecovery() override { ++recoveryClears; }
    void resetNegotiation() override { ++negotiationResets; }
    void notifyListeners() override { ++notices; }

    bool allowed = true;
    bool lockOnCapture = false;
    int captures = 0;
    int marks = 0;
    int recoveryClears = 0;
    int negotiationResets = 0;
    int notices = 0;
    QStringList failures;
    QStringList recoveries;
    std::vector<Json> sent;

private:
    CallMediaStack& stack_;
};

// A video call connecting, its local description refreshed at sequence 3.
inline CallState connectingCall()
{
    CallState call;
    call.phase = KavoCallPhase::connecting;
    call.id = QStringLiteral("call-1");
    call.video = true;
    return call;
}

// Only the sequence number is set. A test that wants a refresh id in the signalled candidates adds
// it itself.
inline CallIceNegotiation refreshedNegotiation()
{
    CallIceNegotiation negotiation;
    negotiation.localRefreshSeq = 3;
    return negotiation;
}

// The media half works on the fixture's own call and negotiation, so tests steer it by changing
// those members in the middle of an operation. The declaration order is part of the setup: media
// is built from the members above it and is destroyed before them.
class CallMedia : public ::testing::Test {
protected:
    VirtualClock clock;
    FakeCallMediaStack stack;
    TestOwner owner{stack};
    CallState call = connectingCall();
    CallIceNegotiation negotiation = refreshedNegotiation();
    // What the fake network returns for the ICE configuration. The list under ice_servers shows up
    // as iceServers in the configuration given to the stack.
    Json answer = Json{{"ice_servers", Json::array({Json{{"urls", "stun:own.example:3478"}}})}};
    kavo::CallNetwork network{clock, CallNetworkSettings{}, hooks()};
    // Permission is asked through the lambda each time, so flipping owner.allowed takes effect at
    // the next check, even within a running preparation.
    kavo::CallMedia media{clock,
                          stack,
                          network,
                          CallMediaPolicy{[this] { return owner.allowed; },
                                          [this](Json constraints) { return owner.capture(std::move(constraints)); }},
                          call,
                          negotiation,
                          owner};

    // Runs while network is being initialised, but the lambdas read answer and call only when they
    // are invoked. Each request gets the same answer whatever its path, and the call counts as
    // active according to the fixture's state.
    CallNetworkHooks hooks()
    {
        CallNetworkHooks made;
        made.get = [this](QString, std::chrono::milliseconds) -> QCoro::Task<Json> { co_return Json(answer); };
        made.disposed = [] { return false; };
        made.callActive = [this] { return call.active(); };
        return made;
    }

    // Both accessors count in order of creation, and at() throws if the stack has not made that
    // object yet.
    FakeCallPeerConnection& connection(std::size_t index = 0) { return *stack.connections.at(index); }
    test::FakeCallMediaStream& stream(std::size_t index = 0) { return *stack.streams.at(index); }
};

TEST_F(CallMedia, PreparesTheConnectionFromTheConfigurationAndTheConstraints)
{
    runSync(media.preparePeerConnection());
    const Json created = stack.script().last("createPeerConnection");
    EXPECT_EQ(created["configuration"],
              Json::parse(R"({"iceServers":[{"urls":"stun:own.example:3478"}],"sdpSemantics":"unified-plan","bundlePolicy":"max-bundle"})"));
    EXPECT_EQ(created["constraints"], Json::object());
    EXPECT_EQ(stack.script().last("getUserMedia"),
              Json::parse(R"({"audio":{"echoCancellation":true,"noiseSuppression":true,"autoGainControl":true},
                              "video":{"facingMode":"user","width":{"ideal":1280},"height":{"ideal":720},"frameRate":{"ideal":24}}})"));
    // One track for audio and one for video. The encoder limits checked next are set for video
    // alone, as the voice call below shows.
    EXPECT_EQ(stack.script().count("addTrack"), 2);
    EXPECT_EQ(stack.script().last("sender.setParameters"),
              Json::parse(R"({"degradationPreference":"balanced","maxBitrates":[2500000,2500000]})"));
    EXPECT_TRUE(media.mediaReady());
    EXPECT_EQ(media.peerConnection().get(), &connection());
    EXPECT_EQ(media.localStream().get(), &stream());
    // The first renderer shows the local picture; the second is for the remote one.
    EXPECT_EQ(stack.renderers.at(0)->shown.get(), &stream());
    EXPECT_TRUE(stack.renderers.at(0)->initialized && stack.renderers.at(1)->initialized);
    // The speaker switch starts off here: the routing turns the loudspeaker off.
    EXPECT_EQ(stack.script().count("setSpeakerphoneOn"), 1);
}

TEST_F(CallMedia, AVoiceCallCapturesNoVideo)
{
    // Changed after media was built, yet it still counts, because the kind of call is read when
    // the connection is prepared.
    call.video = false;
    runSync(media.preparePeerConnection());
    EXPECT_EQ(stack.script().last("getUserMedia")["video"], false);
    EXPECT_EQ(stack.script().count("addTrack"), 1);
    EXPECT_EQ(stack.script().count("sender.setParameters"), 0);
}

TEST_F(CallMedia, LocalCandidatesAreSignalledWithTheRefreshIdWhileAllowed)
{
    // Capture stays open, so the preparation is not finished while the candidates arrive. They
    // have to go out at once and not wait for camera or microphone.
    stack.script().hold("getUserMedia");
    negotiation.localRefreshId = QStringLiteral("refresh-1");
    SharedTask<void> preparing(media.preparePeerConnection());
    connection().gather({QStringLiteral("candidate:late"), QStringLiteral("0"), 0});
    ASSERT_EQ(owner.sent.size(), 1u);
    // The refresh id was set by this test and the sequence 3 comes from the fixture. Both go along
    // with the candidate to tie it to the description it belongs to.
    EXPECT_EQ(owner.sent[0], Json::parse(R"({"candidate":"candidate:late","sdp_mid":"0","sdp_mline_index":0,
                                            "ice_refresh_id":"refresh-1","ice_refresh_seq":3})"));
    // An empty candidate marks the end of gathering in WebRTC. It is not signalled, so the count
    // stays at 1.
    connection().gather({QString(), QStringLiteral("0"), 0});
    EXPECT_EQ(owner.sent.size(), 1u);
    owner.allowed = false;
    connection().gather({QStringLiteral("candidate:locked"), QStringLiteral("0"), 0});
    EXPECT_EQ(owner.sent.size(), 1u);
    // Permission has to be back before capture returns, because the preparation checks it again at
    // that point and would otherwise wait for an unlock.
    owner.allowed = true;
    stack.script().release("getUserMedia");
    runSync(preparing.join());
}

TEST_F(CallMedia, CandidatesGatheredBeforeACallTookTheConnectionAreReplayed)
{
    // The connection gathers while the renderers still initialise.
    stack.script().hold("renderer.initialize");
    SharedTask<void> preparing(media.preparePeerConnection());
    // The connection exists but has not been taken over yet, so its candidates are buffered. Of
    // 130 the first 128 are kept, numbers 0 to 127; 128 and 129 find the buffer full and are
    // dropped. The order of gathering survives the replay.
    for (int i = 0; i < 130; ++i) connection().gather({QStringLiteral("candidate:%1").arg(i), QStringLiteral("0"), 0});
    EXPECT_TRUE(owner.sent.empty());
    stack.script().release("renderer.initialize");
    runSync(preparing.join());
    ASSERT_EQ(owner.sent.size(), 128u);
    EXPECT_EQ(owner.sent.front()["candidate"], "candidate:0");
    EXPECT_EQ(owner.sent.back()["candidate"], "candidate:127");
}

TEST_F(CallMedia, ACallEndingWhileCaptureIsPendingReleasesTheLateStream)
{
    stack.script().hold("getUserMedia");
    SharedTask<void> preparing(media.preparePeerConnection());
    call.phase = KavoCallPhase::ended;
    // The reset ends the waiting preparation at once, although capture has not answered. The
    // failure and the closed connection are checked before the release for that reason.
    runSync(media.resetMedia());
    EXPECT_EQ(test::failureOf(preparing.join()), "StateError: Call ended");
    EXPECT_TRUE(connection().closed());
    stack.script().release("getUserMedia");
    ASSERT_EQ(stack.streams.size(), 1u);
    // The stream arrives after nobody wants it any more. It has to be released on arrival, or
    // camera and microphone would stay on, and it must not become the local stream.
    EXPECT_TRUE(stream().released());
    EXPECT_FALSE(media.localStream());
}

TEST_F(CallMedia, ALockRightAfterCaptureWaitsThenGivesUp)
{
    owner.lockOnCapture = true;
    SharedTask<void> preparing(media.preparePeerConnection());
    // The wait for an unlock lasts 1500 ms in all: still pending at 1450 ms, given up 50 ms later.
    // The stream already captured is released with it.
    clock.advance(std::chrono::milliseconds(1450));
    EXPECT_FALSE(preparing.isDone());
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_EQ(test::failureOf(preparing.join()), "StateError: Call ended or app locked");
    EXPECT_TRUE(stream().released());
    EXPECT_FALSE(media.mediaReady());
}

TEST_F(CallMedia, AnUnlockWithinTheWaitGoesOn)
{
    owner.lockOnCapture = true;
    SharedTask<void> preparing(media.preparePeerConnection());
    clock.advance(std::chrono::milliseconds(500));
    // The unlock comes 500 ms into the wait, and 50 ms more are enough for it to be noticed and
    // the preparation to finish with the stream it has.
    owner.allowed = true;
    clock.advance(std::chrono::milliseconds(50));
    runSync(preparing.join());
    EXPECT_TRUE(media.mediaReady());
}

TEST_F(CallMedia, ALockedAppIsNotAnswered)
{
    owner.allowed = false;
    EXPECT_EQ(test::failureOf(media.preparePeerConnection()), "StateError: Unlock the app before answering");
    // The lock is noticed before capture, so camera and microphone are never asked for.
    EXPECT_EQ(owner.captures, 0);
}

TEST_F(CallMedia, CreationOverTwoSecondsTimesOutAndTheLateConnectionIsClosed)
{
    stack.script().hold("createPeerConnection");
    SharedTask<void> preparing(media.preparePeerConnection());
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(test::failureOf(preparing.join()), "TimeoutError: Call network initialization timed out");
    // The stack cannot be stopped from creating the connection, so the result still arrives after
    // the timeout. It is closed then and not adopted.
    stack.script().release("createPeerConnection");
    ASSERT_EQ(stack.connections.size(), 1u);
    EXPECT_TRUE(connection().closed());
    EXPECT_FALSE(media.peerConnection());
}

TEST_F(CallMedia, RemoteCandidatesQueueUntilTheDescriptionAndTheHundredTwentyNinthIsDropped)
{
    runSync(media.preparePeerConnection());
    // Before a remote description is applied, add() only queues. The candidates run from remote:0
    // to remote:128; the last finds 128 waiting and is dropped, so the oldest are the ones kept.
    for (int i = 0; i < 129; ++i) runSync(media.remoteCandidates().add({QStringLiteral("remote:%1").arg(i), QStringLiteral("0"), 0}));
    EXPECT_EQ(media.remoteCandidates().pending().size(), 128u);
    // received is a second list with the same limit. Flushing empties pending, while received
    // remains for a later connection, as the preserving reset below shows.
    EXPECT_EQ(media.remoteCandidates().received().size(), 128u);
    EXPECT_TRUE(connection().addedCandidates().empty());
    // The flag comes before the flush. From then on add() passes a candidate straight to the
    // connection, as the last one here shows.
    media.remoteCandidates().setDescriptionApplied(true);
    runSync(media.remoteCandidates().flush());
    ASSERT_EQ(connection().addedCandidates().size(), 128u);
    EXPECT_EQ(connection().addedCandidates().front().candidate, "remote:0");
    EXPECT_EQ(connection().addedCandidates().back().candidate, "remote:127");
    EXPECT_TRUE(media.remoteCandidates().pending().empty());
    runSync(media.remoteCandidates().add({QStringLiteral("remote:now"), QStringLiteral("0"), 0}));
    EXPECT_EQ(connection().addedCandidates().back().candidate, "remote:now");
}

TEST_F(CallMedia, AResetPreservingIncomingSignalsKeepsTheOfferAndCandidates)
{
    runSync(media.preparePeerConnection());
    media.receivedOffer = Json{{"sdp", "v=0"}};
    media.pendingOffer = media.receivedOffer;
    runSync(media.remoteCandidates().add({QStringLiteral("remote:1"), QStringLiteral("0"), 0}));
    const auto generation = media.mediaGeneration();
    // Taken before the reset, so it belongs to the media being torn down. Work that waits on it
    // learns of the reset by its firing.
    const CallOneShot reset = media.mediaReset();
    runSync(media.resetMedia(true));
    EXPECT_TRUE(reset.fired());
    EXPECT_EQ(media.mediaGeneration(), generation + 1);
    EXPECT_TRUE(media.receivedOffer);
    // Being preserved means that the offer and the candidates as received stay available. What was
    // pending for the old connection is cleared even so, since that connection is closed.
    EXPECT_FALSE(media.pendingOffer);
    EXPECT_EQ(media.remoteCandidates().received().size(), 1u);
    EXPECT_TRUE(media.remoteCandidates().pending().empty());
    EXPECT_EQ(owner.negotiationResets, 1);
    EXPECT_TRUE(connection().closed() && connection().disposed());
    EXPECT_TRUE(stream().released());
    EXPECT_EQ(stack.renderers.at(0)->shown, nullptr);

    // A plain reset drops the preserved signals as well, so nothing of an old call reaches the
    // next.
    runSync(media.resetMedia());
    EXPECT_FALSE(media.receivedOffer);
    EXPECT_TRUE(media.remoteCandidates().received().empty());
}

TEST_F(CallMedia, ReleaseWaitsAboutASecondPerStepForStepsThatNeverAnswer)
{
    runSync(media.preparePeerConnection());
    // Held steps never answer, so each can end only by its own time limit.
    for (const char* step : {"close", "dispose", "track.stop", "stream.dispose"}) stack.script().hold(step);
    const std::int64_t started = clock.monotonicMicros();
    SharedTask<void> reset(media.resetMedia());
    EXPECT_FALSE(reset.isDone());
    // Goes from timer to timer, so the clock moves by the limits alone and the elapsed time can be
    // compared exactly. The loop also ends when no timer is left.
    while (!reset.isDone() && clock.advanceToNextTimer()) {
    }
    runSync(reset.join());
    // Close then dispose of the connection, beside the tracks together then the stream: two steps each.
    EXPECT_EQ(clock.monotonicMicros() - started, 2'000'000);
}

TEST_F(CallMedia, ConnectionEvents)
{
    runSync(media.preparePeerConnection());
    connection().setState(QStringLiteral("failed"), QString());
    // A call that has never been connected has nothing to recover, so a failed connection ends it
    // at once. With connectedAt set, the same state asks for recovery instead: later for
    // disconnected, now for failed.
    EXPECT_EQ(owner.failures, QStringList{QStringLiteral("WebRTC connection failed")});
    call.connectedAt = clock.now();
    connection().setState(QStringLiteral("disconnected"), QString());
    connection().setState(QStringLiteral("failed"), QString());
    EXPECT_EQ(owner.recoveries, (QStringList{QStringLiteral("later"), QStringLiteral("now")}));
    connection().setState(QStringLiteral("connected"), QStringLiteral("connected"));
    EXPECT_EQ(owner.marks, 1);
    // Either state can report success: connected for the connection, or completed for ICE while
    // the other is empty. Each report marks again, so the owner has to cope with more than one
    // mark for a call.
    connection().setState(QString(), QStringLiteral("completed"));
    EXPECT_EQ(owner.marks, 2);

    // A remote track shows its first stream.
    auto remote = stack.streams.front();
    // The local stream is sent back as if it were remote. That is enough here, because only the
    // stream shown by the second renderer is compared.
    Q_EMIT connection().track(remote->tracks().front(), {remote});
    EXPECT_EQ(stack.renderers.at(1)->shown, remote);

    // After the reset the old connection's events reach nothing.
    runSync(media.resetMedia());
    const int marks = owner.marks;
    // The stack still holds the old connection object after the reset, so the test can let it
    // gather once more and see that nobody listens.
    connection().gather({QStringLiteral("candidate:after"), QStringLiteral("0"), 0});
    EXPECT_EQ(owner.marks, marks);
    EXPECT_TRUE(owner.sent.empty() || owner.sent.back()["candidate"] != "candidate:after");
}

TEST_F(CallMedia, AFailingSpeakerSwitchRestoresTheFlag)
{
    runSync(media.preparePeerConnection());
    stack.script().fail("setSpeakerphoneOn", "no route");
    const bool before = media.switches().speakerOn;
    // The toggle itself does not fail, as runSync would pass the error on. The switch goes back to
    // what the device really does.
    runSync(media.toggleSpeaker());
    EXPECT_EQ(media.switches().speakerOn, before);
    // Takes the scripted failure back, so the second toggle goes through. The flag and the value
    // given to the stack then agree.
    stack.script().answer("setSpeakerphoneOn");
    runSync(media.toggleSpeaker());
    EXPECT_EQ(media.switches().speakerOn, !before);
    EXPECT_EQ(stack.script().last("setSpeakerphoneOn")["on"], !before);
}

TEST_F(CallMedia, MuteDisablesOnlyTheAudio)
{
    runSync(media.preparePeerConnection());
    // Muting disables the audio track and leaves it in the stream, so nothing has to be captured
    // or negotiated again to undo it.
    runSync(media.toggleMute());
    EXPECT_TRUE(media.switches().muted);
    EXPECT_FALSE(stream().tracksOfKind("audio").front()->enabled());
    EXPECT_TRUE(stream().tracksOfKind("video").front()->enabled());
}

TEST_F(CallMedia, TheTorchLivesOnTheBackCameraAndGoesOffBeforeTheCamera)
{
    runSync(media.preparePeerConnection());
    EXPECT_FALSE(media.switches().torchAvailable);
    // Whether there is a torch is found out again when the camera changes: none at the front, one
    // at the back.
    runSync(media.switchCamera());
    EXPECT_FALSE(media.switches().frontCamera);
    EXPECT_TRUE(media.switches().torchAvailable);
    runSync(media.toggleTorch());
    EXPECT_TRUE(media.switches().torchOn);

    // Turning the camera off with the torch lit must turn the torch off too, or the light would
    // stay on with no picture. The video track is only disabled and remains in the stream.
    runSync(media.toggleCamera());
    EXPECT_FALSE(media.switches().cameraOn);
    EXPECT_FALSE(media.switches().torchOn);
    EXPECT_EQ(stack.script().last("setTorch")["on"], false);
    EXPECT_FALSE(stream().tracksOfKind("video").front()->enabled());
}

TEST_F(CallMedia, AFailingTorchHidesIt)
{
    runSync(media.preparePeerConnection());
    runSync(media.switchCamera());
    stack.script().fail("setTorch", "busy");
    runSync(media.toggleTorch());
    // After a failure the torch is no longer offered, and the error stays inside the toggle. The
    // busy mark has to be cleared on this path as well, or the camera controls would stay blocked.
    EXPECT_FALSE(media.switches().torchAvailable);
    EXPECT_FALSE(media.switches().torchOn);
    EXPECT_FALSE(media.cameraBusy());
}

TEST_F(CallMedia, ATorchQueryThatNeverAnswersCountsAsNoTorch)
{
    runSync(media.preparePeerConnection());
    stack.script().hold("hasTorch");
    SharedTask<void> switching(media.switchCamera());
    // The query gets two seconds. Switching then finishes as if the answer had been no, so a
    // silent device cannot keep the camera busy.
    clock.advance(std::chrono::seconds(2));
    runSync(switching.join());
    EXPECT_FALSE(media.switches().torchAvailable);
    EXPECT_FALSE(media.cameraBusy());
}

TEST_F(CallMedia, RenderersInitialiseOnceAndDisposeOnce)
{
    runSync(media.ensureRenderers());
    runSync(media.ensureRenderers());
    // There are two renderers, one local and one remote, so two initialisations after two calls
    // mean that the second call did nothing. Disposing is counted the same way.
    EXPECT_EQ(stack.script().count("renderer.initialize"), 2);
    runSync(media.disposeRenderers());
    runSync(media.disposeRenderers());
    EXPECT_EQ(stack.script().count("renderer.dispose"), 2);
    EXPECT_FALSE(media.renderersReady());
    // Renderers made for a disposed controller would have no one left to dispose them, so asking
    // for them is refused with an error.
    call.disposed = true;
    EXPECT_EQ(test::failureOf(media.ensureRenderers()), "StateError: Call controller disposed");
}

} // namespace kavo::media_test
