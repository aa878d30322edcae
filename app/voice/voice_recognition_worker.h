// The recognition worker: one job per recognition on the voice pool, with copies of its inputs and a cancel
// flag read between windows of audio. It answers {"text": text} or {"error": true} and never throws.
#pragma once

#include "platform/speech_recognizer.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>

namespace kavo {

struct VoiceRecognitionJob {
    // "tokens", "encoder" and "decoder".
    QVariantMap models;
    QString wavPath;
    bool conserveEnergy = false;
    SpeechRecognizerFactory recognizers;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

inline constexpr int kVoiceMaxSeconds = 90;
inline constexpr int kVoiceMinSampleRate = 8'000;

// Runs on the calling thread: the WAV read as floats, its duration checked, the recogniser made from the
// models, then windows of rate × 20 samples (× 10 when saving energy) decoded in order; the trimmed texts
// that are not empty joined with one space. Cancelled: {"text": ""}.
[[nodiscard]] QVariantMap runVoiceRecognition(const VoiceRecognitionJob& job);

} // namespace kavo
