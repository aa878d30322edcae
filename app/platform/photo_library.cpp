/*
 * Saves pictures and videos either as real copies in two folders or, in the recording saver, as
 * entries in memory. A folder save first makes sure the folder exists and is writable, then picks
 * a free name, then copies, so refused access is told apart from a failed copy. The source file is
 * only read in both savers.
 */
#include "platform/photo_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace kavo {

FolderPhotoLibrary::FolderPhotoLibrary()
    : FolderPhotoLibrary(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                         QStandardPaths::writableLocation(QStandardPaths::MoviesLocation))
{
}

FolderPhotoLibrary::FolderPhotoLibrary(QString pictures, QString videos) : pictures_(std::move(pictures)), videos_(std::move(videos))
{
}

QString FolderPhotoLibrary::uniqueTarget(const QString& folder, const QString& title)
{
    const QDir dir(folder);
    if (!dir.exists(title)) return dir.filePath(title);
    // The stem runs to the last dot: a taken "trip.old.jpg" splits into "trip.old" and "jpg" and
    // becomes "trip.old (2).jpg".
    const QFileInfo info(title);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        if (!dir.exists(candidate)) return dir.filePath(candidate);
    }
}

void FolderPhotoLibrary::copyInto(const QString& folder, const QString& path, const QString& title)
{
    // A missing folder is created with its parents; one already there passes as well.
    if (folder.isEmpty() || !QDir().mkpath(folder)) throw PhotoLibraryAccessDenied();
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) throw PhotoLibraryAccessDenied();
    // The title is the program's own export name; only its last part names the file.
    const QString target = uniqueTarget(folder, QFileInfo(title).fileName());
    // QFile::copy never overwrites, so a file that takes the name after the check makes the save
    // fail instead of being replaced.
    if (!QFile::copy(path, target)) throw StateError("The file could not be saved");
}

QCoro::Task<void> FolderPhotoLibrary::saveImage(QString path, QString title)
{
    copyInto(pictures_, path, title);
    co_return;
}

QCoro::Task<void> FolderPhotoLibrary::saveVideo(QString path, QString title)
{
    copyInto(videos_, path, title);
    co_return;
}

bool FolderPhotoLibrary::openSettings()
{
    return false; // the desktop grants folder access in its file manager, not in a settings page
}

void RecordingPhotoLibrary::save(bool video, const QString& path, const QString& title)
{
    // Refusal is tested before the file is opened, so a refused save leaves no record.
    if (refuse) throw PhotoLibraryAccessDenied();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw StateError("The file could not be saved");
    saved_.push_back({video, title, file.readAll()});
}

QCoro::Task<void> RecordingPhotoLibrary::saveImage(QString path, QString title)
{
    save(false, path, title);
    co_return;
}

QCoro::Task<void> RecordingPhotoLibrary::saveVideo(QString path, QString title)
{
    save(true, path, title);
    co_return;
}

bool RecordingPhotoLibrary::openSettings()
{
    ++settingsOpened_;
    return true;
}

} // namespace kavo
