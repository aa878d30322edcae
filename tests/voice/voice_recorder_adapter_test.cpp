// The recorder of the program on a synthetic PCM source: the real encoder writes AAC at 24 kHz, mono, of
// the length it was fed, into a file only this user may read; cancel deletes what it wrote.
#include "platform/audio/aac_m4a_writer.h"
#include "platform/audio/ffmpeg_audio_recorder.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kavo::test {
namespace {

// Stands in for the microphone: a tone at its own rate, pushed by the test in chunks.
class SyntheticCapture final : public PcmCapture {
public:
    explicit SyntheticCapture(int rate) : rate_(rate) {}
    // Ignores the requested rate and answers its own, so a source at 48 000 or 44 100 has to be
    // converted before the file can read back at 24 000.
    int open(int) override { return rate_; }
    void start(Sink sink) override { sink_ = std::move(sink); }
    // Dropping the sink makes a later push deliver nothing, though the sample counter still moves
    // on.
    void stop() override { sink_ = nullptr; }
    void push(double seconds)
    {
        // The cast cuts off a fraction of a sample; 2.5 s at 44 100 is exactly 110 250 samples.
        const auto count = std::size_t(seconds * rate_);
        std::vector<float> chunk;
        for (std::size_t i = 0; i < count; ++i) {
            // The counter runs on across chunks and pushes, so the sine keeps its phase and has no
            // click at a border. The factor 0.3 is the peak that the level test expects.
            chunk.push_back(float(0.3 * std::sin(2 * M_PI * 440 * double(sent_++) / rate_)));
            // Chunks hold 960 samples and the last one takes the rest: 110 250 samples are 114
            // full chunks and one of 810. The vector is reused after the call, so a sink that
            // needs the samples later must have copied them.
            if (chunk.size() == 960 || i + 1 == count) {
                if (sink_) sink_(chunk);
                chunk.clear();
            }
        }
    }

private:
    int rate_;
    std::uint64_t sent_ = 0;
    Sink sink_;
};

// The defaults are also the answer for a file that can't be opened or read, so such a file fails
// the codec check instead of needing a separate error path.
struct Probe {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
};

// Reads the finished file back through libavformat, so the checks rest on what the container says
// and not on what the recorder reports about itself.
Probe probe(const QString& path)
{
    Probe out;
    AVFormatContext* format = nullptr;
    const QByteArray native = QFile::encodeName(path);
    // avformat_open_input frees the context itself when it fails, so this early return leaves
    // nothing to close.
    if (avformat_open_input(&format, native.constData(), nullptr, nullptr) < 0) return out;
    // A second stream would leave the defaults in place, so this condition also checks that the
    // file holds a single track.
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const AVCodecParameters* parameters = format->streams[0]->codecpar;
        out.codec = parameters->codec_id;
        out.sampleRate = parameters->sample_rate;
        out.channels = parameters->ch_layout.nb_channels;
        const AVStream* stream = format->streams[0];
        // The stream's duration counts in its own time base: 60 000 units of 1/24 000 s are 2.5 s.
        // Without one, the container's duration is used, which counts in AV_TIME_BASE units, that
        // is microseconds.
        out.seconds = stream->duration > 0 ? double(stream->duration) * av_q2d(stream->time_base)
                                           : double(format->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    return out;
}

class VoiceRecorderAdapter : public TempFolderTest {
protected:
    // Builds a recorder around two callbacks: one makes the synthetic source, the other answers
    // the permission question with yes. The recorder owns the source; the fixture keeps a plain
    // pointer to it so that the test can push audio.
    FfmpegAudioRecorder recorderAt(int rate)
    {
        return FfmpegAudioRecorder(
            [this, rate] {
                auto capture = std::make_unique<SyntheticCapture>(rate);
                captured = capture.get();
                return capture;
            },
            [] { return true; });
    }
    // Null until the recorder has asked for a source, and dangling once that recorder has let go
    // of it, so push only between a start and the end of the same take.
    SyntheticCapture* captured = nullptr;
};

TEST_F(VoiceRecorderAdapter, TheRealEncoderWritesMonoAacAtTwentyFourKilohertzOfTheFedLength)
{
    // The three rates cover halving, no change, and a ratio that is not whole: 44 100 / 24 000 is
    // 1.8375.
    for (const int inputRate : {48'000, 24'000, 44'100}) {
        FfmpegAudioRecorder recorder = recorderAt(inputRate);
        const QString path = file(QStringLiteral("take-%1.voice.m4a").arg(inputRate));
        EXPECT_TRUE(runSync(recorder.hasPermission()));
        runSync(recorder.start(AudioRecordingSettings{}, path));
        // push hands over its chunks before it returns, so all 2.5 s have reached the sink when
        // stop is called.
        captured->push(2.5);
        EXPECT_EQ(runSync(recorder.stop()), path);
        const Probe read = probe(path);
        EXPECT_EQ(read.codec, AV_CODEC_ID_AAC) << inputRate;
        EXPECT_EQ(read.sampleRate, 24'000) << inputRate;
        EXPECT_EQ(read.channels, 1) << inputRate;
        // The tolerance leaves room for the encoder's frames. With the usual 1024 samples in an
        // AAC frame, 60 000 samples need 59 frames, which is 60 416 samples or about 2.517 s.
        EXPECT_NEAR(read.seconds, 2.5, 0.05) << inputRate;
        // The take's length is what the file holds.
        ASSERT_TRUE(recorder.takeLength().has_value()) << inputRate;
        // The count is in microseconds, hence the division by 1e6 before it is compared with
        // seconds.
        EXPECT_NEAR(double(recorder.takeLength()->count()) / 1e6, read.seconds, 0.05) << inputRate;
#ifdef Q_OS_UNIX
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask removes the file type bits and keeps the permissions; 0600 is read and write
        // for the owner and nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    }
}

TEST_F(VoiceRecorderAdapter, TheLevelIsTheLoudestSampleSinceItWasLastTaken)
{
    FfmpegAudioRecorder recorder = recorderAt(24'000);
    EXPECT_EQ(recorder.takeLevel(), 0.0f) << "nothing heard before a take";
    runSync(recorder.start(AudioRecordingSettings{}, file(QStringLiteral("take.voice.m4a"))));
    EXPECT_EQ(recorder.takeLevel(), 0.0f);
    captured->push(0.2);
    // 0.2 s are 4800 samples, and sample 450 falls at 440 * 450 / 24 000 = 8.25 periods, the very
    // top of the sine, so the peak is met without a sampling error.
    EXPECT_NEAR(recorder.takeLevel(), 0.3f, 0.001f) << "the tone's peak";
    EXPECT_EQ(recorder.takeLevel(), 0.0f) << "taking the level starts it again";
    // This tone is left untaken on purpose: the zero after the stop must then come from stopping,
    // not from an earlier reading.
    captured->push(0.2);
    runSync(recorder.stop());
    EXPECT_EQ(recorder.takeLevel(), 0.0f) << "a stopped recorder hears nothing";
}

TEST_F(VoiceRecorderAdapter, CancelDeletesWhatWasWrittenAndStopWithoutATakeIsNone)
{
    FfmpegAudioRecorder recorder = recorderAt(24'000);
    const QString path = file(QStringLiteral("take.voice.m4a"));
    EXPECT_EQ(runSync(recorder.stop()), std::nullopt);
    runSync(recorder.start(AudioRecordingSettings{}, path));
    captured->push(1);
    // The file is already there in the middle of a take. Without this check the test would also
    // pass for a recorder that had written nothing before the cancel.
    EXPECT_TRUE(QFileInfo::exists(path));
    runSync(recorder.cancel());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(runSync(recorder.stop()), std::nullopt);
}

#ifdef Q_OS_UNIX
// The link points at a name that does not exist, so an open that followed it would create the
// target. The start must fail, and the target must still be missing afterwards.
TEST_F(VoiceRecorderAdapter, ALinkPlantedAtTheDraftPathIsNotFollowed)
{
    const QString target = file(QStringLiteral("elsewhere"));
    const QString path = file(QStringLiteral("take.voice.m4a"));
    ASSERT_TRUE(QFile::link(target, path));
    FfmpegAudioRecorder recorder = recorderAt(24'000);
    // rfind with position 0 can match only at the very start, so this asks whether the failure's
    // text begins with FormatError and leaves the rest of the text open.
    EXPECT_EQ(failureOf(recorder.start(AudioRecordingSettings{}, path)).rfind("FormatError", 0), 0u);
    EXPECT_FALSE(QFileInfo::exists(target));
}
#endif

} // namespace
} // namespace kavo::test
