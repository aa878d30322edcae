/*
 * Shares a file by copying it to a path the user picks, and a text by putting it on the clipboard.
 * The dialog is a replaceable function, so the copying can run without a window. Failures leave as
 * StateError through the returned task, while leaving the dialog ends it normally. A second
 * implementation stores requests in lists instead of acting on them.
 */
#include "platform/share_sheet.h"

#include "base/errors.h"
#include "platform/clipboard.h"
#include "platform/file_dialog_folders.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <utility>

namespace kavo {

QString saveWithFileDialog(QWidget* parent, const QString& proposed)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save a copy…"), proposed);
}

DesktopShareSheet::DesktopShareSheet(std::shared_ptr<Clipboard> clipboard)
    : DesktopShareSheet(std::move(clipboard), std::make_shared<FileDialogFolders>(), saveWithFileDialog)
{
}

DesktopShareSheet::DesktopShareSheet(std::shared_ptr<Clipboard> clipboard, std::shared_ptr<FileDialogFolders> folders,
                                     SaveDialogRun save)
    : clipboard_(std::move(clipboard)), folders_(std::move(folders)), save_(std::move(save))
{
}

QCoro::Task<void> DesktopShareSheet::shareFile(QWidget* parent, QRect, SharedFileRequest request)
{
    const QString proposed = QDir(folders_->startOf(QStandardPaths::DownloadLocation)).filePath(request.fileName);
    const QString target = save_(parent, proposed);
    if (target.isEmpty()) co_return; // the user left the dialog: nothing is shared
    // QFile::copy does not overwrite, so an existing target is removed first; if that fails, no
    // copy is tried.
    if (QFile::exists(target) && !QFile::remove(target)) throw StateError("The copy could not be saved");
    if (!QFile::copy(request.path, target)) throw StateError("The copy could not be saved");
}

QCoro::Task<void> DesktopShareSheet::shareText(QWidget*, QRect, QString text)
{
    if (!clipboard_->setText(text)) throw StateError("The text could not be copied");
    co_return;
}

QCoro::Task<void> RecordingShareSheet::shareFile(QWidget*, QRect anchor, SharedFileRequest request)
{
    files_.push_back(std::move(request));
    // Files and texts share one anchor list: a file, a text and a file leave three anchors, two
    // files and one text, so anchor indexes follow the calls, not either list.
    anchors_.push_back(anchor);
    co_return;
}

QCoro::Task<void> RecordingShareSheet::shareText(QWidget*, QRect anchor, QString text)
{
    texts_.push_back(std::move(text));
    anchors_.push_back(anchor);
    co_return;
}

} // namespace kavo
