// The recogniser client of voice transcripts: asks the voice transcription channel for the model files and
// a WAV conversion of the audio, runs the recognition worker on them and deletes the WAV on every path. One
// recognition at a time; a cancel voids the one running at any of its steps.
#pragma once

#include "base/errors.h"
#include "platform/speech_recognizer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>

namespace kavo {

class Clock;
class VoiceTranscriptionChannel;
class WorkerPools;

// The speech models are not on the device; their download needs the user's consent. Where the system's
// package manager installs them instead, the package names the package to install.
class VoiceModelsNeedDownload final : public KavoError {
public:
    static constexpr std::int64_t kDefaultBytes = 103'609'903;
    explicit VoiceModelsNeedDownload(std::int64_t bytes = kDefaultBytes, QString package = {})
        : KavoError("Speech models need a download"), bytes_(bytes), package_(std::move(package))
    {
    }
    [[nodiscard]] const char* typeName() const noexcept override { return "VoiceModelsNeedDownload"; }
    [[nodiscard]] std::int64_t bytes() const { return bytes_; }
    [[nodiscard]] const QString& package() const { return package_; }

private:
    std::int64_t bytes_;
    QString package_;
};

class OfflineVoiceRecognition final {
public:
    // The recognisers run on the program's "voice" pool.
    OfflineVoiceRecognition(std::shared_ptr<VoiceTranscriptionChannel> channel, SpeechRecognizerFactory recognizers,
                            Clock& clock, std::shared_ptr<WorkerPools> workers);
    ~OfflineVoiceRecognition();

    // The recognised text. StateError "Voice recognition is already running" while one runs, "Recognition
    // cancelled" once cancelled, "Offline voice recognition unavailable" for a failed worker;
    // VoiceModelsNeedDownload when the channel asks for consent; the channel's other failures as they came.
    QCoro::Task<QString> recognize(QString audioPath, bool conserveEnergy);
    // Voids the running recognition and stops its worker between windows; the channel's "cancel" is asked
    // and its failures ignored.
    void cancel();

    [[nodiscard]] bool running() const;
    [[nodiscard]] std::uint64_t jobCounter() const;

    // "voice-", the time in microseconds, "-" and a secure random number below 2^30.
    [[nodiscard]] static QString newJobId(const Clock& clock);

    // What the client and its running recognition share, so that no coroutine holds the client itself.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace kavo
