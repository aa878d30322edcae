// The system share sheet: one file (with its type, the name it is shared under and a subject) or a text,
// handed to another program of the user's choice. The desktop has no share sheet: a file is offered as
// "Save a copy…", a save dialog proposing the shared name in the downloads folder (the home folder when
// there is none: the dialog, given a missing folder, would open where the program was started from); a
// text goes to the clipboard. Tests install the recording sheet.
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

struct SharedFileRequest {
    QString path;
    QString mimeType;
    // The base name the copy is shared under, already made safe.
    QString fileName;
    std::optional<QString> subject;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // anchor: where the sheet points, in screen coordinates; parent: the window it belongs to.
    virtual QCoro::Task<void> shareFile(QWidget* parent, QRect anchor, SharedFileRequest request) = 0;
    virtual QCoro::Task<void> shareText(QWidget* parent, QRect anchor, QString text) = 0;
};

class Clipboard;
class FileDialogFolders;

// The save dialog: given the proposed path, the chosen one, or empty when the user left it.
using SaveDialogRun = std::function<QString(QWidget* parent, const QString& proposed)>;
[[nodiscard]] QString saveWithFileDialog(QWidget* parent, const QString& proposed);

// A text goes to the given clipboard.
class DesktopShareSheet final : public ShareSheet {
public:
    explicit DesktopShareSheet(std::shared_ptr<Clipboard> clipboard);
    DesktopShareSheet(std::shared_ptr<Clipboard> clipboard, std::shared_ptr<FileDialogFolders> folders, SaveDialogRun save);
    QCoro::Task<void> shareFile(QWidget* parent, QRect anchor, SharedFileRequest request) override;
    QCoro::Task<void> shareText(QWidget* parent, QRect anchor, QString text) override;

private:
    std::shared_ptr<Clipboard> clipboard_;
    std::shared_ptr<FileDialogFolders> folders_;
    SaveDialogRun save_;
};

// Keeps every request it was given, in order.
class RecordingShareSheet final : public ShareSheet {
public:
    QCoro::Task<void> shareFile(QWidget* parent, QRect anchor, SharedFileRequest request) override;
    QCoro::Task<void> shareText(QWidget* parent, QRect anchor, QString text) override;
    [[nodiscard]] const QList<SharedFileRequest>& files() const { return files_; }
    [[nodiscard]] const QList<QString>& texts() const { return texts_; }
    [[nodiscard]] const QList<QRect>& anchors() const { return anchors_; }

private:
    QList<SharedFileRequest> files_;
    QList<QString> texts_;
    QList<QRect> anchors_;
};

} // namespace kavo
