/*
 * Serves the voice transcription channel: it finds the model, converts a job's audio to WAV on a
 * worker pool and cancels conversions. A decode checks its arguments, registers a cancel flag,
 * waits for the worker and returns the WAV path. The flag is shared by the registry, the coroutine
 * and the worker, which is how a cancel reaches a running conversion. Recognisers come from a
 * separate factory; this channel's "decode" only prepares their audio.
 */
#include "base/workers.h"
#include "platform/audio/voice_wav_conversion.h"
#include "platform/private_temporary_folder.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/speech_engine.h"
#include "platform/speech/speech_models.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace kavo {
namespace {

// The recognition worker refuses more than 90 s; the conversion stops just past that.
constexpr int kConversionSeconds = 90;

// The cancel flags of the conversions under way. The mutex guards the list; the flags are atomic
// because the worker reads them without it.
struct Conversions {
    std::mutex mutex;
    std::vector<std::shared_ptr<std::atomic<bool>>> running;

    void add(const std::shared_ptr<std::atomic<bool>>& flag)
    {
        const std::lock_guard hold(mutex);
        running.push_back(flag);
    }
    void remove(const std::shared_ptr<std::atomic<bool>>& flag)
    {
        const std::lock_guard hold(mutex);
        // Compares pointers, not values, so only this conversion's own flag goes.
        std::erase(running, flag);
    }
    void cancelAll()
    {
        const std::lock_guard hold(mutex);
        for (const auto& flag : running) flag->store(true);
    }
};

// The job id names the WAV file: only the id's own characters are taken.
bool plainJobId(const QString& job)
{
    // Letters and digits must be ASCII, and dots and slashes are refused, so the name stays inside
    // the folder: "job-7" passes, "../x" does not.
    if (job.isEmpty() || job.size() > 80) return false;
    return std::all_of(job.begin(), job.end(), [](QChar c) {
        return c == u'-' || (c.unicode() < 128 && c.isLetterOrNumber());
    });
}

// Takes everything by value, since the coroutine's frame must own what it uses after the first
// suspension; it needs nothing from the channel object.
QCoro::Task<QVariant> convertForJob(std::shared_ptr<Conversions> conversions, std::shared_ptr<WorkerPools> workers,
                                    StandardFolders folders, QString workFolder, QVariant arguments)
{
    const QVariantMap map = arguments.toMap();
    const QString audio = map.value(QStringLiteral("path")).toString();
    const QString job = map.value(QStringLiteral("job")).toString();
    if (audio.isEmpty() || !QFileInfo(audio).isFile()) throw VoiceChannelError(QStringLiteral("voice_audio_missing"));
    if (!plainJobId(job)) throw VoiceChannelError(QStringLiteral("voice_job_invalid"));
    const QString folder = workFolder.isEmpty() ? privateTemporaryFolder(folders) : workFolder;
    const QString wav = QDir(folder).filePath(job + QStringLiteral(".wav"));
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // Registered before the work is queued, so a cancel also reaches a conversion still waiting
    // for a worker.
    conversions->add(cancelled);
    try {
        // The lambda holds its own copies of the paths and a share of the flag, so it does not
        // depend on the coroutine's locals.
        auto converting = runOnWorker(workers->pool("voice"), [audio, wav, cancelled] {
            convertAudioToVoiceWav(audio, wav, *cancelled, kConversionSeconds);
        });
        co_await std::move(converting);
    } catch (...) {
        // Without this, a failed conversion would leave its flag in the list for the channel's
        // lifetime.
        conversions->remove(cancelled);
        throw;
    }
    // Removed before the flag is read: from here on cancelAll() cannot set it, so the check below
    // is final.
    conversions->remove(cancelled);
    // A cancel that came as the conversion finished: no file is handed out.
    if (cancelled->load()) {
        QFile::remove(wav);
        // A cancelled job answers with a null value, not an error.
        co_return QVariant();
    }
    co_return QVariant(wav);
}

class SpeechChannel final : public VoiceTranscriptionChannel {
public:
    SpeechChannel(QStringList modelFolders, StandardFolders folders, std::shared_ptr<WorkerPools> workers, QString workFolder)
        : modelFolders_(std::move(modelFolders)), folders_(std::move(folders)), workers_(std::move(workers)),
          workFolder_(std::move(workFolder))
    {
    }

    // Not itself a coroutine: the errors of "prepare" and of an unknown method are thrown by the
    // call, while those of "decode" arrive through the task.
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        if (method == QLatin1String("prepare")) {
            if (const std::optional<QVariantMap> models = findSpeechModels(modelFolders_)) return answered(*models);
            throw VoiceChannelError(QStringLiteral("voice_models_consent"),
                                    {{QStringLiteral("bytes"), qint64(kSpeechModelPackageBytes)},
                                     {QStringLiteral("package"), QString::fromLatin1(kSpeechModelPackage)}});
        }
        if (method == QLatin1String("decode")) return convertForJob(conversions_, workers_, folders_, workFolder_, std::move(arguments));
        if (method == QLatin1String("cancel")) {
            // The arguments are not looked at: a cancel stops every registered job, not one by id.
            conversions_->cancelAll();
            return answered(QVariant());
        }
        if (method == QLatin1String("confirmModelsDownload")) return answered(QVariant(false));
        throw MissingPluginError("No implementation for " + method.toStdString() + " on " + channelName);
    }

private:
    static QCoro::Task<QVariant> answered(QVariant value) { co_return value; }

    QStringList modelFolders_;
    StandardFolders folders_;
    std::shared_ptr<WorkerPools> workers_;
    QString workFolder_;
    // Shared with each running conversion, so the registry outlives the channel if a conversion
    // does.
    std::shared_ptr<Conversions> conversions_ = std::make_shared<Conversions>();
};

} // namespace

bool speechEngineLinked()
{
    return true;
}

SpeechRecognizerFactory speechRecognizers()
{
    return [](const SpeechRecognizerSettings& settings) { return makePocketSphinxRecognizer(settings); };
}

std::shared_ptr<VoiceTranscriptionChannel> speechTranscriptionChannel(QStringList modelFolders, StandardFolders folders,
                                                                      std::shared_ptr<WorkerPools> workers, QString workFolder)
{
    return std::make_shared<SpeechChannel>(std::move(modelFolders), std::move(folders), std::move(workers),
                                           std::move(workFolder));
}

} // namespace kavo
