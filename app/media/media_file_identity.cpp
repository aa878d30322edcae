#include "media/media_file_identity.h"

#include "platform/private_files.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kavo::media {
namespace {

std::int64_t micros(const QDateTime& time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() * 1000 : 0;
}

// Whole milliseconds as microseconds, as Qt reports file times (zero: no time, as Qt's invalid one).
std::int64_t microsOfNs(std::int64_t nanoseconds)
{
    return nanoseconds / 1'000'000 * 1000;
}

#ifdef Q_OS_UNIX
std::int64_t microsOfNs(const struct timespec& time)
{
    return microsOfNs(std::int64_t(time.tv_sec) * 1'000'000'000 + std::int64_t(time.tv_nsec));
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
    // One status call: QFileInfo asks whether the file exists before its status, and QFile asks once more
    // for the times. Resource paths keep Qt's view of them.
    if (!path.startsWith(QLatin1Char(':'))) {
        const private_files::Status status = private_files::statusOf(path, private_files::Links::Follow);
        if (status.kind != private_files::Kind::File) return std::nullopt;
        return MediaFileIdentity{path, status.size, microsOfNs(status.modifiedNs), microsOfNs(status.changedNs)};
    }
    return identityFromQt(path);
}

#ifdef Q_OS_UNIX
std::optional<MediaFileIdentity> openMediaFileIdentity(int descriptor, const QString& path)
{
    // The open file's own status: a file that lost its last name was replaced or removed under it.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_nlink < 1 || !S_ISREG(status.st_mode)) return std::nullopt;
    return MediaFileIdentity{path, std::int64_t(status.st_size), microsOfNs(status.st_mtim), microsOfNs(status.st_ctim)};
}
#endif

} // namespace kavo::media
