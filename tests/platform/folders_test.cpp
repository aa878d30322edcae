// The standard folders: a program's root holds all three, created on first use; without a root they are the
// platform's, and two programs' folders are apart.
#include "platform/folders.h"

#include "base/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavo {
namespace {

// Builds StandardFolders over a temporary root and compares the paths it returns with what is on
// disk. One folder is removed between two calls to show that it is made again whenever it is
// missing, not once per object. Bad roots are told apart by error type: ArgumentError for an empty
// one, StateError for one that cannot hold folders.
class StandardFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir root;
};

TEST_F(StandardFoldersTest, ARootHoldsEachFolderAndCreatesIt)
{
    ASSERT_TRUE(root.isValid());
    const StandardFolders folders(root.path());

    const QDir base(root.path());
    // The getters run while this table is built, so the folders should all exist when the loop
    // looks for them.
    const std::pair<QString, QString> cases[] = {
        {folders.documents(), base.filePath("documents")},
        {folders.temporary(), base.filePath("temporary")},
        {folders.applicationSupport(), base.filePath("application_support")},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, QDir::cleanPath(expected));
        EXPECT_TRUE(QFileInfo(actual).isDir()) << actual.toStdString();
    }
}

TEST_F(StandardFoldersTest, FolderRemovedBehindOurBackIsCreatedAgain)
{
    const StandardFolders folders(root.path());
    const QString support = folders.applicationSupport();
    ASSERT_TRUE(QDir(support).removeRecursively());
    EXPECT_EQ(folders.applicationSupport(), support);
    EXPECT_TRUE(QFileInfo(support).isDir());
}

TEST_F(StandardFoldersTest, WithoutARootTheFoldersAreThePlatformsAndTwoRootsStayApart)
{
    // Test mode moves QStandardPaths away from the user's real folders. It holds for the whole
    // process, so the expected path is read while it is on, and it is switched off again
    // afterwards.
    QStandardPaths::setTestModeEnabled(true);
    const StandardFolders platform;
    const QString expected = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_EQ(platform.applicationSupport(), expected);
    QStandardPaths::setTestModeEnabled(false);

    const StandardFolders one(QDir(root.path()).filePath("one"));
    const StandardFolders two(QDir(root.path()).filePath("two"));
    EXPECT_NE(one.documents(), two.documents());
    EXPECT_TRUE(one.documents().startsWith(one.root()));
    EXPECT_TRUE(two.temporary().startsWith(two.root()));
}

TEST_F(StandardFoldersTest, AnEmptyRootIsRefused)
{
    EXPECT_THROW((void)StandardFolders(QString()), ArgumentError);
}

TEST_F(StandardFoldersTest, FolderThatCannotBeMadeIsAStateError)
{
    // A plain file where the root should be: nothing can be created below it.
    const QString blocker = QDir(root.path()).filePath("file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW((void)StandardFolders(blocker).documents(), StateError);
}

} // namespace
} // namespace kavo
