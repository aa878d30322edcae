// Location removal from pictures and videos before they leave the computer: the plan the media cipher
// applies while it encrypts, the in-place clean-up of kept originals, and location-free copies.
#pragma once

#include "crypto/media_location_plan.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QFile;

namespace kavo {
class WorkerPools;
}

namespace kavo::media {

class MediaSource;

// Still images held whole in memory go up to this length; longer ones and every video go by edits.
inline constexpr qint64 maxInMemoryStillImage = 67108864;

// The plan for an open file (read synchronously, its position left anywhere), or none when there is
// nothing to remove or its structure is not recognised. StateError "Media source changed" when the file
// yields fewer bytes than its length.
[[nodiscard]] std::optional<crypto::MediaLocationPlan> mediaLocationPlan(QFile& file);

// The edits for an open file, read through bounded reads.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> mediaFileLocationEdits(QFile& file);
// The same over any source, the scanner chosen by the leading bytes.
[[nodiscard]] std::optional<crypto::MediaLocationEdits> mediaSourceLocationEdits(MediaSource& source);

// The bytes as a streamed reader of the edits sees them: cut at the new length, edited chunk by chunk.
[[nodiscard]] QByteArray streamedWithEdits(const QByteArray& bytes, crypto::MediaLocationEdits edits, qint64 chunk);

// Cleans the file in place; true when it changed. File errors reach the caller.
bool removeMediaLocationInPlace(const QString& path);
// The same as a job "media-location-kept" of the media work queue.
[[nodiscard]] QCoro::Task<bool> mediaLocationRemovedInPlace(WorkerPools& workers, QString path);

// Writes a location-free copy of source as target; false (nothing written) when there is nothing to remove.
bool writeMediaWithoutLocation(const QString& sourcePath, const QString& targetPath);
// A location-free copy in directory, named by the time, a counter and ".media", made as a job
// "media-location"; none when there is nothing to remove.
[[nodiscard]] QCoro::Task<std::optional<QString>> mediaWithoutLocation(WorkerPools& workers, QString sourcePath, QString directory);

} // namespace kavo::media
