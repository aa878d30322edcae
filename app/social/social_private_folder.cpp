#include "social/social_private_folder.h"

#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavo {
namespace {

[[noreturn]] void unavailable(const QString& path)
{
    throw StateError("Media source unavailable: " + QDir::toNativeSeparators(path).toStdString());
}

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

void ensurePrivateMediaFolder(const QString& path)
{
#ifndef Q_OS_WIN
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent)) unavailable(path);
        // Another process may create it between the look and the mkdir: the second look below decides.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) unavailable(path);
        if (::lstat(native.constData(), &status) != 0) unavailable(path);
    }
    // A link planted in the shared folder would send our files where another user reads them.
    if (S_ISLNK(status.st_mode) || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) unavailable(path);
    if ((status.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0) unavailable(path);
#else
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction() || (info.exists() && !info.isDir())) unavailable(path);
    if (!info.exists() && !QDir().mkpath(path)) unavailable(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

void makeMediaFilePrivate(const QString& path)
{
    // A file that cannot be narrowed still lives in a folder only its owner can enter.
    QFile::setPermissions(path, ownerOnlyFile);
}

} // namespace kavo
