// The sound between the system's devices and the stack: the microphone's bytes reach the stack's transport
// in whole 10 ms frames, the loudspeaker reads the transport's frames in pieces of any size and in the
// layout it plays, and the device module over Qt Multimedia answers for the devices this machine has (none
// is needed).
#include "platform/webrtc/webrtc_sound_device.h"
#include "platform/webrtc/webrtc_sound_frames.h"

#include <api/scoped_refptr.h>
#include <modules/audio_device/include/audio_device.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace kavo::webrtc_adapter {
namespace {

// Keeps what the microphone gave; answers the loudspeaker with counting samples.
class TestTransport final : public webrtc::AudioTransport {
public:
    int32_t RecordedDataIsAvailable(const void* samples, size_t count, size_t bytesPerSample, size_t channels, uint32_t rate,
                                    uint32_t, int32_t, uint32_t, bool, uint32_t&) override
    {
        EXPECT_EQ(count, 480u);
        EXPECT_EQ(bytesPerSample, 2u);
        EXPECT_EQ(channels, 1u);
        EXPECT_EQ(rate, 48000u);
        recorded.append(static_cast<const char*>(samples), static_cast<qsizetype>(count * bytesPerSample));
        ++frames;
        return 0;
    }
    int32_t NeedMorePlayData(size_t count, size_t bytesPerSample, size_t channels, uint32_t rate, void* samples, size_t& given,
                             int64_t*, int64_t*) override
    {
        EXPECT_EQ(count * 100, rate);
        EXPECT_EQ(bytesPerSample, 2u);
        EXPECT_EQ(channels, 1u);
        askedRate = rate;
        auto* out = static_cast<std::int16_t*>(samples);
        given = shortAnswer ? count / 2 : count;
        for (size_t i = 0; i < given; ++i) out[i] = next++;
        ++asked;
        return 0;
    }
    void PullRenderData(int, int, size_t, size_t, void*, int64_t*, int64_t*) override {}

    QByteArray recorded;
    int frames = 0;
    int asked = 0;
    uint32_t askedRate = 0;
    std::int16_t next = 1;
    bool shortAnswer = false;
};

std::shared_ptr<SoundTransport> transportOf(TestTransport& test)
{
    auto transport = std::make_shared<SoundTransport>();
    transport->transport = &test;
    return transport;
}

QByteArray bytes(qsizetype count, char first = 0)
{
    QByteArray made(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) made[i] = static_cast<char>(first + i);
    return made;
}

std::vector<std::int16_t> samplesOf(const QByteArray& data)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(data.size() / 2));
    std::memcpy(samples.data(), data.constData(), samples.size() * 2);
    return samples;
}

TEST(SoundFrames, TheMicrophoneReachesTheStackInWholeTenMillisecondFrames)
{
    TestTransport test;
    RecordedFrames frames(transportOf(test));
    ASSERT_TRUE(frames.isWritable());
    const QByteArray given = bytes(3 * soundFrameBytes);
    // 700 + 1700 bytes: two whole frames, 480 bytes wait for the rest of the third.
    EXPECT_EQ(frames.write(given.left(700)), 700);
    EXPECT_EQ(test.frames, 0);
    EXPECT_EQ(frames.write(given.mid(700, 1700)), 1700);
    EXPECT_EQ(test.frames, 2);
    EXPECT_EQ(frames.write(given.mid(2400)), 480);
    EXPECT_EQ(test.frames, 3);
    EXPECT_EQ(test.recorded, given);
}

TEST(SoundFrames, TheLoudspeakerReadsTheStacksFramesInPiecesOfAnySize)
{
    TestTransport test;
    PlayoutFrames frames(transportOf(test));
    ASSERT_TRUE(frames.isReadable());
    QByteArray played = frames.read(1000);
    EXPECT_EQ(test.asked, 2);
    played += frames.read(soundFrameBytes * 2 - 1000);
    EXPECT_EQ(test.asked, 2);
    const auto samples = samplesOf(played);
    ASSERT_EQ(samples.size(), 960u);
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(samples[i], static_cast<std::int16_t>(i + 1)) << i;

    // A short answer is filled with silence to the frame's end.
    test.shortAnswer = true;
    const auto shortFrame = samplesOf(frames.read(soundFrameBytes));
    EXPECT_EQ(shortFrame[239], 961 + 239);
    EXPECT_EQ(shortFrame[240], 0);
    EXPECT_EQ(shortFrame[479], 0);
}

TEST(SoundFrames, TheLoudspeakerGetsTheStacksFramesInTheLayoutItPlays)
{
    for (const PcmLayout layout : {PcmLayout{44'100, 2, PcmSampleFormat::Float}, //
                                   PcmLayout{48'000, 1, PcmSampleFormat::Float}, //
                                   PcmLayout{16'000, 2, PcmSampleFormat::Int16}}) {
        SCOPED_TRACE(testing::Message() << layout.rate << " Hz, " << layout.channels << " channels");
        TestTransport test;
        PlayoutFrames frames(transportOf(test), layout);
        const int frameSamples = layout.rate / 100;
        EXPECT_EQ(frames.bytesAvailable(), frameSamples * layout.bytesPerFrame());
        // A frame and a half, read in two pieces that split a sample frame.
        const qsizetype wanted = frameSamples * 3 / 2 * layout.bytesPerFrame();
        QByteArray played = frames.read(layout.bytesPerFrame() * 7 + 2);
        played += frames.read(wanted - played.size());
        EXPECT_EQ(test.asked, 2);
        EXPECT_EQ(test.askedRate, static_cast<uint32_t>(layout.rate));
        ASSERT_EQ(played.size(), wanted);
        // Every channel carries the transport's sample, as an integer or a fraction of full scale.
        for (int i = 0; i < frameSamples * 3 / 2; ++i) {
            for (int channel = 0; channel < layout.channels; ++channel) {
                const char* at = played.constData() + i * layout.bytesPerFrame();
                if (layout.format == PcmSampleFormat::Float) {
                    float level = 0;
                    std::memcpy(&level, at + channel * 4, 4);
                    ASSERT_FLOAT_EQ(level, static_cast<float>(i + 1) / 32768.0F) << i << " " << channel;
                } else {
                    std::int16_t sample = 0;
                    std::memcpy(&sample, at + channel * 2, 2);
                    ASSERT_EQ(sample, i + 1) << i << " " << channel;
                }
            }
        }
    }
}

TEST(SoundFrames, TheLoudspeakerPlaysInTheSystemsMixLayoutWhereTheTransportCanAnswerInIt)
{
    struct Case {
        std::optional<PcmLayout> mix;
        PcmLayout played;
    };
    const PcmLayout stereoFloat{48'000, 2, PcmSampleFormat::Float};
    const PcmLayout cdRate{44'100, 1, PcmSampleFormat::Float};
    const PcmLayout surround{96'000, 6, PcmSampleFormat::Int16};
    for (const auto& [mix, played] : {
             Case{std::nullopt, soundLayout},                                    // the system converts itself
             Case{stereoFloat, stereoFloat},                                     // Windows' usual engine
             Case{cdRate, cdRate},                                               // 441 samples a frame
             Case{surround, surround},                                           // every channel gets the call
             Case{PcmLayout{22'050, 2, PcmSampleFormat::Float}, soundLayout},    // no whole samples in 10 ms
             Case{PcmLayout{4'000, 1, PcmSampleFormat::Int16}, soundLayout},     // below the stack's least rate
             Case{PcmLayout{384'000, 2, PcmSampleFormat::Float}, soundLayout},   // above any sound card's rate
             Case{PcmLayout{48'000, 0, PcmSampleFormat::Float}, soundLayout}}) { // no channel
        EXPECT_EQ(playoutLayoutFor(mix), played) << (mix ? mix->rate : 0) << " Hz, " << (mix ? mix->channels : 0);
    }
}

TEST(SoundFrames, WithoutATransportTheLoudspeakerPlaysSilenceAndTheMicrophoneIsDropped)
{
    auto transport = std::make_shared<SoundTransport>();
    PlayoutFrames played(transport);
    ASSERT_TRUE(played.isReadable());
    EXPECT_EQ(played.read(soundFrameBytes + 10), QByteArray(soundFrameBytes + 10, '\0'));
    RecordedFrames recorded(transport);
    ASSERT_TRUE(recorded.isWritable());
    EXPECT_EQ(recorded.write(bytes(2 * soundFrameBytes)), 2 * soundFrameBytes);
}

TEST(SoundDevice, AnswersForTheDevicesThisMachineHas)
{
    const rtc::scoped_refptr<webrtc::AudioDeviceModule> device = makeQtSoundDevice();
    const bool hasInput = !QMediaDevices::defaultAudioInput().isNull();
    const bool hasOutput = !QMediaDevices::defaultAudioOutput().isNull();
    bool available = !hasInput;
    EXPECT_EQ(device->RecordingIsAvailable(&available), 0);
    EXPECT_EQ(available, hasInput);
    available = !hasOutput;
    EXPECT_EQ(device->PlayoutIsAvailable(&available), 0);
    EXPECT_EQ(available, hasOutput);
    EXPECT_EQ(device->RecordingDevices(), QMediaDevices::audioInputs().size());
    EXPECT_EQ(device->InitRecording() == 0, hasInput);
    EXPECT_EQ(device->InitPlayout() == 0, hasOutput);
    // Without a device nothing starts; with one, it starts and stops.
    EXPECT_EQ(device->StartRecording() == 0, hasInput);
    EXPECT_EQ(device->Recording(), hasInput);
    EXPECT_EQ(device->StopRecording(), 0);
    EXPECT_FALSE(device->Recording());
    EXPECT_FALSE(device->BuiltInAECIsAvailable());
    EXPECT_FALSE(device->BuiltInNSIsAvailable());
    EXPECT_FALSE(device->BuiltInAGCIsAvailable());
}

} // namespace
} // namespace kavo::webrtc_adapter
