// Ten seconds of read speech from pocketsphinx-testdata, recorded as a voice message by the recorder's own
// AAC m4a encoder: BM_TranscribeTenSeconds converts it to the recogniser's 16 kHz WAV and transcribes it
// with the engine's full search (BM_TranscribeTenSecondsSavingEnergy with the narrower one energy saving
// picks); BM_DecodeAudioFloor is that conversion alone. The counter real_time_factor is the seconds taken
// per second of audio (below 1: faster than the audio lasts).
#include <benchmark/benchmark.h>

#include "platform/audio/voice_wav_conversion.h"
#include "platform/speech/speech_engine.h"
#include "platform/speech/speech_models.h"
#include "scratch_folder.h"
#include "tests/voice/speech_recordings.h"
#include "voice/voice_recognition_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using namespace kavo;

constexpr double kSeconds = 10.0;

// Two recordings one after the other, cut at ten seconds, written once.
struct Recording {
    bench::ScratchFolder folder;
    QString m4a = QDir(folder.path()).filePath(QStringLiteral("ten.m4a"));
    QString wav = QDir(folder.path()).filePath(QStringLiteral("ten.wav"));

    Recording()
    {
        VoiceSamples audio;
        for (const char* id : {"sense_and_sensibility_01_austen_64kb-0870", "sense_and_sensibility_01_austen_64kb-0880"}) {
            const VoiceSamples part = readVoiceWav(test::speechRecording(QString::fromLatin1(id)), 90);
            audio.sampleRate = part.sampleRate;
            audio.samples.insert(audio.samples.end(), part.samples.begin(), part.samples.end());
        }
        audio.samples.resize(std::size_t(kSeconds * audio.sampleRate));
        test::writeVoiceMessage(m4a, audio);
    }
};

Recording& recording()
{
    static Recording made;
    return made;
}

void convertOnce()
{
    const std::atomic<bool> cancelled{false};
    QFile::remove(recording().wav);
    convertAudioToVoiceWav(recording().m4a, recording().wav, cancelled, 90);
}

// Seconds taken per second of audio, over the timed loop.
void realTimeFactor(benchmark::State& state, std::chrono::steady_clock::duration taken)
{
    const double seconds = std::chrono::duration<double>(taken).count();
    state.counters["real_time_factor"] = seconds / (kSeconds * double(state.iterations()));
}

void BM_DecodeAudioFloor(benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) convertOnce();
    realTimeFactor(state, std::chrono::steady_clock::now() - start);
}

void transcribe(benchmark::State& state, bool conserveEnergy)
{
    const std::optional<QVariantMap> models = findSpeechModels(speechModelFolders());
    if (!models) {
        state.SkipWithError("install pocketsphinx-en-us");
        return;
    }
    QString text;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        convertOnce();
        VoiceRecognitionJob job;
        job.models = *models;
        job.wavPath = recording().wav;
        job.conserveEnergy = conserveEnergy;
        job.recognizers = speechRecognizers();
        text = runVoiceRecognition(job).value(QStringLiteral("text")).toString();
        benchmark::DoNotOptimize(text);
    }
    realTimeFactor(state, std::chrono::steady_clock::now() - start);
    std::printf("heard: %s\n", qPrintable(text));
}

void BM_TranscribeTenSeconds(benchmark::State& state)
{
    transcribe(state, false);
}

// The narrower search that energy saving picks.
void BM_TranscribeTenSecondsSavingEnergy(benchmark::State& state)
{
    transcribe(state, true);
}

} // namespace

BENCHMARK(BM_DecodeAudioFloor)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TranscribeTenSeconds)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TranscribeTenSecondsSavingEnergy)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
