/*
 * Makes, checks and sweeps one owner-only folder below the temporary folder. The functions that
 * create or sweep entries both get their root from privateTemporaryFolder, which runs
 * makeOwnerOnly on each call, so nothing is made or deleted there before the folder has passed. No
 * state is kept between calls.
 */
#include "platform/private_temporary_folder.h"

#include "base/errors.h"
#include "platform/folders.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace kavo {
namespace {

void makeOwnerOnly(const QString& path)
{
    namespace files = private_files;
    // Tested before narrowing, so that a link is refused before any rights are changed through it.
    if (files::statusOf(path, files::Links::Refuse).kind != files::Kind::Folder)
        throw StateError("The private temporary folder is not the program's own");
    if (!files::narrowToOwner(path)) throw StateError("The private temporary folder cannot be protected");
    // Read afresh, as the earlier status predates the narrowing.
    const files::Status status = files::statusOf(path, files::Links::Refuse);
    if (status.kind != files::Kind::Folder || !status.ownedByUser || status.openToOthers)
        throw StateError("The private temporary folder is not the program's own");
}

} // namespace

QString privateTemporaryFolder(const StandardFolders& folders)
{
    const QString path = QDir(folders.temporary()).filePath(QStringLiteral("kavos-private"));
    // A link skips mkpath, which would accept one leading to a folder, and is then refused by
    // makeOwnerOnly.
    if (!QFileInfo(path).isSymLink() && !QDir().mkpath(path)) throw StateError("The private temporary folder cannot be made");
    makeOwnerOnly(path);
    return path;
}

QString makePrivateTemporaryDirectory(const StandardFolders& folders, const QString& prefix)
{
    const QDir root(privateTemporaryFolder(folders));
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A taken name uses up one of the eight attempts, while a failed mkdir ends them.
        if (root.exists(name)) continue;
        if (!root.mkdir(name)) break;
        const QString path = root.filePath(name);
        makeOwnerOnly(path);
        return path;
    }
    throw StateError("A private temporary folder cannot be made");
}

void sweepPrivateTemporaryFolder(const StandardFolders& folders)
{
    QString path;
    try {
        path = privateTemporaryFolder(folders);
    } catch (const KavoError&) {
        return; // nothing of ours to sweep
    }
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder goes to the other branch, which removes the link and leaves its
        // target's contents alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace kavo
