// The picture picker of the platform: one picture, several pictures and videos, or documents from the
// user's files (empty or none when the user cancels), and the camera capture. The desktop has no gallery,
// so the program's own file dialog serves (the files come back where they lie, unchanged), and it has no
// camera source, so a capture fails with a clear message; tests install the fixture picker.
#pragma once

#include "platform/file_dialog_folders.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>

class QWidget;

namespace kavo {

// A file as a picker hands it back: where it lies, the MIME type the picker reported (none when it gave
// none) and the name to show.
struct PickedMediaFile {
    QString path;
    std::optional<QString> mimeType;
    QString name;
};

class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    // A picked picture file, or none. The dialog (when there is one) belongs to parent's window.
    virtual QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) = 0;
    // Several videos with videoOnly, else several pictures with imageOnly, else both; no size, quality or
    // compression is asked for, so the files come unchanged. A picker without such a source picks none.
    virtual QCoro::Task<QList<PickedMediaFile>> pickMultipleMedia(QWidget* parent, bool imageOnly, bool videoOnly);
    // Several documents through the open-file dialog's "Documents" filter.
    virtual QCoro::Task<QList<PickedMediaFile>> pickDocuments(QWidget* parent);
    // A photo from the camera, or none when the user cancels; StateError where there is no camera source.
    virtual QCoro::Task<std::optional<PickedMediaFile>> capturePhoto(QWidget* parent);
};

// The file dialog, pictures only (the formats the program can read). Pictures, videos and documents each
// start in their own folder (the last one picked from in this run, else the system's folder of the kind).
class FileDialogImagePicker final : public ImagePicker {
public:
    FileDialogImagePicker();
    // The start folders and the dialog given (a test's).
    FileDialogImagePicker(std::shared_ptr<FileDialogFolders> folders, FileDialogRun run);

    QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) override;
    QCoro::Task<QList<PickedMediaFile>> pickMultipleMedia(QWidget* parent, bool imageOnly, bool videoOnly) override;
    QCoro::Task<QList<PickedMediaFile>> pickDocuments(QWidget* parent) override;

private:
    QCoro::Task<QList<PickedMediaFile>> pickFiles(QWidget* parent, FileDialogPick pick);

    std::shared_ptr<FileDialogFolders> folders_;
    FileDialogRun run_;
};

// Hands back the queued files in order, then none (a cancelled pick); counts the picks it was asked for.
// While a pick is asked for, the hook (when set) runs first, as a user would do something meanwhile.
class FixtureImagePicker final : public ImagePicker {
public:
    explicit FixtureImagePicker(QStringList files = {}) : files_(std::move(files)) {}
    void queue(const QString& file) { files_ << file; }
    void queueMedia(QList<PickedMediaFile> files) { media_.push_back(std::move(files)); }
    void queuePhoto(std::optional<PickedMediaFile> photo) { photos_.push_back(std::move(photo)); }
    QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) override;
    QCoro::Task<QList<PickedMediaFile>> pickMultipleMedia(QWidget* parent, bool imageOnly, bool videoOnly) override;
    QCoro::Task<QList<PickedMediaFile>> pickDocuments(QWidget* parent) override;
    QCoro::Task<std::optional<PickedMediaFile>> capturePhoto(QWidget* parent) override;
    [[nodiscard]] int picks() const { return picks_; }
    [[nodiscard]] int captures() const { return captures_; }
    std::function<void()> duringPick;

private:
    QStringList files_;
    QList<QList<PickedMediaFile>> media_;
    QList<std::optional<PickedMediaFile>> photos_;
    int picks_ = 0;
    int captures_ = 0;
};

} // namespace kavo
