// The picks go through the program's open-file dialog; its name filter lists the picture formats the
// installed readers know.
#include "platform/image_picker.h"

#include "base/errors.h"
#include "platform/file_dialog_pick.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

namespace kavo {

namespace {

// Builds the single filter string from the formats of the installed image plugins: png and jpg
// become "Pictures (*.png *.jpg)".
QString pictureFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray& format : formats) patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    return QFileDialog::tr("Pictures") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Extensions come without a dot: the title "Videos" with mp4 and mov gives "Videos (*.mp4 *.mov)".
QString patternsOf(const QString& title, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    return title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

// The base version serves pickers without such a source: its empty list looks to the caller just
// like a cancelled pick.
QCoro::Task<QList<PickedMediaFile>> ImagePicker::pickMultipleMedia(QWidget*, bool, bool)
{
    co_return QList<PickedMediaFile>();
}

QCoro::Task<QList<PickedMediaFile>> ImagePicker::pickDocuments(QWidget*)
{
    co_return QList<PickedMediaFile>();
}

QCoro::Task<std::optional<PickedMediaFile>> ImagePicker::capturePhoto(QWidget*)
{
    throw StateError("This computer has no camera source for private photos");
    // Never reached, but it makes this function a coroutine: the StateError is stored in the task
    // and rethrown where the caller awaits it, not thrown from the call itself.
    co_return std::nullopt;
}

FileDialogImagePicker::FileDialogImagePicker() : FileDialogImagePicker(std::make_shared<FileDialogFolders>(), pickWithFileDialog) {}

FileDialogImagePicker::FileDialogImagePicker(std::shared_ptr<FileDialogFolders> folders, FileDialogRun run)
    : folders_(std::move(folders)), run_(std::move(run))
{
}

// Several existing files through the dialog; empty when cancelled. The folders and the dialog are copied
// into the pick, which may outlive the picker.
QCoro::Task<QList<PickedMediaFile>> FileDialogImagePicker::pickFiles(QWidget* parent, FileDialogPick pick)
{
    // Set here for both callers, which leave the mode at its single-file default.
    pick.mode = QFileDialog::ExistingFiles;
    // The members are read only before the wait; after it the code uses locals alone, so the
    // picker may be destroyed while the dialog is open.
    QCoro::Task<QStringList> picking = pickFromKindsFolder(folders_, run_, parent, std::move(pick));
    const QStringList files = co_await std::move(picking);
    QList<PickedMediaFile> picked;
    const QMimeDatabase types;
    // The type comes from the file name alone, without reading the content. An unknown extension
    // gives application/octet-stream, so mimeType is set for each file picked here.
    for (const QString& file : files)
        picked.push_back(PickedMediaFile{file, types.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name(),
                                         QFileInfo(file).fileName()});
    co_return picked;
}

// Not a coroutine itself: it prepares the filter and the start kinds, then returns the task of
// pickFiles. With neither flag the filter lists the picture formats followed by the video
// extensions.
QCoro::Task<QList<PickedMediaFile>> FileDialogImagePicker::pickMultipleMedia(QWidget* parent, bool imageOnly, bool videoOnly)
{
    QStringList extensions;
    if (!videoOnly)
        for (const QByteArray& format : QImageReader::supportedImageFormats()) extensions << QString::fromLatin1(format).toLower();
    if (!imageOnly)
        extensions << QStringLiteral("mp4") << QStringLiteral("mov") << QStringLiteral("m4v") << QStringLiteral("webm")
                   << QStringLiteral("3gp") << QStringLiteral("avi") << QStringLiteral("mkv");
    const QString title = videoOnly ? QFileDialog::tr("Videos") : imageOnly ? QFileDialog::tr("Pictures") : QFileDialog::tr("Media");
    FileDialogPick pick;
    pick.nameFilter = patternsOf(title, extensions);
    // With neither flag this sets pictures as the kind and videos as the second one, whose folder
    // is tried when no picture folder exists.
    setMediaKinds(pick, imageOnly, videoOnly);
    return pickFiles(parent, std::move(pick));
}

QCoro::Task<QList<PickedMediaFile>> FileDialogImagePicker::pickDocuments(QWidget* parent)
{
    const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
                                 QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ppt"),
                                 QStringLiteral("pptx"), QStringLiteral("txt"), QStringLiteral("csv")};
    FileDialogPick pick;
    pick.nameFilter = patternsOf(QStringLiteral("Documents"), extensions);
    pick.kind = QStandardPaths::DocumentsLocation;
    return pickFiles(parent, std::move(pick));
}

QCoro::Task<std::optional<QString>> FileDialogImagePicker::pickImage(QWidget* parent)
{
    // The fields are filled by position: mode, filter, kind, then an empty accept label and an
    // empty folder, which pickFromKindsFolder replaces with the start folder.
    QCoro::Task<QStringList> picking = pickFromKindsFolder(
        folders_, run_, parent, FileDialogPick{QFileDialog::ExistingFile, pictureFilter(), QStandardPaths::PicturesLocation, {}, {}});
    const QStringList chosen = co_await std::move(picking);
    if (chosen.isEmpty()) co_return std::nullopt;
    co_return std::optional<QString>(chosen.first());
}

// The count rises and the hook runs before the queue is looked at, so a hook can read the new
// count or queue the files this very pick returns.
QCoro::Task<QList<PickedMediaFile>> FixtureImagePicker::pickMultipleMedia(QWidget*, bool, bool)
{
    ++picks_;
    if (duringPick) duringPick();
    if (media_.isEmpty()) co_return QList<PickedMediaFile>();
    co_return media_.takeFirst();
}

// Takes from the same queue as pickMultipleMedia: of two queued lists, a media pick gets the first
// and a following document pick the second.
QCoro::Task<QList<PickedMediaFile>> FixtureImagePicker::pickDocuments(QWidget*)
{
    ++picks_;
    if (duringPick) duringPick();
    if (media_.isEmpty()) co_return QList<PickedMediaFile>();
    co_return media_.takeFirst();
}

// An empty queue acts as a computer without a camera, while a queued nullopt acts as a user who
// cancels. The attempt is counted in both cases.
QCoro::Task<std::optional<PickedMediaFile>> FixtureImagePicker::capturePhoto(QWidget*)
{
    ++captures_;
    if (photos_.isEmpty()) throw StateError("This computer has no camera source for private photos");
    co_return photos_.takeFirst();
}

// Single pictures have a queue of their own but share the pick count with the other two picks.
QCoro::Task<std::optional<QString>> FixtureImagePicker::pickImage(QWidget*)
{
    ++picks_;
    if (files_.isEmpty()) co_return std::nullopt;
    co_return std::optional<QString>(files_.takeFirst());
}

} // namespace kavo
