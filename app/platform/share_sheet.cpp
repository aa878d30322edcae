#include "platform/share_sheet.h"

#include "base/errors.h"
#include "platform/clipboard.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <utility>

namespace kavo {

QCoro::Task<void> DesktopShareSheet::shareFile(QWidget* parent, QRect, SharedFileRequest request)
{
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(request.fileName);
    const QString target = QFileDialog::getSaveFileName(parent, QStringLiteral("Save a copy…"), proposed);
    if (target.isEmpty()) co_return; // the user left the dialog: nothing is shared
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
