/*
 * Gives each kind of pick a start folder and learns from the answer. pickFromKindsFolder asks
 * startOf for a folder, hands the completed pick to the dialog function, waits for the files and
 * passes them to remember, whose entry startOf tries first next time. The entries are held in
 * memory per kind, so pickers that share one FileDialogFolders object share them too.
 */
#include "platform/file_dialog_folders.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace kavo {
namespace {

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

FileDialogFolders::FileDialogFolders()
    : FileDialogFolders([](QStandardPaths::StandardLocation kind) { return QStandardPaths::standardLocations(kind); },
                        QDir::homePath())
{
}

FileDialogFolders::FileDialogFolders(StandardFolders standard, QString home) : standard_(std::move(standard)), home_(std::move(home)) {}

QString FileDialogFolders::startOf(QStandardPaths::StandardLocation kind, std::optional<QStandardPaths::StandardLocation> alsoKind) const
{
    // The remembered folder may have been deleted or unmounted since, so it is tested again at
    // each pick.
    if (const auto last = last_.find(kind); last != last_.end() && isFolder(last->second)) return last->second;
    for (const QString& folder : standard_(kind))
        if (isFolder(folder)) return folder;
    if (alsoKind)
        for (const QString& folder : standard_(*alsoKind))
            if (isFolder(folder)) return folder;
    return home_;
}

void FileDialogFolders::remember(QStandardPaths::StandardLocation kind, const QStringList& chosen)
{
    if (chosen.isEmpty()) return;
    // Only the first file counts: /a/b/x.png keeps /a/b.
    last_[kind] = QFileInfo(chosen.first()).absolutePath();
}

QCoro::Task<QStringList> pickFromKindsFolder(std::shared_ptr<FileDialogFolders> folders, FileDialogRun run, QWidget* parent,
                                             FileDialogPick pick)
{
    pick.folder = folders->startOf(pick.kind, pick.alsoKind);
    QCoro::Task<QStringList> picking = run(parent, pick);
    QStringList chosen = co_await std::move(picking);
    folders->remember(pick.kind, chosen);
    co_return chosen;
}

} // namespace kavo
