// The file dialog is shown window-modal and awaited through its finished signal, so the event loop keeps
// running while it is open; its name filter lists the picture formats the installed readers know.
#include "platform/image_picker.h"

#include <QCoro/QCoroSignal>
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

} // namespace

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
