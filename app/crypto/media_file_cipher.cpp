// The media cipher's jobs, queued on the media work queue and run by the streaming codec.
#include "crypto/media_file_cipher.h"

#include "base/resource_work.h"
#include "crypto/media_file_codec.h"

namespace kavo::crypto {

// Wraps the codec's blocking calls in jobs and awaits them on media workers. Jobs copy their
// arguments but hold the stage pool by address, so the pools must outlive this object and every
// job still running.
MediaFileCipher::MediaFileCipher(WorkerPools& workers, MediaLocationPlanner planner, RandomSource random)
    : workers_(workers), planner_(std::move(planner)), random_(std::move(random))
{
}

QCoro::Task<EncryptedFileDraft> MediaFileCipher::encryptFile(QString kind, QString sourcePath, QString targetPath) const
{
    // Copies of the planner and random source keep the job independent of this object. An unknown
    // kind is refused only once the job runs.
    auto job = [stages = &workers_.pool("media-stage"), kind, sourcePath, targetPath, planner = planner_, random = random_] {
        return encryptMediaFileNow(*stages, kind, sourcePath, targetPath, planner, random);
    };
    auto task = runMediaWorker(workers_, std::move(job), {}, QStringLiteral("kavo-media-encrypt"));
    co_return co_await std::move(task);
}

QCoro::Task<void> MediaFileCipher::decryptFile(EncryptedFileFacts facts, QString encryptedPath,
                                               QString targetPath) const
{
    auto job = [stages = &workers_.pool("media-stage"), facts, encryptedPath, targetPath] {
        // Returning normally means that hash, tags and sizes matched the facts and the target was
        // committed.
        decryptMediaFileNow(*stages, facts, encryptedPath, targetPath);
    };
    auto task = runMediaWorker(workers_, std::move(job), {}, QStringLiteral("kavo-media-decrypt"));
    co_await std::move(task);
}

QCoro::Task<QString> MediaFileCipher::sha256File(QString path) const
{
    // Hashing needs no stage pool, since one worker reads the whole file.
    auto job = [path] { return sha256FileNow(path); };
    auto task = runMediaWorker(workers_, std::move(job), {}, QStringLiteral("kavo-media-hash"));
    co_return co_await std::move(task);
}

} // namespace kavo::crypto
