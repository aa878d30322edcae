#include "platform/private_temporary_folder.h"

#include "base/errors.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kavo {
namespace {

constexpr QFileDevice::Permissions ownerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ExeUser;

void makeOwnerOnly(const QString& path)
{
    if (!QFile::setPermissions(path, ownerOnly)) throw StateError("The private temporary folder cannot be protected");
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) throw StateError("The private temporary folder is not the program's own");
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::getuid()) throw StateError("The private temporary folder is not the program's own");
#endif
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.permissions() & others) throw StateError("The private temporary folder is not the program's own");
}

} // namespace

QString privateTemporaryFolder()
{
    const QString path = QDir(StandardFolders::temporary()).filePath(QStringLiteral("kavos-private"));
    if (!QFileInfo(path).isSymLink() && !QDir().mkpath(path)) throw StateError("The private temporary folder cannot be made");
    makeOwnerOnly(path);
    return path;
}

QString makePrivateTemporaryDirectory(const QString& prefix)
{
    const QDir root(privateTemporaryFolder());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (root.exists(name)) continue;
        if (!root.mkdir(name)) break;
        const QString path = root.filePath(name);
        makeOwnerOnly(path);
        return path;
    }
    throw StateError("A private temporary folder cannot be made");
}

void sweepPrivateTemporaryFolder()
{
    QString path;
    try {
        path = privateTemporaryFolder();
    } catch (const KavoError&) {
        return; // nothing of ours to sweep
    }
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace kavo
