// The file dialog is shown window-modal and awaited through its finished signal, so the event loop keeps
// running while it is open; its name filter lists the picture formats the installed readers know.
#include "platform/image_picker.h"

#include "base/errors.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

namespace kavo {
namespace {

std::shared_ptr<ImagePicker>& installed()
{
    static std::shared_ptr<ImagePicker> picker;
    return picker;
}

QString pictureFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray& format : formats) patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    return QFileDialog::tr("Pictures") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString patternsOf(const QString& title, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    return title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Several existing files through a window-modal dialog; empty when cancelled.
QCoro::Task<QList<PickedMediaFile>> pickFiles(QWidget* parent, QString filter, QStandardPaths::StandardLocation start)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(filter);
    const QStringList folders = QStandardPaths::standardLocations(start);
    if (!folders.isEmpty()) dialog->setDirectory(folders.first());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    QList<PickedMediaFile> picked;
    if (!dialog || result != QDialog::Accepted) co_return picked;
    const QMimeDatabase types;
    for (const QString& file : dialog->selectedFiles())
        picked.push_back(PickedMediaFile{file, types.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name(),
                                         QFileInfo(file).fileName()});
    co_return picked;
}

} // namespace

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
    co_return std::nullopt;
}

QCoro::Task<QList<PickedMediaFile>> FileDialogImagePicker::pickMultipleMedia(QWidget* parent, bool imageOnly, bool videoOnly)
{
    QStringList extensions;
    if (!videoOnly)
        for (const QByteArray& format : QImageReader::supportedImageFormats()) extensions << QString::fromLatin1(format).toLower();
    if (!imageOnly)
        extensions << QStringLiteral("mp4") << QStringLiteral("mov") << QStringLiteral("m4v") << QStringLiteral("webm")
                   << QStringLiteral("3gp") << QStringLiteral("avi") << QStringLiteral("mkv");
    const QString title = videoOnly ? QFileDialog::tr("Videos") : imageOnly ? QFileDialog::tr("Pictures") : QFileDialog::tr("Media");
    return pickFiles(parent, patternsOf(title, extensions),
                     videoOnly ? QStandardPaths::MoviesLocation : QStandardPaths::PicturesLocation);
}

QCoro::Task<QList<PickedMediaFile>> FileDialogImagePicker::pickDocuments(QWidget* parent)
{
    const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
                                 QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ppt"),
                                 QStringLiteral("pptx"), QStringLiteral("txt"), QStringLiteral("csv")};
    return pickFiles(parent, patternsOf(QStringLiteral("Documents"), extensions), QStandardPaths::DocumentsLocation);
}

QCoro::Task<std::optional<QString>> FileDialogImagePicker::pickImage(QWidget* parent)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(pictureFilter());
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty()) dialog->setDirectory(pictures.first());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog || result != QDialog::Accepted) co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) co_return std::nullopt;
    co_return std::optional<QString>(chosen.first());
}

QCoro::Task<QList<PickedMediaFile>> FixtureImagePicker::pickMultipleMedia(QWidget*, bool, bool)
{
    ++picks_;
    if (duringPick) duringPick();
    if (media_.isEmpty()) co_return QList<PickedMediaFile>();
    co_return media_.takeFirst();
}

QCoro::Task<QList<PickedMediaFile>> FixtureImagePicker::pickDocuments(QWidget*)
{
    ++picks_;
    if (duringPick) duringPick();
    if (media_.isEmpty()) co_return QList<PickedMediaFile>();
    co_return media_.takeFirst();
}

QCoro::Task<std::optional<PickedMediaFile>> FixtureImagePicker::capturePhoto(QWidget*)
{
    ++captures_;
    if (photos_.isEmpty()) throw StateError("This computer has no camera source for private photos");
    co_return photos_.takeFirst();
}

QCoro::Task<std::optional<QString>> FixtureImagePicker::pickImage(QWidget*)
{
    ++picks_;
    if (files_.isEmpty()) co_return std::nullopt;
    co_return std::optional<QString>(files_.takeFirst());
}

std::shared_ptr<ImagePicker> platformImagePicker()
{
    std::shared_ptr<ImagePicker>& picker = installed();
    if (!picker) picker = std::make_shared<FileDialogImagePicker>();
    return picker;
}

std::shared_ptr<ImagePicker> setPlatformImagePicker(std::shared_ptr<ImagePicker> picker)
{
    std::shared_ptr<ImagePicker> previous = std::move(installed());
    installed() = std::move(picker);
    return previous;
}

} // namespace kavo
