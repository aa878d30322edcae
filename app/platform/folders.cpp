// The standard folders from QStandardPaths, or all below one root a program is given.
#include "platform/folders.h"

#include "base/errors.h"

#include <QDir>
#include <QStandardPaths>

namespace kavo {
namespace {

// Creates the folder with any missing parents and returns its cleaned path; one that already
// exists counts as success. An empty path is refused first, since QStandardPaths returns one when
// it cannot determine a location.
QString ensureFolder(const QString& path, const char* what)
{
    if (path.isEmpty()) throw StateError(std::string("The platform gives no ") + what + " folder");
    const QString clean = QDir::cleanPath(path);
    if (!QDir().mkpath(clean))
        throw StateError(std::string("Cannot create the ") + what + " folder " + clean.toStdString());
    return clean;
}

QString folder(const QString& root, const char* child, QStandardPaths::StandardLocation location, const char* what)
{
    // With the root /tmp/t and the child "documents" this gives /tmp/t/documents, and location is
    // not used.
    const QString path =
        root.isEmpty() ? QStandardPaths::writableLocation(location) : QDir(root).filePath(QString::fromLatin1(child));
    return ensureFolder(path, what);
}

} // namespace

StandardFolders::StandardFolders(const QString& root) : root_(QDir::cleanPath(root))
{
    // An empty root_ selects the platform's folders, so letting an empty argument through would
    // silently send a program meant for its own root to the user's real folders.
    if (root.isEmpty()) throw ArgumentError("The folders need a root path");
}

QString StandardFolders::documents() const
{
    return folder(root_, "documents", QStandardPaths::DocumentsLocation, "documents");
}

QString StandardFolders::temporary() const
{
    return folder(root_, "temporary", QStandardPaths::TempLocation, "temporary");
}

QString StandardFolders::applicationSupport() const
{
    return folder(root_, "application_support", QStandardPaths::AppDataLocation, "application-support");
}

} // namespace kavo
