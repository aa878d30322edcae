/*
 * Turns an audio file into text in three awaited steps: the channel prepares the models, the
 * channel decodes the audio to a WAV, and a worker recognises it. The steps run over a shared
 * block that the coroutine owns together with the client, so a recognition can finish and clean up
 * after the client is destroyed. A cancel raises the job counter, which is compared after each
 * step, and sets the flag the worker holds. The clock is held by plain pointer and must outlive a
 * running recognition.
 */
#include "voice/offline_voice_recognition.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/workers.h"
#include "platform/voice_transcription_channel.h"
#include "voice/voice_recognition_worker.h"

#include <QFile>
#include <QRandomGenerator>
#include <QVariantMap>

#include <atomic>
#include <exception>

namespace kavo {

// The cancel flag alone is atomic, as it is shared with the worker. The other fields have no
// locking and belong to the thread that runs the coroutine.
struct OfflineVoiceRecognition::Shared {
    std::shared_ptr<VoiceTranscriptionChannel> channel;
    SpeechRecognizerFactory recognizers;
    Clock* clock = nullptr;
    std::shared_ptr<WorkerPools> workers;
    std::uint64_t jobCounter = 0;
    bool running = false;
    // The running worker's cancel flag; none when no worker runs.
    std::shared_ptr<std::atomic<bool>> cancelFlag;
};

namespace {

// A job remembers the counter it started with: job 3 passes while the counter is 3 and throws once
// a cancel has made it 4.
void ensureCurrent(std::uint64_t job, std::uint64_t now)
{
    if (job != now) throw StateError("Recognition cancelled");
}

QCoro::Task<void> askCancel(std::shared_ptr<VoiceTranscriptionChannel> channel)
{
    try {
        auto asking = channel->invoke(QStringLiteral("cancel"));
        (void)co_await std::move(asking);
    } catch (const std::exception&) {
        // The platform's cancel is a courtesy: the job counter already voids whatever it would answer.
    }
}

std::int64_t modelBytes(const QVariantMap& details)
{
    bool ok = false;
    const double bytes = details.value(QStringLiteral("bytes")).toDouble(&ok);
    // A size from outside: only a finite positive number within range is taken.
    if (!ok || !(bytes > 0) || bytes > 1e15) return VoiceModelsNeedDownload::kDefaultBytes;
    // The fraction is cut off: 2500.7 gives 2500. Zero, a negative size, NaN or 2e15 has already
    // fallen back to the default, and the 1e15 limit keeps this conversion inside 64 bits.
    return std::int64_t(bytes);
}

QCoro::Task<QString> runRecognition(std::shared_ptr<OfflineVoiceRecognition::Shared> shared, QString audioPath,
                                    bool conserveEnergy)
{
    const std::uint64_t job = shared->jobCounter;
    std::optional<QString> wavPath;
    // Failures are kept here and rethrown at the end, so success, error and cancel share one
    // cleanup.
    std::exception_ptr failure;
    QString text;
    try {
        QVariant models;
        try {
            auto preparing = shared->channel->invoke(QStringLiteral("prepare"));
            models = co_await std::move(preparing);
        } catch (const VoiceChannelError& error) {
            // Only the consent code becomes the download error; other channel errors pass on
            // unchanged.
            if (error.code() == QLatin1String("voice_models_consent"))
                throw VoiceModelsNeedDownload(modelBytes(error.details()),
                                              error.details().value(QStringLiteral("package")).toString());
            throw;
        }
        if (!models.isValid() || models.isNull()) throw StateError("Recognition cancelled");
        ensureCurrent(job, shared->jobCounter);
        const QString jobId = OfflineVoiceRecognition::newJobId(*shared->clock);
        const QVariantMap decodeArguments{{QStringLiteral("path"), audioPath}, {QStringLiteral("job"), jobId}};
        auto decoding = shared->channel->invoke(QStringLiteral("decode"), decodeArguments);
        const QVariant wav = co_await std::move(decoding);
        // The path is stored before the job is checked, so a recognition cancelled during decoding
        // still deletes its WAV below.
        if (wav.isValid() && !wav.isNull() && !wav.toString().isEmpty()) wavPath = wav.toString();
        ensureCurrent(job, shared->jobCounter);
        if (!wavPath) throw StateError("Recognition cancelled");

        VoiceRecognitionJob work;
        work.models = models.toMap();
        work.wavPath = *wavPath;
        work.conserveEnergy = conserveEnergy;
        work.recognizers = shared->recognizers;
        // The flag is published before the worker starts, so that a cancel can reach it from its
        // first moment.
        shared->cancelFlag = work.cancelled;
        auto running = [work] { return runVoiceRecognition(work); };
        QVariantMap answer;
        try {
            auto answering = runOnWorker(shared->workers->pool("voice"), std::move(running));
            answer = co_await std::move(answering);
        } catch (...) {
            // An uncaught failure of the worker fails the job like any other.
            throw StateError("Offline voice recognition unavailable");
        }
        ensureCurrent(job, shared->jobCounter);
        const QVariant value = answer.value(QStringLiteral("text"));
        // The type is checked because toString() would turn a missing value into an empty text. A
        // real empty string passes as a valid result.
        if (value.typeId() != QMetaType::QString) throw StateError("Offline voice recognition unavailable");
        text = value.toString();
    } catch (...) {
        failure = std::current_exception();
    }
    shared->cancelFlag.reset();
    if (wavPath) QFile::remove(*wavPath); // a failed deletion leaves it to the temporary folder's cleaning
    // Cleared before the result or failure reaches the caller, who can then start the next
    // recognition at once.
    shared->running = false;
    if (failure) std::rethrow_exception(failure);
    co_return text;
}

} // namespace

OfflineVoiceRecognition::OfflineVoiceRecognition(std::shared_ptr<VoiceTranscriptionChannel> channel,
                                                 SpeechRecognizerFactory recognizers, Clock& clock,
                                                 std::shared_ptr<WorkerPools> workers)
    : shared_(std::make_shared<Shared>())
{
    shared_->workers = std::move(workers);
    shared_->channel = std::move(channel);
    shared_->recognizers = std::move(recognizers);
    shared_->clock = &clock;
}

OfflineVoiceRecognition::~OfflineVoiceRecognition()
{
    if (shared_->cancelFlag) shared_->cancelFlag->store(true);
}

QCoro::Task<QString> OfflineVoiceRecognition::recognize(QString audioPath, bool conserveEnergy)
{
    if (shared_->running) throw StateError("Voice recognition is already running");
    // Set before the coroutine starts, so a second call is refused even while the first still
    // waits for the models.
    shared_->running = true;
    return runRecognition(shared_, std::move(audioPath), conserveEnergy);
}

void OfflineVoiceRecognition::cancel()
{
    // The counter rises even when nothing runs, which is harmless: the next job reads the new
    // value. After a cancel, running() stays true until the coroutine has reached its cleanup.
    ++shared_->jobCounter;
    if (shared_->cancelFlag) shared_->cancelFlag->store(true);
    fireAndForget(askCancel(shared_->channel), "the voice transcription's cancel");
}

bool OfflineVoiceRecognition::running() const
{
    return shared_->running;
}

std::uint64_t OfflineVoiceRecognition::jobCounter() const
{
    return shared_->jobCounter;
}

QString OfflineVoiceRecognition::newJobId(const Clock& clock)
{
    // The bound is exclusive, so the number lies between 0 and 1073741823.
    const quint32 random = QRandomGenerator::system()->bounded(quint32(1) << 30);
    return QStringLiteral("voice-%1-%2").arg(clock.now().micros()).arg(random);
}

} // namespace kavo
