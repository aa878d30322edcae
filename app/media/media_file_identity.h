// What makes a cached measurement of a media file valid: the file's path, size and its two times. A
// rewritten or replaced file gets another identity, so nothing measured of the old one is served for it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo::media {

struct MediaFileIdentity {
    QString path;
    std::int64_t size = 0;
    std::int64_t modifiedMicros = 0;
    std::int64_t changedMicros = 0;

    [[nodiscard]] bool sameFile(const MediaFileIdentity& other) const
    {
        return path == other.path && size == other.size && modifiedMicros == other.modifiedMicros &&
               changedMicros == other.changedMicros;
    }
    // path + ":" + size + ":" + modified + ":" + changed.
    [[nodiscard]] QString key() const;
};

// The status of a regular file now; none for a missing file, a folder or anything else.
[[nodiscard]] std::optional<MediaFileIdentity> mediaFileIdentity(const QString& path);

#ifdef Q_OS_UNIX
// The status of the regular file open as descriptor, named path; none for anything else and for a file
// that lost its last name (removed, or replaced by another under its path) since it was opened.
[[nodiscard]] std::optional<MediaFileIdentity> openMediaFileIdentity(int descriptor, const QString& path);
#endif

} // namespace kavo::media
