// Voice recording in a Windows program: the program's recorder (FFmpeg's AAC in m4a) takes 2 s of a 440 Hz
// tone from a generated source standing in for the microphone; the take is then played back, decoded by the
// conversion the transcripts use (16 kHz WAV: its length and pitch are checked) and, with --play, loaded and
// played to its end by the program's player over Qt Multimedia (Windows Media Foundation). Wine 8's Media
// Foundation opens no "file:///C:/..." address (it keeps the slash before the drive), so the Wine test
// leaves --play out; on Windows it is run by hand.
//
//   voice_recording_check [--play]
//
// Ends with 0 when all of that holds, 1 otherwise.
#include "platform/audio/ffmpeg_audio_recorder.h"
#include "platform/audio/qt_audio_player.h"
#include "platform/audio/voice_wav_conversion.h"
#include "base/errors.h"
#include "tests/support/run_sync.h"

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

// Loads the take into the program's player and plays it to its end.
bool playsToItsEnd(const QString& take)
{
    kavo::QtAudioPlayer player;
    kavo::runSync(player.load(take));
    const std::int64_t duration = player.durationMs().value_or(-1);
    say(QStringLiteral("the player loaded %1 ms").arg(duration));
    if (std::abs(double(duration) - kToneSeconds * 1000) > 100) return false;
    kavo::runSync(player.play());
    QEventLoop loop;
    QObject::connect(&player, &kavo::AudioPlayer::changed, &loop, [&] {
        if (player.completed()) loop.quit();
    });
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    if (!player.completed()) loop.exec();
    say(player.completed() ? QStringLiteral("played to its end") : QStringLiteral("did not play to its end"));
    const bool completed = player.completed();
    player.release();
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
        if (play && !playsToItsEnd(take)) return 1;
    } catch (const kavo::KavoError& error) {
        say(QString::fromStdString(error.describe()));
        return 1;
    }
    say(play ? QStringLiteral("the take was recorded, decoded and played") : QStringLiteral("the take was recorded and decoded"));
    return 0;
}
