#include "media/media_file_identity.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QFile>

#include <sys/stat.h>
#endif

namespace kavo::media {
namespace {

std::int64_t micros(const QDateTime& time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() * 1000 : 0;
}

#ifdef Q_OS_UNIX
// Whole milliseconds as microseconds, as Qt reports file times (zero: no time, as Qt's invalid one).
std::int64_t micros(const struct timespec& time)
{
    return (std::int64_t(time.tv_sec) * 1000 + std::int64_t(time.tv_nsec) / 1'000'000) * 1000;
}

std::optional<MediaFileIdentity> regularFileIdentity(const struct stat& status, const QString& path)
{
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return MediaFileIdentity{path, std::int64_t(status.st_size), micros(status.st_mtim), micros(status.st_ctim)};
}
#endif

// Qt's view: the size and both times from the one status QFileInfo holds (only the instants are kept, so
// the zone the times come in does not matter).
std::optional<MediaFileIdentity> identityFromQt(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    return MediaFileIdentity{path, info.size(), micros(info.fileTime(QFileDevice::FileModificationTime)),
                             micros(info.fileTime(QFileDevice::FileMetadataChangeTime))};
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
    // Asked afresh, once: a cached status would hide a rewrite between two queries.
#ifdef Q_OS_UNIX
    // One status call: QFileInfo asks whether the file exists before its status, and QFile asks once more
    // for the times. Resource paths keep Qt's view of them.
    if (!path.startsWith(QLatin1Char(':'))) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
        return regularFileIdentity(status, path);
    }
#endif
    return identityFromQt(path);
}

#ifdef Q_OS_UNIX
std::optional<MediaFileIdentity> openMediaFileIdentity(int descriptor, const QString& path)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_nlink < 1) return std::nullopt;
    return regularFileIdentity(status, path);
}
#endif

} // namespace kavo::media
