#include "media/media_file_identity.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace kavo::media {
namespace {

std::int64_t micros(const QDateTime& time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() * 1000 : 0;
}

} // namespace

QString MediaFileIdentity::key() const
{
    return path + QLatin1Char(':') + QString::number(size) + QLatin1Char(':') + QString::number(modifiedMicros) +
           QLatin1Char(':') + QString::number(changedMicros);
}

std::optional<MediaFileIdentity> mediaFileIdentity(const QString& path)
{
    if (path.isEmpty()) return std::nullopt;
    // Asked afresh: a cached status would hide a rewrite between two queries.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    // The times as the file system gives them (UTC): QFileInfo's local times cost a time-zone lookup each.
    const QFile file(path);
    return MediaFileIdentity{path, info.size(), micros(file.fileTime(QFileDevice::FileModificationTime)),
                             micros(file.fileTime(QFileDevice::FileMetadataChangeTime))};
}

} // namespace kavo::media
