#include "social/social_private_folder.h"

#include "base/errors.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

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
    namespace files = private_files;
    files::Status status = files::statusOf(path, files::Links::Refuse);
    if (status.kind == files::Kind::Missing) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) unavailable(path);
        // Another process may make it between the look and ours: the second look below decides.
        if (!files::makeOwnerOnlyFolder(path)) unavailable(path);
        status = files::statusOf(path, files::Links::Refuse);
    }
    // A link planted in the shared folder would send our files where another user reads them.
    if (status.kind != files::Kind::Folder || !status.ownedByUser) unavailable(path);
    if (status.openToOthers && !files::narrowToOwner(path)) unavailable(path);
}

void makeMediaFilePrivate(const QString& path)
{
    // A file that cannot be narrowed still lives in a folder only its owner can enter.
    QFile::setPermissions(path, ownerOnlyFile);
}

} // namespace kavo
