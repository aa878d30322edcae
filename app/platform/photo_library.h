// The system photo library: pictures and videos saved into it under a title, and its settings page. On the
// desktop the library is the user's Pictures or Videos folder, where a copy lands under a name no file there
// has yet; a folder the program may not write counts as refused access. Tests install the recording saver.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace kavo {

// The library refused access (the user denied it, or the folder cannot be written).
class PhotoLibraryAccessDenied final : public KavoError {
public:
    PhotoLibraryAccessDenied() : KavoError("Photo library access denied") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "PhotoLibraryAccessDenied"; }
};

class PhotoLibrarySaver {
public:
    virtual ~PhotoLibrarySaver() = default;
    // Copies the file into the library; PhotoLibraryAccessDenied when refused, StateError when the copy fails.
    virtual QCoro::Task<void> saveImage(QString path, QString title) = 0;
    virtual QCoro::Task<void> saveVideo(QString path, QString title) = 0;
    // Opens the page of the system settings where access is granted; false where there is none.
    virtual bool openSettings() = 0;
};

// The Pictures and Videos folders of QStandardPaths (the folders can be given, as tests do).
class FolderPhotoLibrary final : public PhotoLibrarySaver {
public:
    FolderPhotoLibrary();
    FolderPhotoLibrary(QString pictures, QString videos);
    QCoro::Task<void> saveImage(QString path, QString title) override;
    QCoro::Task<void> saveVideo(QString path, QString title) override;
    bool openSettings() override;

    // The free name in the folder for the title: the title itself, else "stem (2).ext", "stem (3).ext", ...
    [[nodiscard]] static QString uniqueTarget(const QString& folder, const QString& title);

private:
    static void copyInto(const QString& folder, const QString& path, const QString& title);

    QString pictures_;
    QString videos_;
};

// Keeps what it was asked to save (with the bytes the file held then); refuses when told to.
class RecordingPhotoLibrary final : public PhotoLibrarySaver {
public:
    struct Saved {
        bool video = false;
        QString title;
        QByteArray bytes;
    };
    QCoro::Task<void> saveImage(QString path, QString title) override;
    QCoro::Task<void> saveVideo(QString path, QString title) override;
    bool openSettings() override;

    bool refuse = false;
    [[nodiscard]] const QList<Saved>& saved() const { return saved_; }
    [[nodiscard]] int settingsOpened() const { return settingsOpened_; }

private:
    void save(bool video, const QString& path, const QString& title);
    QList<Saved> saved_;
    int settingsOpened_ = 0;
};

} // namespace kavo
