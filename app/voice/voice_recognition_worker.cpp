/*
 * Turns one recorded WAV file into text and answers with a map holding either the text or an error
 * mark. recognize() does the work and throws on failure; runVoiceRecognition() turns what it
 * throws into the mark. A cancelled job answers with empty text, not with an error.
 */
#include "voice/voice_recognition_worker.h"

#include "base/errors.h"
#include "voice/voice_wav.h"

#include <QStringList>

#include <algorithm>
#include <exception>

namespace kavo {
namespace {

QVariantMap textAnswer(const QString& text)
{
    return {{QStringLiteral("text"), text}};
}

QString recognize(const VoiceRecognitionJob& job)
{
    const VoiceSamples audio = readVoiceWav(job.wavPath, kVoiceMaxSeconds);
    if (audio.sampleRate < kVoiceMinSampleRate || audio.samples.empty() ||
        audio.samples.size() > std::size_t(audio.sampleRate) * kVoiceMaxSeconds)
        throw FormatError("Invalid voice duration");
    SpeechRecognizerSettings settings;
    // The model paths are checked before the recogniser is made, so it is not built with an empty
    // one.
    for (const char* name : {"tokens", "encoder", "decoder"})
        if (job.models.value(QString::fromLatin1(name)).toString().isEmpty())
            throw FormatError(std::string("Speech model missing: ") + name);
    settings.tokens = job.models.value(QStringLiteral("tokens")).toString();
    settings.encoder = job.models.value(QStringLiteral("encoder")).toString();
    settings.decoder = job.models.value(QStringLiteral("decoder")).toString();
    settings.conserveEnergy = job.conserveEnergy;
    if (!job.recognizers) throw StateError("No speech recogniser");
    const std::unique_ptr<SpeechRecognizer> recognizer = job.recognizers(settings);
    if (!recognizer) throw StateError("No speech recogniser");
    // Decoding goes window by window: without energy saving, 50 seconds of audio become pieces of
    // 20, 20 and 10 seconds.
    const std::size_t window = std::size_t(audio.sampleRate) * (job.conserveEnergy ? 10 : 20);
    QStringList pieces;
    for (std::size_t start = 0; start < audio.samples.size(); start += window) {
        // Cancelling takes effect between windows; a decode already running is finished first.
        if (job.cancelled->load()) return {};
        const std::size_t length = std::min(window, audio.samples.size() - start);
        const QString text = recognizer->decode(std::span<const float>(audio.samples.data() + start, length),
                                                audio.sampleRate).trimmed();
        // Windows without speech are left out, so the join adds no doubled spaces.
        if (!text.isEmpty()) pieces.append(text);
    }
    // Catches a cancel that came during the last window, whose text is then dropped.
    if (job.cancelled->load()) return {};
    return pieces.join(u' ');
}

} // namespace

QVariantMap runVoiceRecognition(const VoiceRecognitionJob& job)
{
    if (job.cancelled->load()) return textAnswer({});
    try {
        return textAnswer(recognize(job));
    } catch (...) {
        // Every failure, of whatever type, reads the same to the caller: recognition is unavailable.
        return {{QStringLiteral("error"), true}};
    }
}

} // namespace kavo
