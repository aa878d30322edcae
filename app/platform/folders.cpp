// The standard folders from QStandardPaths, or all below one root while a test overrides them.
#include "platform/folders.h"

#include "base/errors.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace kavo {
namespace {

// Workers may ask for a folder while a test sets the override, so the root is guarded.
QMutex overrideMutex;
QString overrideRootPath;

QString overriddenPath(const char* child)
{
    QMutexLocker lock(&overrideMutex);
    if (overrideRootPath.isEmpty()) return {};
    return QDir(overrideRootPath).filePath(QString::fromLatin1(child));
}

QString ensureFolder(const QString& path, const char* what)
{
    if (path.isEmpty()) throw StateError(std::string("The platform gives no ") + what + " folder");
    const QString clean = QDir::cleanPath(path);
    if (!QDir().mkpath(clean))
        throw StateError(std::string("Cannot create the ") + what + " folder " + clean.toStdString());
    return clean;
}

QString folder(const char* child, QStandardPaths::StandardLocation location, const char* what)
{
    QString path = overriddenPath(child);
    if (path.isEmpty()) path = QStandardPaths::writableLocation(location);
    return ensureFolder(path, what);
}

} // namespace

QString StandardFolders::documents()
{
    return folder("documents", QStandardPaths::DocumentsLocation, "documents");
}

QString StandardFolders::temporary()
{
    return folder("temporary", QStandardPaths::TempLocation, "temporary");
}

QString StandardFolders::applicationSupport()
{
    return folder("application_support", QStandardPaths::AppDataLocation, "application-support");
}

void StandardFolders::overrideRoot(const QString& root)
{
    if (root.isEmpty()) throw ArgumentError("The folder override needs a root path");
    QMutexLocker lock(&overrideMutex);
    overrideRootPath = QDir::cleanPath(root);
}

void StandardFolders::resetOverride()
{
    QMutexLocker lock(&overrideMutex);
    overrideRootPath.clear();
}

bool StandardFolders::isOverridden()
{
    QMutexLocker lock(&overrideMutex);
    return !overrideRootPath.isEmpty();
}

} // namespace kavo
