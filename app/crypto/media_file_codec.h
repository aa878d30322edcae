// The encrypted media file format streamed on the calling thread, one chunk at a time.
#pragma once

#include "crypto/media_file_format.h"
#include "crypto/media_location_plan.h"
#include "crypto/random_source.h"

#include <QString>

class QThreadPool;

namespace kavo::crypto {

// The codec's helper threads (a block written or hashed while the next is sealed) come from stages, the
// program's "media-stage" pool. A pool of at most two threads stands for a machine of two cores or fewer:
// encryption then keeps to two busy threads, the caller's and one of the pool's; on a machine of one core
// it works on the caller's thread alone.

// kind is the message kind's wire text: "image", "video" or "file" (ArgumentError naming "kind" otherwise);
// pictures and videos go through the location planner. The target appears only when it is complete.
[[nodiscard]] EncryptedFileDraft encryptMediaFileNow(QThreadPool& stages, const QString& kind, const QString& sourcePath,
                                                     const QString& targetPath, const MediaLocationPlanner& planner,
                                                     const RandomSource& random);

// Checks size and hash, then decrypts into a temporary file beside the target that is renamed into place
// at the end; a chunk's plaintext is written only after its tag has been verified.
void decryptMediaFileNow(QThreadPool& stages, const EncryptedFileFacts& facts, const QString& encryptedPath,
                         const QString& targetPath);

// 64 lowercase hexadecimal digits.
[[nodiscard]] QString sha256FileNow(const QString& path);

} // namespace kavo::crypto
