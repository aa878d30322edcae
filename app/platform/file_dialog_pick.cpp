// The dialog is not deleted on close: the wait's connection lives on an object of the coroutine's own,
// which hears the dialog finish (or be destroyed with its window) and keeps what it answered, so the
// coroutine resumes on a later turn whatever became of the dialog; the dialog goes once it was read.
#include "platform/file_dialog_pick.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <memory>

namespace kavo {
namespace {

class DialogEnd final : public QObject {
    Q_OBJECT
public:
    explicit DialogEnd(QFileDialog* dialog)
    {
        connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
            if (result == QDialog::Accepted) chosen = dialog->selectedFiles();
            settle();
        });
        connect(dialog, &QObject::destroyed, this, [this] { settle(); });
    }

    QStringList chosen;

signals:
    void settled();

private:
    void settle()
    {
        if (done_) return;
        done_ = true;
        emit settled();
    }

    bool done_ = false;
};

} // namespace

void setMediaKinds(FileDialogPick& pick, bool imageOnly, bool videoOnly)
{
    pick.kind = videoOnly ? QStandardPaths::MoviesLocation : QStandardPaths::PicturesLocation;
    pick.alsoKind.reset();
    if (!imageOnly && !videoOnly) pick.alsoKind = QStandardPaths::MoviesLocation;
}

QCoro::Task<QStringList> pickWithFileDialog(QWidget* parent, FileDialogPick pick)
{
    const QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setFileMode(pick.mode);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(pick.nameFilter);
    if (!pick.acceptLabel.isEmpty()) dialog->setLabelText(QFileDialog::Accept, pick.acceptLabel);
    if (!pick.folder.isEmpty()) dialog->setDirectory(pick.folder);
    dialog->setWindowModality(Qt::WindowModal);
    const auto end = std::make_unique<DialogEnd>(dialog.data());
    dialog->open();
    co_await qCoro(end.get(), &DialogEnd::settled);
    if (dialog) dialog->deleteLater();
    co_return QStringList(end->chosen);
}

} // namespace kavo

#include "file_dialog_pick.moc"
