// Voice recording and playback in a Windows program: the program's recorder (FFmpeg's AAC in m4a) takes 2 s
// of a 440 Hz tone from a generated source standing in for the microphone; the take is then decoded by the
// conversion the transcripts use (16 kHz WAV: its length and pitch are checked) and played by the player
// without a media framework (FFmpeg's decoder into an audio output) into a stand-in for the loudspeaker that
// keeps what reached it (its length, pitch and loudness are checked). With --play the program's own player
// (FFmpeg into Qt's audio output on Windows) plays the take to its end on the loudspeaker, for a run by hand:
// a Wine without a sound driver has no output device.
//
//   voice_recording_check [--play]
//
// Ends with 0 when all of that holds, 1 otherwise.
#include "platform/audio/ffmpeg_audio_player.h"
#include "platform/audio/ffmpeg_audio_recorder.h"
#include "platform/audio/program_audio_player.h"
#include "platform/audio/voice_wav_conversion.h"
#include "base/errors.h"
#include "base/workers.h"
#include "tests/support/run_sync.h"
#include "tests/voice/recording_pcm_output.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kToneRate = 48'000;
constexpr double kToneHz = 440;
constexpr double kToneSeconds = 2;
// Qt's own layout for a Windows output device.
constexpr kavo::PcmLayout kDeviceLayout{44'100, 2, kavo::PcmSampleFormat::Int16};

void say(const QString& line)
{
    std::fprintf(stderr, "voice_recording: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// Stands in for the microphone: the tone at 48 kHz, pushed in chunks of 20 ms once started.
class ToneCapture final : public kavo::PcmCapture {
public:
    int open(int) override { return kToneRate; }
    void start(Sink sink) override { sink_ = std::move(sink); }
    void stop() override { sink_ = nullptr; }
    void push()
    {
        std::vector<float> chunk;
        const auto count = std::size_t(kToneSeconds * kToneRate);
        for (std::size_t i = 0; i < count; ++i) {
            chunk.push_back(float(0.3 * std::sin(2 * M_PI * kToneHz * double(i) / kToneRate)));
            if (chunk.size() == 960 || i + 1 == count) {
                if (sink_) sink_(chunk);
                chunk.clear();
            }
        }
    }

private:
    Sink sink_;
};

// The 16-bit samples of the conversion's WAV (its 44-byte header skipped).
std::vector<std::int16_t> wavSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF")) return {};
    std::vector<std::int16_t> samples(std::size_t(bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.constData() + 44, samples.size() * 2);
    return samples;
}

bool decodedIsTheTone(const QString& take, const QString& wav)
{
    const std::atomic<bool> cancelled = false;
    kavo::convertAudioToVoiceWav(take, wav, cancelled, 60);
    const std::vector<std::int16_t> samples = wavSamples(wav);
    const double seconds = double(samples.size()) / kavo::kVoiceWavRate;
    // Rising zero crossings over the middle second, away from the encoder's start and end.
    int rising = 0;
    const std::size_t from = kavo::kVoiceWavRate / 2;
    const std::size_t to = from + kavo::kVoiceWavRate;
    double peak = 0;
    for (std::size_t i = from; i + 1 < std::min(to, samples.size()); ++i) {
        if (samples[i] < 0 && samples[i + 1] >= 0) ++rising;
        peak = std::max(peak, std::abs(double(samples[i])) / 32768.0);
    }
    say(QStringLiteral("decoded %1 s, %2 Hz, peak %3").arg(seconds).arg(rising).arg(peak));
    return std::abs(seconds - kToneSeconds) < 0.1 && std::abs(rising - kToneHz) <= 5 && peak > 0.2 && peak < 0.4;
}

// Plays the take with the player without a media framework into a stand-in for the loudspeaker at Windows'
// own device layout (44.1 kHz stereo), and measures what reached it.
bool playedIsTheTone(const QString& take)
{
    kavo::test::RecordingPcmOutput* output = nullptr;
    kavo::FfmpegAudioPlayer player(
        [&output] {
            auto made = std::make_unique<kavo::test::RecordingPcmOutput>(kDeviceLayout);
            output = made.get();
            return made;
        },
        std::make_shared<kavo::WorkerPools>());
    kavo::runSync(player.load(take));
    kavo::runSync(player.play());
    output->pullAll();
    const std::vector<double> heard = output->firstChannel();
    // The middle second, away from the encoder's fade-in and the last frame's padding.
    const auto from = heard.begin() + std::min<std::ptrdiff_t>(kDeviceLayout.rate / 2, std::ptrdiff_t(heard.size()));
    const auto to = from + std::min<std::ptrdiff_t>(kDeviceLayout.rate, heard.end() - from);
    const kavo::test::Sound sound = kavo::test::soundOf(std::vector<double>(from, to), kDeviceLayout.rate);
    say(QStringLiteral("played %1 s into the output, %2 Hz, loudness %3, to its end: %4")
            .arg(output->heardSeconds())
            .arg(sound.hz)
            .arg(sound.rms)
            .arg(player.completed() ? QStringLiteral("yes") : QStringLiteral("no")));
    return player.completed() && std::abs(output->heardSeconds() - kToneSeconds) < 0.1 &&
           std::abs(sound.hz - kToneHz) <= 5 && std::abs(sound.rms - 0.3 / std::sqrt(2.0)) < 0.05;
}

// Loads the take into the program's player and plays it to its end on the loudspeaker.
bool playsToItsEnd(const QString& take)
{
    const std::unique_ptr<kavo::AudioPlayer> player = kavo::programAudioPlayerFactory(std::make_shared<kavo::WorkerPools>())();
    kavo::runSync(player->load(take));
    const std::int64_t duration = player->durationMs().value_or(-1);
    say(QStringLiteral("the player loaded %1 ms").arg(duration));
    if (std::abs(double(duration) - kToneSeconds * 1000) > 100) return false;
    kavo::runSync(player->play());
    QEventLoop loop;
    QObject::connect(player.get(), &kavo::AudioPlayer::changed, &loop, [&] {
        if (player->completed()) loop.quit();
    });
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    if (!player->completed()) loop.exec();
    say(player->completed() ? QStringLiteral("played to its end") : QStringLiteral("did not play to its end"));
    const bool completed = player->completed();
    player->release();
    return completed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool play = arguments.size() == 2 && arguments[1] == u"--play";
    if (arguments.size() > 2 || (arguments.size() == 2 && !play)) {
        std::fprintf(stderr, "usage: voice_recording_check [--play]\n");
        return 2;
    }
    const QTemporaryDir temporary;
    const QString folder = temporary.path();
    const QString take = folder + QStringLiteral("/take.voice.m4a");
    try {
        ToneCapture* capture = nullptr;
        kavo::FfmpegAudioRecorder recorder(
            [&capture] {
                auto made = std::make_unique<ToneCapture>();
                capture = made.get();
                return made;
            },
            [] { return true; });
        kavo::runSync(recorder.start(kavo::AudioRecordingSettings{}, take));
        capture->push();
        if (kavo::runSync(recorder.stop()) != take) {
            say(QStringLiteral("the recorder kept no take"));
            return 1;
        }
        say(QStringLiteral("recorded %1 bytes").arg(QFile(take).size()));
        if (!decodedIsTheTone(take, folder + QStringLiteral("/take.wav"))) return 1;
        if (!playedIsTheTone(take)) return 1;
        if (play && !playsToItsEnd(take)) return 1;
    } catch (const kavo::KavoError& error) {
        say(QString::fromStdString(error.describe()));
        return 1;
    }
    say(play ? QStringLiteral("the take was recorded, decoded, played and heard")
             : QStringLiteral("the take was recorded, decoded and played"));
    return 0;
}
