// The player without a media framework on a recording output: a take the real encoder wrote is decoded by
// FFmpeg into the layout the output plays and reaches it whole, at its pitch; pause, seek and a replay after
// the end pull from the right place; a file it cannot decode, a missing one, no output and a release while
// decoding each fail with their own error.
#include "base/workers.h"
#include "platform/audio/aac_m4a_writer.h"
#include "platform/audio/ffmpeg_audio_player.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/voice/recording_pcm_output.h"

#include <QFile>
#include <QFuture>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kavo::test {
namespace {

constexpr double kToneHz = 440;
constexpr double kToneAmplitude = 0.3;

class VoicePlayerAdapter : public TempFolderTest {
protected:
    // A take of the tone as the recorder writes it (AAC-LC, 24 kHz, mono, m4a).
    QString take(double seconds)
    {
        const QString path = file(QStringLiteral("take.voice.m4a"));
        AacM4aWriter writer;
        writer.open(path, AudioRecordingSettings{}, 48'000);
        std::vector<float> chunk;
        const auto count = std::size_t(seconds * 48'000);
        for (std::size_t i = 0; i < count; ++i) {
            chunk.push_back(float(kToneAmplitude * std::sin(2 * M_PI * kToneHz * double(i) / 48'000)));
            // Chunks of 960 samples are 20 ms at 48 kHz. The second condition writes a shorter
            // rest: 2 s are 96,000 samples and fill exactly 100 chunks, but a length that is no
            // multiple of 20 ms would otherwise lose its end.
            if (chunk.size() == 960 || i + 1 == count) {
                writer.write(chunk);
                chunk.clear();
            }
        }
        writer.finish();
        return path;
    }
    // The output comes into being when the player calls this factory, so a test may use the output
    // member only once load() has run that far. The factory captures this, so the fixture must
    // outlive the player.
    FfmpegAudioPlayer playerOn(PcmLayout layout)
    {
        return FfmpegAudioPlayer(
            [this, layout] {
                auto made = std::make_unique<RecordingPcmOutput>(layout);
                // The raw pointer is taken before ownership goes to the player.
                output = made.get();
                return made;
            },
            workers);
    }
    // Shared with the players, so that holding the threads of its media pool also holds back their
    // decoding.
    std::shared_ptr<WorkerPools> workers = std::make_shared<WorkerPools>();
    // Not owned: it points at the output made last and is valid only while the player keeps that
    // output.
    RecordingPcmOutput* output = nullptr;
};

TEST_F(VoicePlayerAdapter, ATakeReachesTheOutputWholeAtItsPitchInTheLayoutTheOutputPlays)
{
    const QString path = take(2);
    // The recorder's own layout, and two that the decoder resamples to (a device's own rate, stereo, float).
    for (const PcmLayout layout : {PcmLayout{24'000, 1, PcmSampleFormat::Int16}, //
                                   PcmLayout{48'000, 2, PcmSampleFormat::Float}, //
                                   PcmLayout{44'100, 2, PcmSampleFormat::Int16}}) {
        SCOPED_TRACE(layout.rate);
        FfmpegAudioPlayer player = playerOn(layout);
        int changes = 0;
        QObject::connect(&player, &AudioPlayer::changed, [&changes] { ++changes; });
        runSync(player.load(path));
        // The player asks for its preferred layout but has to play in the one open() answers,
        // which is why the cases below differ in layout and not in this value.
        EXPECT_EQ(output->asked, kPreferredPlaybackLayout);
        ASSERT_TRUE(player.durationMs().has_value());
        // The tolerance leaves room for the codec: AAC codes whole frames of 1024 samples, about
        // 43 ms at 24 kHz, so the file can run a little longer than the 2 s written.
        EXPECT_NEAR(double(*player.durationMs()), 2000, 50);
        EXPECT_FALSE(player.playing());
        EXPECT_EQ(player.positionMs(), 0);

        runSync(player.play());
        EXPECT_TRUE(player.playing());
        // Counted after play(), so that a rise can come only from the pull and not from loading or
        // starting.
        const int changesBefore = changes;
        output->pull(0.5);
        // Time passes here by what is pulled, not by a clock: half a second of audio taken by the
        // output puts the position at 500 ms.
        EXPECT_NEAR(double(player.positionMs()), 500, 1);
        EXPECT_GT(changes, changesBefore) << "the position is told as it moves";
        output->pullAll();
        EXPECT_TRUE(player.completed());
        EXPECT_FALSE(player.playing());
        EXPECT_EQ(output->starts, 1);

        EXPECT_NEAR(output->heardSeconds(), double(*player.durationMs()) / 1000, 0.002);
        const std::vector<double> heard = output->firstChannel();
        // The middle second, away from the encoder's fade-in and the last frame's padding.
        const auto from = heard.begin() + layout.rate / 2;
        // Exactly one second, from 0.5 s to 1.5 s: at 24 kHz these are the samples 12,000 to
        // 36,000 of the first channel.
        const Sound sound = soundOf(std::vector<double>(from, from + layout.rate), layout.rate);
        // A wrong rate would show here: samples made for 48 kHz but played at 44.1 kHz would sound
        // at about 404 Hz.
        EXPECT_NEAR(sound.hz, kToneHz, 2);
        // A sine has an RMS of its amplitude divided by the square root of two, so 0.3 gives about
        // 0.212.
        EXPECT_NEAR(sound.rms, kToneAmplitude / std::sqrt(2.0), 0.03);
    }
}

TEST_F(VoicePlayerAdapter, PauseSeekAndAReplayAfterTheEndPullFromTheRightPlace)
{
    const QString path = take(2);
    const PcmLayout layout{24'000, 1, PcmSampleFormat::Int16};
    FfmpegAudioPlayer player = playerOn(layout);
    runSync(player.load(path));
    runSync(player.play());
    output->pull(0.4);
    player.pause();
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(output->suspended);
    // The output is suspended, so this pull has to leave both the heard audio and the position as
    // they were.
    output->pull(0.4);
    EXPECT_NEAR(output->heardSeconds(), 0.4, 1e-9) << "nothing is pulled while paused";
    EXPECT_NEAR(double(player.positionMs()), 400, 1) << "pausing keeps the place";

    runSync(player.seek(1500));
    EXPECT_NEAR(double(player.positionMs()), 1500, 1);
    EXPECT_FALSE(player.playing()) << "a seek while paused stays paused";
    runSync(player.play());
    output->pullAll();
    EXPECT_TRUE(player.completed());
    // What was heard adds up over the pause and the seek: 0.4 s before, then the rest from 1.5 s
    // on. A file of exactly 2,000 ms would give 0.9 s.
    EXPECT_NEAR(output->heardSeconds(), 0.4 + double(*player.durationMs() - 1500) / 1000, 0.002);

    // As the voice bar does after the end: back to the start, then play.
    output->heard.clear();
    runSync(player.seek(0));
    EXPECT_FALSE(player.completed());
    EXPECT_EQ(player.positionMs(), 0);
    runSync(player.play());
    output->pullAll();
    EXPECT_TRUE(player.completed());
    EXPECT_NEAR(output->heardSeconds(), double(*player.durationMs()) / 1000, 0.002);

    // Played to the end, a play alone starts again too.
    output->heard.clear();
    // No seek comes first: play() on a completed player has to go back to the start itself, so
    // that 0.3 s later the position is 300 ms and not past the end.
    runSync(player.play());
    EXPECT_TRUE(player.playing());
    output->pull(0.3);
    EXPECT_NEAR(double(player.positionMs()), 300, 1);
}

TEST_F(VoicePlayerAdapter, WhatCannotBePlayedFailsWithItsOwnError)
{
    const QString whole = take(1);
    QFile read(whole);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray bytes = read.readAll();
    // The file is closed when the helper returns, so its content is on disk before a player opens
    // it.
    const auto written = [this](const QString& name, const QByteArray& content) {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return out.fileName();
    };
    struct Case {
        const char* what;
        QString path;
        // The start of the expected message, not the whole of it: a take cut short is pinned only
        // to the common part, since the detail after it is left open.
        std::string failure;
    };
    const std::vector<Case> cases{
        {"not audio", written(QStringLiteral("noise.m4a"), QByteArray(4096, '\x5a')),
         "FormatError: Voice message cannot be played: the audio cannot be opened"},
        {"an empty file", written(QStringLiteral("empty.m4a"), QByteArray()),
         "FormatError: Voice message cannot be played: the audio cannot be opened"},
        {"a take cut short", written(QStringLiteral("cut.m4a"), bytes.left(bytes.size() / 2)),
         "FormatError: Voice message cannot be played"},
        {"a missing file", file(QStringLiteral("gone.m4a")), "StateError: Voice file is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FfmpegAudioPlayer player = playerOn(PcmLayout{24'000, 1, PcmSampleFormat::Int16});
        const std::string failure = failureOf(player.load(c.path));
        // rfind with position 0 can match only at the start, so this asks whether the failure
        // begins with the expected text.
        EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
        // A failed load leaves nothing half loaded: there is no duration, and play() answers as if
        // load() had never been called.
        EXPECT_EQ(player.durationMs(), std::nullopt);
        EXPECT_EQ(failureOf(player.play()), "StateError: Nothing is loaded");
    }
}

TEST_F(VoicePlayerAdapter, NoOutputOrAReleaseWhileDecodingEndsTheLoad)
{
    const QString path = take(1);
    // This player has its own factory, whose output throws on open(). The error has to come out of
    // load() with its text unchanged.
    FfmpegAudioPlayer silent([] {
        struct NoDevice final : PcmOutput {
            PcmLayout open(PcmLayout) override { throw StateError("No loudspeaker is available"); }
            void start(QIODevice*, std::function<void()>) override {}
            void suspend() override {}
            void resume() override {}
            void stop() override {}
            [[nodiscard]] qint64 pendingBytes() const override { return 0; }
        };
        return std::make_unique<NoDevice>();
    }, workers);
    EXPECT_EQ(failureOf(silent.load(path)), "StateError: No loudspeaker is available");

    // Both threads of the media pool held, so that the decode is still waiting when the player is released.
    QSemaphore started;
    QSemaphore proceed;
    std::vector<QFuture<void>> holds;
    for (int i = 0; i < workers->pool("media").maxThreadCount(); ++i)
        holds.push_back(QtConcurrent::run(&workers->pool("media"), [&started, &proceed] {
            started.release();
            proceed.acquire();
        }));
    // Waits until each hold really occupies a thread. Without this the decode could get a free
    // thread and finish before the release.
    started.acquire(int(holds.size()));
    FfmpegAudioPlayer player = playerOn(PcmLayout{24'000, 1, PcmSampleFormat::Int16});
    auto loading = player.load(path);
    // The release must come between load() and proceed: the decode is queued by then but cannot
    // have run, so it meets a player that is already released.
    player.release();
    proceed.release(int(holds.size()));
    EXPECT_EQ(failureOf(std::move(loading)), "StateError: The player was released");
    // The holds use the two semaphores on this stack by reference, so they have to end before the
    // test does.
    for (QFuture<void>& hold : holds) hold.waitForFinished();
    EXPECT_EQ(player.durationMs(), std::nullopt);
    // A release is final: from here on play() and load() report it, rather than saying that
    // nothing is loaded.
    EXPECT_EQ(failureOf(player.play()), "StateError: The player was released");
    EXPECT_EQ(failureOf(player.load(path)), "StateError: The player was released");
}

} // namespace
} // namespace kavo::test
