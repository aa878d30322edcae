// Media clean-up after deletions: stored files, decrypted copies and prepared copies.
#include "store/media_cleanup.h"

#include "model/send_diagnostics.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace kavo::store {
namespace {

const QString kPreparing = QStringLiteral(".preparing");

// The folders whose files belong to the program: encrypted media, prepared and decrypted copies, outbox
// sources and staged images. Anything else (a user's original file) is never deleted here.
QStringList mediaFolders(const StandardFolders& folders)
{
    const QString documents = folders.documents();
    const QString support = folders.applicationSupport();
    const QString temporary = folders.temporary();
    return {QDir(documents).filePath(QStringLiteral("media_encrypted")),
            QDir(support).filePath(QStringLiteral("media_prepared")),
            QDir(support).filePath(QStringLiteral("chat_outbox")),
            QDir(temporary).filePath(QStringLiteral("media_clear")),
            QDir(temporary).filePath(QStringLiteral("chat_image_prepare"))};
}

bool isWithin(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

void removeMatchingEntries(const QString& folder, const QSet<QString>& ids, const QSet<QString>& encodedIds)
{
    const QDir dir(folder);
    if (!dir.exists()) return;
    // Links are listed as themselves and removed as links; nothing below a sub-folder is looked at.
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!isMessageMediaEntry(entry.fileName(), ids, encodedIds)) continue;
        if (entry.isDir() && !entry.isSymLink())
            dir.rmdir(entry.fileName()); // not recursively: an occupied folder stays
        else
            QFile::remove(entry.filePath()); // a failure (gone, refused) is ignored
    }
}

} // namespace

QString uriComponent(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArrayLiteral("!~*'()")));
}

bool isMessageMediaEntry(const QString& name, const QSet<QString>& ids, const QSet<QString>& encodedIds)
{
    QStringView rest(name);
    if (rest.endsWith(kPreparing) && rest.size() > kPreparing.size()) rest.chop(kPreparing.size());
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == rest.size() - 1) return false; // an id, a dot and a non-empty extension
    const QString stem = rest.first(dot).toString();
    return ids.contains(stem) || encodedIds.contains(stem);
}

bool isInsideMediaFolders(const StandardFolders& folders, const QString& path)
{
    if (path.isEmpty()) return false;
    // Without "..", with the holding folder's links resolved: "media_encrypted/link/x" cannot lead out. The
    // entry itself may be a link; removing it removes only the link.
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString parent = QDir(file.absolutePath()).canonicalPath();
    if (parent.isEmpty()) return false;
    for (const QString& folder : mediaFolders(folders)) {
        const QString canonical = QDir(folder).canonicalPath();
        if (!canonical.isEmpty() && (parent == canonical || isWithin(parent, canonical))) return true;
    }
    return false;
}

void deleteMessageMediaFiles(const StandardFolders& folders, const QStringList& paths, const QStringList& ids,
                             const std::function<void(const QString&)>& report)
{
    for (const QString& path : paths) {
        if (!isInsideMediaFolders(folders, path)) {
            if (report)
                report(QStringLiteral("Media clean-up kept %1: outside the media folders").arg(SendDiagnostics::tag(path)));
            continue;
        }
        QFile::remove(path); // a missing file or refused access does not stop the others
    }
    const QSet<QString> idSet(ids.begin(), ids.end());
    QSet<QString> encoded;
    for (const QString& id : ids) encoded.insert(uriComponent(id));
    removeMatchingEntries(QDir(folders.temporary()).filePath(QStringLiteral("media_clear")), idSet, encoded);
    removeMatchingEntries(QDir(folders.applicationSupport()).filePath(QStringLiteral("media_prepared")), idSet, encoded);
}

void removeDecryptedMediaFolder(const StandardFolders& folders)
{
    QDir(QDir(folders.temporary()).filePath(QStringLiteral("media_clear"))).removeRecursively();
}

} // namespace kavo::store
