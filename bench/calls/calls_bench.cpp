// Setting up a connected pair of peer connections in one process, over loopback, with the stack's test
// audio device and our moving test pattern: first with the stack's own observers and blocking waits,
// offer, answer and candidates handed over directly (the floor), then the same through
// WebRtcCallMediaStack and the Qt event loop, in the same run. The adapter's median is printed beside the
// floor's, with the ratio it may reach. Last, a whole call set-up of two call engines over the fake
// server (sealed signals, each post followed at once by the receiver's poll, as a push would) from placing
// the call and accepting it at once until both sides are connected, beside the same floor.
#include "base/async.h"
#include "base/json.h"
#include "median_limit.h"
#include "platform/webrtc/webrtc_call_media_stack.h"
#include "platform/webrtc/webrtc_media_objects.h"
#include "scratch_folder.h"
#include "tests/calls/peer_meeting.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/two_callers.h"
#include "tests/support/virtual_clock.h"

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/jsep.h>
#include <api/peer_connection_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <rtc_base/logging.h>
#include <rtc_base/thread.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace kavo;

// Both the floor and the adapter ask for this picture size, so their set-ups carry the same kind
// of video track.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kAudioRate = 48000;
// Highest accepted ratio of a median to the floor's. With a floor of 50 ms, an adapter median of
// 58 ms gives 1.16 and is within the aim, while 62 ms gives 1.24 and is over it.
constexpr double kAim = 1.2;
constexpr double kEngineAim = 2.0;

// Written at the end of RawPeerPairSetup() and read by reportBesideFloor() for the later
// benchmarks. It stays 0 when the floor hasn't run.
double rawMedianMs = 0;

// ---- The floor: the stack alone. ----

using Native = webrtc::PeerConnectionInterface;

// One waitable result of the stack's threads.
class Outcome {
public:
    // Called from the stack's thread while the benchmark's thread waits. Both flags change under
    // the mutex, so a waiter that sees done_ also sees the matching ok_.
    void settle(bool ok)
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
        ok_ = ok;
        changed_.notify_all();
    }
    bool wait()
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so a result that was settled before wait()
        // began isn't missed. done_ is not reset, which makes each Outcome good for one result.
        changed_.wait(lock, [this] { return done_; });
        return ok_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool ok_ = false;
};

class Created : public webrtc::CreateSessionDescriptionObserver {
public:
    void OnSuccess(webrtc::SessionDescriptionInterface* created) override
    {
        // The observer takes ownership of the raw pointer. It has to be stored before settle(),
        // because the waiting thread reads description as soon as it wakes.
        description.reset(created);
        outcome.settle(true);
    }
    // Leaves description null, so callers look at what wait() returned before they dereference it.
    void OnFailure(webrtc::RTCError) override { outcome.settle(false); }
    std::unique_ptr<webrtc::SessionDescriptionInterface> description;
    Outcome outcome;
};

class Applied : public webrtc::SetLocalDescriptionObserverInterface {
public:
    // An error is reduced to false here; the waiting side learns that the step failed, not why.
    void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { outcome.settle(error.ok()); }
    Outcome outcome;
};

class RemoteApplied : public webrtc::SetRemoteDescriptionObserverInterface {
public:
    void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { outcome.settle(error.ok()); }
    Outcome outcome;
};

struct RawPair;

// Passes the stack's callbacks on to the pair together with its own index, so that the pair can
// tell the two ends apart. The three empty overrides are there because the observer interface
// requires them. The two that do something are defined after RawPair, as they need its full
// definition.
class RawPeer final : public webrtc::PeerConnectionObserver {
public:
    RawPeer(RawPair& pair, int index) : pair_(pair), index_(index) {}
    void OnSignalingChange(Native::SignalingState) override {}
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
    void OnIceGatheringChange(Native::IceGatheringState) override {}
    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override;
    void OnConnectionChange(Native::PeerConnectionState state) override;

    rtc::scoped_refptr<Native> connection;

private:
    // A reference back to the owner: the pair holds its peers as members, so it can't be moved or
    // copied without leaving this pointing at the wrong object.
    RawPair& pair_;
    const int index_;
};

// Two connections of one factory; candidates reach the other end directly, or wait until it has its
// remote description.
struct RawPair {
    RawPeer peers[2];
    std::mutex mutex;
    std::condition_variable changed;
    bool described[2] = {false, false};
    bool connected[2] = {false, false};
    std::vector<std::unique_ptr<webrtc::IceCandidateInterface>> early[2];

    RawPair() : peers{RawPeer(*this, 0), RawPeer(*this, 1)} {}

    void candidate(int from, const webrtc::IceCandidateInterface* found)
    {
        std::string line;
        found->ToString(&line);
        // The candidate belongs to the stack and is lent for the length of the callback. Writing
        // it out as text and parsing it again gives a copy that can be queued or handed over.
        std::unique_ptr<webrtc::IceCandidateInterface> copy(
            webrtc::CreateIceCandidate(found->sdp_mid(), found->sdp_mline_index(), line, nullptr));
        // Maps 0 to 1 and 1 to 0.
        const int to = 1 - from;
        std::unique_lock lock(mutex);
        // A connection refuses candidates before it has its remote description, so early ones are
        // queued. Test and queueing happen under one lock, the same that markDescribed() takes: a
        // candidate either gets into the queue before it is emptied or finds the flag set.
        if (!described[to]) {
            early[to].push_back(std::move(copy));
            return;
        }
        // Released before calling into the stack, whose callbacks take this mutex themselves.
        lock.unlock();
        peers[to].connection->AddIceCandidate(std::move(copy), [](webrtc::RTCError) {});
    }

    void markDescribed(int index)
    {
        std::vector<std::unique_ptr<webrtc::IceCandidateInterface>> waiting;
        {
            const std::lock_guard lock(mutex);
            described[index] = true;
            // Emptied in the same locked step that sets the flag, so no candidate can be queued
            // after the swap and stay behind. The calls to the stack follow outside the lock.
            waiting.swap(early[index]);
        }
        for (auto& found : waiting) peers[index].connection->AddIceCandidate(std::move(found), [](webrtc::RTCError) {});
    }

    void state(int index, Native::PeerConnectionState state)
    {
        const std::lock_guard lock(mutex);
        // Follows the latest state rather than remembering a success: an end that connects and
        // then drops counts as not connected again.
        connected[index] = state == Native::PeerConnectionState::kConnected;
        changed.notify_all();
    }

    void waitConnected()
    {
        std::unique_lock lock(mutex);
        // Both ends must be connected at the same time. Each state change wakes the wait, which
        // then tests the pair again.
        changed.wait(lock, [this] { return connected[0] && connected[1]; });
    }
};

void RawPeer::OnIceCandidate(const webrtc::IceCandidateInterface* candidate) { pair_.candidate(index_, candidate); }
void RawPeer::OnConnectionChange(Native::PeerConnectionState state) { pair_.state(index_, state); }

// The factory made as the adapter makes its own: three threads, the test audio device, built-in codecs,
// loopback candidates.
struct RawStack {
    std::unique_ptr<webrtc::TaskQueueFactory> taskQueues = webrtc::CreateDefaultTaskQueueFactory();
    // This thread does the network input and output and so needs a socket server; the other two
    // just run the work posted to them.
    std::unique_ptr<rtc::Thread> network = rtc::Thread::CreateWithSocketServer();
    std::unique_ptr<rtc::Thread> worker = rtc::Thread::Create();
    std::unique_ptr<rtc::Thread> signaling = rtc::Thread::Create();
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;

    RawStack()
    {
        network->Start();
        worker->Start();
        signaling->Start();
        // Creates the audio device on the worker thread, where the stack goes on to use it, and
        // blocks until it is there to be passed to the factory.
        auto audio = worker->BlockingCall([this] {
            return webrtc::TestAudioDeviceModule::Create(
                taskQueues.get(), webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(8000, kAudioRate, 1),
                webrtc::TestAudioDeviceModule::CreateDiscardRenderer(kAudioRate, 1));
        });
        factory = webrtc::CreatePeerConnectionFactory(
            network.get(), worker.get(), signaling.get(), audio, webrtc::CreateBuiltinAudioEncoderFactory(),
            webrtc::CreateBuiltinAudioDecoderFactory(), webrtc::CreateBuiltinVideoEncoderFactory(),
            webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
        webrtc::PeerConnectionFactoryInterface::Options options;
        // By default the stack leaves loopback interfaces out when it gathers candidates. An empty
        // mask lets them in, which this benchmark needs to connect within one machine. It is set
        // before a connection is made, because connections take over the options at their
        // creation.
        options.network_ignore_mask = 0;
        factory->SetOptions(options);
    }
    ~RawStack()
    {
        // The factory goes first, while its threads still run, because its teardown does work on
        // them. Stopping them before that would leave this work without a thread.
        factory = nullptr;
        signaling->Stop();
        worker->Stop();
        network->Stop();
    }
};

std::unique_ptr<webrtc::SessionDescriptionInterface> copyOf(const webrtc::SessionDescriptionInterface& description)
{
    // Applying a description takes ownership of it, and the other end needs one of its own. A
    // description has no copy operation here, so it is written out as SDP and parsed again under
    // the same type.
    std::string sdp;
    description.ToString(&sdp);
    return webrtc::CreateSessionDescription(description.GetType(), sdp);
}

bool rawPairConnects(RawStack& stack)
{
    RawPair pair;
    Native::RTCConfiguration configuration;
    // Matches the "unified-plan" and "max-bundle" that adapterPairConnects() passes as JSON. If
    // the two differed, the ratio would compare different negotiations.
    configuration.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    configuration.bundle_policy = Native::kBundlePolicyMaxBundle;
    for (RawPeer& peer : pair.peers) {
        // The connection keeps a plain pointer to its observer, so the peer has to stay in place
        // for as long as the connection may call it.
        auto made = stack.factory->CreatePeerConnectionOrError(configuration, webrtc::PeerConnectionDependencies(&peer));
        if (!made.ok()) return false;
        peer.connection = made.MoveValue();
        // Both tracks are added before the offer is made, so one round of offer and answer covers
        // audio and video.
        auto audio = stack.factory->CreateAudioTrack("audio", stack.factory->CreateAudioSource({}).get());
        auto source = webrtc_adapter::makeTestPatternSource(kWidth, kHeight);
        auto video = stack.factory->CreateVideoTrack("video", source.get());
        (void)peer.connection->AddTrack(audio, {"stream"});
        (void)peer.connection->AddTrack(video, {"stream"});
    }
    Native& a = *pair.peers[0].connection;
    Native& b = *pair.peers[1].connection;
    const auto offer = rtc::make_ref_counted<Created>();
    a.CreateOffer(offer.get(), {});
    if (!offer->outcome.wait()) return false;
    // Copied before the original is moved into the next call. This also means that the offer is
    // passed on without candidates, since gathering starts when the local description is applied;
    // they travel through RawPair::candidate().
    const auto remoteOffer = copyOf(*offer->description);
    const auto localOffer = rtc::make_ref_counted<Applied>();
    a.SetLocalDescription(std::move(offer->description), localOffer);
    if (!localOffer->outcome.wait()) return false;
    const auto offered = rtc::make_ref_counted<RemoteApplied>();
    b.SetRemoteDescription(copyOf(*remoteOffer), offered);
    if (!offered->outcome.wait()) return false;
    // The second end now has its remote description, so the candidates that the first end has
    // found since its local description was applied can go in.
    pair.markDescribed(1);
    const auto answer = rtc::make_ref_counted<Created>();
    b.CreateAnswer(answer.get(), {});
    if (!answer->outcome.wait()) return false;
    const auto remoteAnswer = copyOf(*answer->description);
    const auto localAnswer = rtc::make_ref_counted<Applied>();
    b.SetLocalDescription(std::move(answer->description), localAnswer);
    if (!localAnswer->outcome.wait()) return false;
    const auto answered = rtc::make_ref_counted<RemoteApplied>();
    a.SetRemoteDescription(copyOf(*remoteAnswer), answered);
    if (!answered->outcome.wait()) return false;
    // The same for the other direction: the first end accepts candidates once the answer is
    // applied.
    pair.markDescribed(0);
    pair.waitConnected();
    // Closing ends a connection's use of its observer. That has to happen before the pair, to
    // which both observers report, goes out of scope.
    a.Close();
    b.Close();
    return true;
}

void RawPeerPairSetup(benchmark::State& state)
{
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    // Made once outside the loop, so starting the threads and building the factory don't count
    // towards the time of a single set-up.
    RawStack stack;
    std::vector<double> millis;
    for (auto _ : state) {
        const auto call = [&stack] { return rawPairConnects(stack); };
        millis.push_back(bench::millisOf(call));
    }
    // The median keeps a few slow iterations from shifting the floor that the other benchmarks are
    // measured against.
    rawMedianMs = bench::percentile(millis, 50);
    state.counters["median_ms"] = rawMedianMs;
}

// ---- The adapter. ----

QCoro::Task<bool> adapterPairConnects(WebRtcCallMediaStack& stack)
{
    // With no ICE servers the ends depend on their own local candidates, as in the floor, whose
    // configuration names no servers either.
    const Json configuration{{"iceServers", Json::array()}, {"sdpSemantics", "unified-plan"}, {"bundlePolicy", "max-bundle"}};
    const Json capture{{"audio", true}, {"video", {{"width", {{"ideal", kWidth}}}, {"height", {{"ideal", kHeight}}}}}};
    test::PeerMeeting meeting;
    auto meet = meeting.meet(stack, configuration, capture);
    co_await std::move(meet);
    auto closing = meeting.close();
    co_await std::move(closing);
    co_return true;
}

WebRtcCallStackOptions loopbackOptions()
{
    // Gives the adapter the floor's conditions: a generated picture, generated sound and
    // candidates on loopback, with no camera, microphone or outside network involved. Both
    // benchmarks that use the adapter take these options.
    WebRtcCallStackOptions options;
    options.testPattern = true;
    options.testAudio = true;
    options.loopbackCandidates = true;
    return options;
}

// The median beside the floor's, with the ratio it may reach.
void reportBesideFloor(benchmark::State& state, const std::vector<double>& millis, double aim, bool allConnected)
{
    const double median = bench::percentile(millis, 50);
    // Without a floor, for instance when a filter selects a later benchmark alone, the ratio is 0
    // instead of a division by zero.
    const double ratio = rawMedianMs > 0 ? median / rawMedianMs : 0;
    state.counters["median_ms"] = median;
    state.counters["raw_ms"] = rawMedianMs;
    state.counters["ratio"] = ratio;
    state.counters["ratio_limit"] = aim;
    // A failed connection outranks the timing. After that a ratio of 0 reads as "OVER AIM", so a
    // run without a floor can't pass as within the aim.
    state.SetLabel(!allConnected ? "NOT CONNECTED" : ratio > 0 && ratio <= aim ? "within aim" : "OVER AIM");
}

void AdapterPeerPairSetup(benchmark::State& state)
{
    // Shared by all iterations, like the floor's RawStack, so that both measure the set-up of a
    // pair and not that of the stack.
    WebRtcCallMediaStack stack(loopbackOptions());
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    std::vector<double> millis;
    for (auto _ : state) {
        const auto call = [&stack] { return runSync(adapterPairConnects(stack)); };
        millis.push_back(bench::millisOf(call));
    }
    reportBesideFloor(state, millis, kAim, true);
}

// ---- Two call engines over the fake server. ----

bool enginesConnect(test::TwoCallers& world)
{
    test::CallSide& amy = *world.amy;
    test::CallSide& bob = *world.bob;
    runSync(amy.calls->startOutgoing(amy.peerOf(bob.user), true));
    // Accepting makes sense once the second side rings, so the accept below waits for the first
    // side's signal to arrive.
    if (!test::pumpUntil([&] { return bob.calls->phase() == KavoCallPhase::incomingRinging; })) return false;
    runSync(bob.calls->acceptIncoming());
    // The result is kept before the call is ended, as the phases change with it.
    const bool connected = test::pumpUntil([&] {
        return amy.calls->phase() == KavoCallPhase::connected && bob.calls->phase() == KavoCallPhase::connected;
    });
    runSync(amy.calls->endCall());
    (void)test::pumpUntil([&] { return !bob.calls->isActive(); });
    world.settle();
    amy.calls->resetEndedCall();
    bob.calls->resetEndedCall();
    return connected;
}

void CallSetupLoopback(benchmark::State& state)
{
    WebRtcCallMediaStack stack(loopbackOptions());
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    bench::ScratchFolder folder;
    test::VirtualClock clock;
    // Both engines receive the same stack by address. It is declared before world and is therefore
    // destroyed after it, as is the folder whose path world is given.
    test::TwoCallers world(clock, folder.path(), [&stack](const QString&) { return &stack; });
    // An empty server list leaves the engines with local candidates, the same footing as the two
    // benchmarks above.
    world.routes.configAnswer = Json{{"ice_servers", Json::array()}, {"ttl_seconds", 3600}};
    world.pollOnEverySignal();
    std::vector<double> millis;
    bool allConnected = true;
    for (auto _ : state) {
        const auto call = [&world, &allConnected] {
            const bool connected = enginesConnect(world);
            // Once false it stays false, so a single failed iteration marks the whole run as not
            // connected.
            allConnected = allConnected && connected;
            return connected;
        };
        millis.push_back(bench::millisOf(call));
    }
    reportBesideFloor(state, millis, kEngineAim, allConnected);
}

} // namespace

// The floor first: the adapter's run reads its median.
BENCHMARK(RawPeerPairSetup)->Unit(benchmark::kMillisecond)->Iterations(40);
// Benchmarks run in the order of their registration. The fixed iteration count also keeps the
// library from calling the function repeatedly to find a suitable one.
BENCHMARK(AdapterPeerPairSetup)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(CallSetupLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);
