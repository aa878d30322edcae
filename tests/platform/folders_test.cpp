// The standard folders: a test root holds all three, created on first use, until the override ends.
#include "platform/folders.h"

#include "base/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavo {
namespace {

class StandardFoldersTest : public ::testing::Test {
protected:
    void TearDown() override { StandardFolders::resetOverride(); }
    QTemporaryDir root;
};

TEST_F(StandardFoldersTest, OverridePutsEachFolderBelowTheRootAndCreatesIt)
{
    ASSERT_TRUE(root.isValid());
    StandardFolders::overrideRoot(root.path());
    EXPECT_TRUE(StandardFolders::isOverridden());

    const QDir base(root.path());
    const std::pair<QString, QString> cases[] = {
        {StandardFolders::documents(), base.filePath("documents")},
        {StandardFolders::temporary(), base.filePath("temporary")},
        {StandardFolders::applicationSupport(), base.filePath("application_support")},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, QDir::cleanPath(expected));
        EXPECT_TRUE(QFileInfo(actual).isDir()) << actual.toStdString();
    }
}

TEST_F(StandardFoldersTest, FolderRemovedBehindOurBackIsCreatedAgain)
{
    StandardFolders::overrideRoot(root.path());
    const QString support = StandardFolders::applicationSupport();
    ASSERT_TRUE(QDir(support).removeRecursively());
    EXPECT_EQ(StandardFolders::applicationSupport(), support);
    EXPECT_TRUE(QFileInfo(support).isDir());
}

TEST_F(StandardFoldersTest, ResetReturnsToThePlatformFolders)
{
    QStandardPaths::setTestModeEnabled(true);
    StandardFolders::overrideRoot(root.path());
    StandardFolders::resetOverride();
    EXPECT_FALSE(StandardFolders::isOverridden());
    const QString expected = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_EQ(StandardFolders::applicationSupport(), expected);
    EXPECT_FALSE(StandardFolders::applicationSupport().startsWith(root.path()));
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(StandardFoldersTest, FolderThatCannotBeMadeIsAStateError)
{
    // A plain file where the root should be: nothing can be created below it.
    const QString blocker = QDir(root.path()).filePath("file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    StandardFolders::overrideRoot(blocker);
    EXPECT_THROW((void)StandardFolders::documents(), StateError);
}

} // namespace
} // namespace kavo
