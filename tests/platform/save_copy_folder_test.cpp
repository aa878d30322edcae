// Where the desktop's "Save a copy…" dialog proposes the shared file: in the downloads folder when it
// exists, else in the home folder, never where the program was started from; the chosen path gets the copy.
#include "platform/clipboard.h"
#include "platform/file_dialog_folders.h"
#include "platform/share_sheet.h"

#include "tests/platform/away_from_home.h"
#include "tests/support/run_sync.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {
namespace {

class SaveCopyFolderTest : public AwayFromHomeTest {
protected:
    void SetUp() override
    {
        AwayFromHomeTest::SetUp();
        QFile shared(file(QStringLiteral("private/report.pdf")));
        ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("private"))));
        ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
        shared.write("%PDF-1.4 report");
    }
    [[nodiscard]] QString downloads() const { return QDir(home()).filePath(QStringLiteral("Downloads")); }

    // The sheet over this home's folders; its dialog records what it proposed and answers `answer`.
    [[nodiscard]] DesktopShareSheet sheet()
    {
        const QString folder = downloads();
        auto folders = std::make_shared<FileDialogFolders>(
            [folder](QStandardPaths::StandardLocation kind) {
                return kind == QStandardPaths::DownloadLocation ? QStringList{folder} : QStringList{};
            },
            home());
        return DesktopShareSheet(std::make_shared<RecordingClipboard>(), folders, [this](QWidget*, const QString& proposed) {
            proposals << proposed;
            return answer;
        });
    }
    void share()
    {
        DesktopShareSheet desktop = sheet();
        runSync(desktop.shareFile(nullptr, {},
                                  SharedFileRequest{file(QStringLiteral("private/report.pdf")), QStringLiteral("application/pdf"),
                                                    QStringLiteral("report.pdf"), std::nullopt}));
    }

    QStringList proposals;
    QString answer;
};

TEST_F(SaveCopyFolderTest, WithoutADownloadsFolderTheDialogProposesTheHomeFolder)
{
    share();
    EXPECT_EQ(proposals, QStringList{QDir(home()).filePath(QStringLiteral("report.pdf"))});
}

TEST_F(SaveCopyFolderTest, TheDownloadsFolderIsProposedWhereItExistsAndTheChosenPathGetsTheCopy)
{
    ASSERT_TRUE(QDir().mkpath(downloads()));
    answer = QDir(home()).filePath(QStringLiteral("kept.pdf"));
    share();
    EXPECT_EQ(proposals, QStringList{QDir(downloads()).filePath(QStringLiteral("report.pdf"))});
    QFile kept(answer);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("%PDF-1.4 report"));
    // Leaving the dialog saves nothing.
    answer.clear();
    share();
    EXPECT_FALSE(QFile::exists(QDir(downloads()).filePath(QStringLiteral("report.pdf"))));
}

} // namespace
} // namespace kavo::test
