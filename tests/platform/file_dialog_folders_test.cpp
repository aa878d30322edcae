// Where the picker's open-file dialog starts: in the kind's own folder (pictures, videos, documents) when
// it exists, else in the home folder, never where the program was started from; after a pick, the next
// pick of that kind starts where the chosen files lie, while that folder exists.
#include "platform/file_dialog_folders.h"
#include "platform/image_picker.h"

#include "tests/platform/away_from_home.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kavo::test {
namespace {

class FileDialogFoldersTest : public AwayFromHomeTest {
protected:
    [[nodiscard]] QString homeFolder(const char* name) const { return QDir(home()).filePath(QString::fromLatin1(name)); }
    void make(const QString& path) const { ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString(); }

    // The picker over the system's folders of this home and a dialog that records where it opened and
    // answers the next queued choice.
    [[nodiscard]] std::shared_ptr<FileDialogImagePicker> picker()
    {
        const QString root = home();
        auto folders = std::make_shared<FileDialogFolders>(
            [root](QStandardPaths::StandardLocation kind) {
                const QDir home(root);
                switch (kind) {
                case QStandardPaths::PicturesLocation: return QStringList{home.filePath(QStringLiteral("Pictures"))};
                case QStandardPaths::MoviesLocation: return QStringList{home.filePath(QStringLiteral("Videos"))};
                case QStandardPaths::DocumentsLocation: return QStringList{home.filePath(QStringLiteral("Documents"))};
                default: return QStringList{};
                }
            },
            root);
        return std::make_shared<FileDialogImagePicker>(folders, [this](QWidget*, FileDialogPick pick) -> QCoro::Task<QStringList> {
            opened << pick.folder;
            co_return choices.isEmpty() ? QStringList() : choices.takeFirst();
        });
    }

    // Each kind of pick once, in the order pictures (one), pictures (several), videos, documents.
    void pickEachKind(FileDialogImagePicker& picker)
    {
        (void)picker.pickImage(nullptr);
        (void)picker.pickMultipleMedia(nullptr, true, false);
        (void)picker.pickMultipleMedia(nullptr, false, true);
        (void)picker.pickDocuments(nullptr);
    }

    // The folders the dialog opened in, one a line.
    [[nodiscard]] QString openedIn() const { return opened.join(u'\n'); }
    [[nodiscard]] static QString lines(const QStringList& folders) { return folders.join(u'\n'); }

    QStringList opened;
    QList<QStringList> choices;
};

TEST_F(FileDialogFoldersTest, EachKindStartsInItsOwnFolderWhereTheSystemHasOne)
{
    make(homeFolder("Pictures"));
    make(homeFolder("Videos"));
    make(homeFolder("Documents"));
    pickEachKind(*picker());
    EXPECT_EQ(openedIn(), lines({homeFolder("Pictures"), homeFolder("Pictures"), homeFolder("Videos"), homeFolder("Documents")}));
}

TEST_F(FileDialogFoldersTest, AKindWhoseFolderIsMissingStartsInTheHomeFolderNotTheWorkingFolder)
{
    // A fresh home has none of them: the dialog would open where the program was started.
    make(homeFolder("Documents"));
    pickEachKind(*picker());
    EXPECT_EQ(openedIn(), lines({home(), home(), home(), homeFolder("Documents")}));
    EXPECT_FALSE(opened.contains(QDir::currentPath()));
}

TEST_F(FileDialogFoldersTest, APickOfPicturesAndVideosStartsAmongThePicturesOrAmongTheVideosWhereOnlyTheyHaveAFolder)
{
    make(homeFolder("Videos"));
    const std::shared_ptr<FileDialogImagePicker> media = picker();
    (void)media->pickMultipleMedia(nullptr, false, false);
    make(homeFolder("Pictures"));
    (void)media->pickMultipleMedia(nullptr, false, false);
    EXPECT_EQ(openedIn(), lines({homeFolder("Videos"), homeFolder("Pictures")}));
}

TEST_F(FileDialogFoldersTest, TheNextPickOfAKindStartsWhereTheLastChosenFilesLieWhileThatFolderExists)
{
    make(homeFolder("Pictures"));
    make(homeFolder("Documents"));
    const QString trip = file(QStringLiteral("trip"));
    make(trip);
    const std::shared_ptr<FileDialogImagePicker> pictures = picker();
    choices = {{QDir(trip).filePath(QStringLiteral("dunes.png")), QDir(trip).filePath(QStringLiteral("sea.png"))}};
    (void)pictures->pickMultipleMedia(nullptr, true, false);
    // A cancelled pick keeps the folder; other kinds keep theirs.
    (void)pictures->pickImage(nullptr);
    (void)pictures->pickImage(nullptr);
    (void)pictures->pickDocuments(nullptr);
    EXPECT_EQ(openedIn(), lines({homeFolder("Pictures"), trip, trip, homeFolder("Documents")}));

    // Once that folder is gone the kind's own folder serves again.
    opened.clear();
    ASSERT_TRUE(QDir(trip).removeRecursively());
    (void)pictures->pickImage(nullptr);
    EXPECT_EQ(openedIn(), homeFolder("Pictures"));
}

} // namespace
} // namespace kavo::test
