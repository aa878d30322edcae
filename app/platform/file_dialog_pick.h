// One pick through the program's open-file dialog, shared by every picker: the dialog is window-modal and
// awaited without a nested event loop, and the wait ends however the dialog ends (accepted, cancelled,
// or gone with its window).
#pragma once

#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kavo {

struct FileDialogPick {
    QFileDialog::FileMode mode = QFileDialog::ExistingFile;
    // The dialog's one name filter ("Pictures (*.png *.jpg)").
    QString nameFilter;
    // The kind of files picked, whose folder the dialog starts in.
    QStandardPaths::StandardLocation kind = QStandardPaths::PicturesLocation;
    // The accept button's label; empty keeps the dialog's own.
    QString acceptLabel;
    // Where the dialog opens; empty leaves it to the dialog.
    QString folder;
    // A second kind the pick takes as well (videos beside pictures): its folder is the start where the
    // first kind has none.
    std::optional<QStandardPaths::StandardLocation> alsoKind;
};

// The kinds of a pick of pictures, of videos or of both (neither flag): both start among the pictures, or
// among the videos where only they have a folder.
void setMediaKinds(FileDialogPick& pick, bool imageOnly, bool videoOnly);

// The chosen files in order; empty when the user cancelled or the dialog went with its window. The
// dialog belongs to parent's window.
QCoro::Task<QStringList> pickWithFileDialog(QWidget* parent, FileDialogPick pick);

} // namespace kavo
