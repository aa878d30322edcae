// A whole video call of two call engines over the real stack and the fake server, ended by one side, and
// the cores the stack's video encoders are told of.
#include "platform/webrtc/webrtc_call_media_stack.h"
#include "platform/webrtc/webrtc_video_encoders.h"

#include "base/json.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/two_callers.h"
#include "tests/support/virtual_clock.h"

#include <api/video_codecs/video_encoder.h>
#include <api/video_codecs/video_encoder_factory.h>
#include <modules/video_coding/include/video_error_codes.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

namespace kavo {
namespace {

// This thread, and the threads it starts, kept to two cores while it lives: the stack counts the
// machine's cores, and its real-time encoder threads once starved the rest of the stack there.
class TwoCores {
public:
    // Reads the thread's allowed cores, keeps the two highest of them and applies that set. With
    // cores 0 to 7 allowed, 7 and 6 remain. If the mask cannot be read, nothing is changed and
    // pinned_ stays false; off Linux the object does nothing at all.
    TwoCores()
    {
#ifdef __linux__
        if (sched_getaffinity(0, sizeof(before_), &before_) != 0) return;
        cpu_set_t two;
        CPU_ZERO(&two);
        int kept = 0;
        // The last two: the first cores of a machine are the ones most often kept for other work.
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && kept < 2; --cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &two);
                ++kept;
            }
        // Set only when the new mask took effect, so the destructor restores nothing it did not
        // change.
        pinned_ = sched_setaffinity(0, sizeof(two), &two) == 0;
#endif
    }
    ~TwoCores()
    {
#ifdef __linux__
        // Pid 0 means the calling thread, so the object must be destroyed on the thread that made
        // it.
        if (pinned_) (void)sched_setaffinity(0, sizeof(before_), &before_);
#endif
    }
    // A copy would restore the mask a second time, possibly while the other object still relies on
    // it.
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

private:
#ifdef __linux__
    cpu_set_t before_{};
#endif
    bool pinned_ = false;
};

TEST(WebRtcCall, AVideoCallOverTheRealStackConnectsAndEndsOnBothSides)
{
    // Declared before the stack, because threads inherit the mask of the thread that starts them;
    // it is also released after the stack is gone.
    const TwoCores cores;
    WebRtcCallStackOptions options;
    options.testPattern = true;
    options.testAudio = true;
    options.loopbackCandidates = true;
    WebRtcCallMediaStack stack(options);
    QTemporaryDir folder;
    test::VirtualClock clock;
    // Both callers are given the same stack, so it must outlive the world.
    test::TwoCallers world(clock, folder.path(), [&stack](const QString&) { return &stack; });
    // With no ICE servers the two ends have only their own host candidates, which is why loopback
    // ones are allowed above.
    world.routes.configAnswer = Json{{"ice_servers", Json::array()}, {"ttl_seconds", 3600}};
    world.pollOnEverySignal();
    test::CallSide& amy = *world.amy;
    test::CallSide& bob = *world.bob;

    runSync(amy.calls->startOutgoing(amy.peerOf(bob.user), true));
    ASSERT_TRUE(test::pumpUntil([&] { return bob.calls->phase() == KavoCallPhase::incomingRinging; }));
    runSync(bob.calls->acceptIncoming());
    // Both ends must be connected at the same time. The long limit is for real connection set-up,
    // which the virtual clock does not speed up.
    ASSERT_TRUE(test::pumpUntil([&] {
        return amy.calls->phase() == KavoCallPhase::connected && bob.calls->phase() == KavoCallPhase::connected;
    }, 30'000));

    runSync(amy.calls->endCall());
    EXPECT_EQ(amy.calls->phase(), KavoCallPhase::ended);
    // Amy's side ends within endCall; bob learns of it through a signal, so his end has to be
    // waited for.
    ASSERT_TRUE(test::pumpUntil([&] { return !bob.calls->isActive(); }));
    EXPECT_EQ(bob.calls->phase(), KavoCallPhase::ended);
    world.settle();
}

// An encoder that keeps the cores it was initialised with.
class SeenEncoder final : public webrtc::VideoEncoder {
public:
    // Writes through a reference into the test's variable, since the encoder itself is reached
    // only through the factory's wrapper.
    explicit SeenEncoder(int& cores) : cores_(cores) {}
    int InitEncode(const webrtc::VideoCodec*, const Settings& settings) override
    {
        cores_ = settings.number_of_cores;
        return WEBRTC_VIDEO_CODEC_OK;
    }
    int32_t RegisterEncodeCompleteCallback(webrtc::EncodedImageCallback*) override { return WEBRTC_VIDEO_CODEC_OK; }
    int32_t Release() override { return WEBRTC_VIDEO_CODEC_OK; }
    int32_t Encode(const webrtc::VideoFrame&, const std::vector<webrtc::VideoFrameType>*) override
    {
        return WEBRTC_VIDEO_CODEC_OK;
    }
    void SetRates(const RateControlParameters&) override {}

private:
    int& cores_;
};

class SeenFactory final : public webrtc::VideoEncoderFactory {
public:
    // Passes the same variable on to each encoder it makes.
    explicit SeenFactory(int& cores) : cores_(cores) {}
    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override { return {webrtc::SdpVideoFormat("VP8")}; }
    std::unique_ptr<webrtc::VideoEncoder> CreateVideoEncoder(const webrtc::SdpVideoFormat&) override
    {
        return std::make_unique<SeenEncoder>(cores_);
    }

private:
    int& cores_;
};

TEST(WebRtcVideoEncoders, EachEncoderIsToldAtMostTheCoresItMayUse)
{
    struct Case {
        int machine;
        int usable;
        int told;
    };
    // The encoder is told the smaller of the two counts, but at least one: 8 and 2 give 2, 2 and 8
    // give 2, and a zero on either side gives 1.
    const Case cases[] = {{8, 2, 2}, {2, 8, 2}, {4, 4, 4}, {8, 0, 1}, {0, 2, 1}};
    for (const Case& one : cases) {
        // No valid count, so a wrapper that never passed InitEncode on would fail the comparison.
        // Declared before the factory, which refers to it.
        int told = -1;
        auto factory = webrtc_adapter::boundToCores(std::make_unique<SeenFactory>(told), one.usable);
        EXPECT_EQ(factory->GetSupportedFormats().size(), 1u);
        auto encoder = factory->CreateVideoEncoder(webrtc::SdpVideoFormat("VP8"));
        ASSERT_TRUE(encoder);
        const webrtc::VideoCodec codec;
        const webrtc::VideoEncoder::Settings settings(webrtc::VideoEncoder::Capabilities(false), one.machine, 1200);
        EXPECT_EQ(encoder->InitEncode(&codec, settings), WEBRTC_VIDEO_CODEC_OK);
        EXPECT_EQ(told, one.told) << one.machine << " cores, " << one.usable << " usable";
    }
}

// At most two and not exactly two, as a machine may allow just one core. The lower bound holds on
// every platform.
TEST(WebRtcVideoEncoders, TheUsableCoresFollowTheAffinity)
{
#ifdef __linux__
    const TwoCores cores;
    EXPECT_LE(webrtc_adapter::usableCores(), 2);
#endif
    EXPECT_GE(webrtc_adapter::usableCores(), 1);
}

} // namespace
} // namespace kavo
