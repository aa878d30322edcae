// Where the open-file dialog starts for each kind of pick (pictures, videos, documents). The dialog,
// given a folder that does not exist, opens in the program's working folder, which for a program
// started from a terminal is wherever the terminal stood; so a start is always a folder that exists.
#pragma once

#include "platform/file_dialog_pick.h"

#include <QCoro/QCoroTask>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class FileDialogFolders final {
public:
    // The folders of a kind the system names, the preferred first.
    using StandardFolders = std::function<QStringList(QStandardPaths::StandardLocation)>;

    // The system's folders and the user's home.
    FileDialogFolders();
    FileDialogFolders(StandardFolders standard, QString home);

    // The folder of the kind's last pick in this run while it exists, else the kind's first standard
    // folder that exists, else the other kind's, else the home folder.
    [[nodiscard]] QString startOf(QStandardPaths::StandardLocation kind,
                                  std::optional<QStandardPaths::StandardLocation> alsoKind = std::nullopt) const;
    // Keeps the folder of the first chosen file as the kind's next start; nothing chosen keeps the last.
    void remember(QStandardPaths::StandardLocation kind, const QStringList& chosen);

private:
    StandardFolders standard_;
    QString home_;
    std::map<QStandardPaths::StandardLocation, QString> last_;
};

// One dialog pick; pickWithFileDialog for the program, a stand-in in tests.
using FileDialogRun = std::function<QCoro::Task<QStringList>(QWidget* parent, FileDialogPick pick)>;

// Runs the pick in the start folder of its kind and remembers where the chosen files lie.
QCoro::Task<QStringList> pickFromKindsFolder(std::shared_ptr<FileDialogFolders> folders, FileDialogRun run, QWidget* parent,
                                             FileDialogPick pick);

} // namespace kavo
