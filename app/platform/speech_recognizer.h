// The offline speech recogniser of voice transcripts: made on the recognition worker from the three model
// files and the decoding settings, it decodes one window of float samples at a time. It is released (its
// object destroyed) on every path. The adapter is in platform/speech/ (PocketSphinx); the settings name
// what a Whisper-type engine takes, and an engine uses those that fit it.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <span>

namespace kavo {

struct SpeechRecognizerSettings {
    QString tokens;
    QString encoder;
    QString decoder;
    QString modelType = QStringLiteral("whisper");
    QString language;                                 // empty: the model detects it
    QString task = QStringLiteral("transcribe");
    int tailPaddings = -1;
    bool tokenTimestamps = false;
    bool segmentTimestamps = false;
    int threads = 1;
    QString provider = QStringLiteral("cpu");
    bool debug = true;
    int featureSampleRate = 16'000;
    int featureDimension = 80;
    QString decodingMethod = QStringLiteral("greedy_search");
    int maxActivePaths = 4;
    double hotwordsScore = 1.5;
    // Energy saving: the engine's faster, narrower search.
    bool conserveEnergy = false;
};

class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    // The text of one window (one stream fed, decoded and released); throws when decoding fails.
    virtual QString decode(std::span<const float> samples, int sampleRate) = 0;
};

// Called on the worker; throws when the recogniser cannot be made.
using SpeechRecognizerFactory = std::function<std::unique_ptr<SpeechRecognizer>(const SpeechRecognizerSettings&)>;

} // namespace kavo
