// MediaFileCipher: encrypts, decrypts and hashes media files on its program's media queue.
#pragma once

#include "base/worker_pools.h"
#include "crypto/media_file_format.h"
#include "crypto/media_location_plan.h"
#include "crypto/random_source.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo::crypto {

// Keeps no state between calls: each job gets copies of paths, numbers and facts and its own cipher. The
// jobs take their turns on the media queue of the program whose pools it is given, and its stages run on
// that program's "media-stage" pool.
class MediaFileCipher final {
public:
    explicit MediaFileCipher(WorkerPools& workers, MediaLocationPlanner planner = noLocationPlanner(),
                             RandomSource random = secureRandomSource());

    // kind: "image", "video" or "file". Runs on a media worker named "kavo-media-encrypt".
    [[nodiscard]] QCoro::Task<EncryptedFileDraft> encryptFile(QString kind, QString sourcePath,
                                                              QString targetPath) const;
    // Runs on a media worker named "kavo-media-decrypt".
    [[nodiscard]] QCoro::Task<void> decryptFile(EncryptedFileFacts facts, QString encryptedPath,
                                                QString targetPath) const;
    // 64 lowercase hexadecimal digits; runs on a media worker named "kavo-media-hash".
    [[nodiscard]] QCoro::Task<QString> sha256File(QString path) const;

private:
    WorkerPools& workers_;
    const MediaLocationPlanner planner_;
    const RandomSource random_;
};

} // namespace kavo::crypto
