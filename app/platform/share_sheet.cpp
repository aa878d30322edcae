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
namespace {

std::shared_ptr<ShareSheet>& installedShareSheet()
{
    // Process-wide: the platform's one share sheet; tests put a fake in its place.
    static std::shared_ptr<ShareSheet> sheet;
    return sheet;
}

} // namespace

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
    if (!platformClipboard()->setText(text)) throw StateError("The text could not be copied");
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

std::shared_ptr<ShareSheet> platformShareSheet()
{
    if (!installedShareSheet()) installedShareSheet() = std::make_shared<DesktopShareSheet>();
    return installedShareSheet();
}

std::shared_ptr<ShareSheet> setPlatformShareSheet(std::shared_ptr<ShareSheet> sheet)
{
    return std::exchange(installedShareSheet(), std::move(sheet));
}

} // namespace kavo
