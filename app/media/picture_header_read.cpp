#include "media/picture_header_read.h"

#include "media/picture_steps.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kavo::media {
namespace {

std::optional<double> ratioOf(std::optional<QSize> size)
{
    if (!size || size->width() <= 0 || size->height() <= 0) return std::nullopt;
    const double ratio = double(size->width()) / double(size->height());
    if (!std::isfinite(ratio) || ratio <= 0) return std::nullopt;
    return ratio;
}

// The path's status on either side of a reader that opens the path itself.
PictureHeaderRead readByPath(const QString& path)
{
    PictureHeaderRead header;
    header.before = mediaFileIdentity(path);
    if (!header.before) return header;
    header.ratio = readPictureAspect(path);
    header.after = mediaFileIdentity(path);
    return header;
}

#ifdef Q_OS_UNIX
PictureHeaderRead readOpenFile(const QString& path)
{
    PictureHeaderRead header;
    // Not blocking: a pipe under the name must not hold the worker until someone writes to it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return header;
    header.before = openMediaFileIdentity(descriptor, path);
    if (header.before) {
        QFile file;
        // Unbuffered: the header is a few reads of the codec's own size, copied no second time.
        if (file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            // The suffix names the format first, as a reader given the path would take it.
            header.ratio = ratioOf(uprightPictureSize(file, QFileInfo(path).suffix().toLower().toLatin1()));
            file.close();
        }
        // The open file itself: rewritten in place it shows new times, replaced under its name it lost it.
        header.after = openMediaFileIdentity(descriptor, path);
    }
    ::close(descriptor);
    return header;
}
#endif

} // namespace

std::optional<double> readPictureAspect(const QString& path)
{
    // The upright size, as the picture is shown: a quarter-turned camera photo is taller than stored.
    return ratioOf(uprightPictureSize(path));
}

PictureHeaderRead readPictureHeader(const QString& path)
{
#ifdef Q_OS_UNIX
    // Resource paths are Qt's own.
    if (!path.isEmpty() && !path.startsWith(QLatin1Char(':'))) return readOpenFile(path);
#endif
    return readByPath(path);
}

} // namespace kavo::media
