// Voice draft removal on a worker: listings without following links, one deletion after the other.
#include "store/voice_drafts.h"

#include "base/errors.h"
#include "base/workers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kavo {

QCoro::Task<void> wipeVoiceDrafts(QString folder, QThreadPool& files)
{
    const QString dir = folder;
    auto job = [dir] {
        const QString drafts = QDir(dir).filePath(QStringLiteral("voice_drafts"));
        const QFileInfo target(drafts);
        // A link is deleted as a link, never followed into what it points at.
        if (target.isSymLink() || target.isFile()) {
            if (!QFile::remove(drafts)) throw StateError("Cannot delete " + drafts.toStdString());
        } else if (target.isDir()) {
            if (!QDir(drafts).removeRecursively()) throw StateError("Cannot delete " + drafts.toStdString());
        }
        static const QRegularExpression legacy(
            QRegularExpression::anchoredPattern(QStringLiteral("voice-[0-9]+-[0-9]+\\.voice\\.m4a")));
        const QDir here(dir);
        if (!here.exists()) return;
        const auto entries = here.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (!legacy.match(entry.fileName()).hasMatch()) continue;
            if (!entry.isFile() && !entry.isSymLink()) continue;
            if (!QFile::remove(entry.filePath())) throw StateError("Cannot delete " + entry.filePath().toStdString());
        }
    };
    // A named job: g++ 12 destroys a closure temporary of a co_await expression twice.
    auto task = runOnWorker(files, std::move(job));
    co_await std::move(task);
}

} // namespace kavo
