// The picture picker of the platform: one picture from the user's files, or none when the user cancels.
// The desktop has no gallery, so the program's own file dialog serves; tests install the fixture picker.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    // A picked picture file, or none. The dialog (when there is one) belongs to parent's window.
    virtual QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) = 0;
};

// The file dialog, pictures only (the formats the program can read).
class FileDialogImagePicker final : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) override;
};

// Hands back the queued files in order, then none (a cancelled pick); counts the picks it was asked for.
class FixtureImagePicker final : public ImagePicker {
public:
    explicit FixtureImagePicker(QStringList files = {}) : files_(std::move(files)) {}
    void queue(const QString& file) { files_ << file; }
    QCoro::Task<std::optional<QString>> pickImage(QWidget* parent) override;
    [[nodiscard]] int picks() const { return picks_; }

private:
    QStringList files_;
    int picks_ = 0;
};

// The picker screens use: the file dialog unless another was installed.
[[nodiscard]] std::shared_ptr<ImagePicker> platformImagePicker();
// Installs a picker (none: back to the file dialog) and returns the one it replaces.
std::shared_ptr<ImagePicker> setPlatformImagePicker(std::shared_ptr<ImagePicker> picker);

} // namespace kavo
