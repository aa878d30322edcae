// The kept copy of a solo photo: one copy at a time, other files left alone, and a folder that cannot be
// written giving no source.
#include "games/jigsaw/jigsaw_local_game.h"

#include "platform/folders.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kavo::jigsaw {
namespace {

// Roots the standard folders in the test's temporary folder, so a kept copy lands under its
// documents/jigsaw. The names end in the clock's milliseconds, and the virtual clock lets each
// test know beforehand which name keepPhoto will pick.
class JigsawPhotoCopy : public test::TempFolderTest {
protected:
    [[nodiscard]] StandardFolders folders() const { return StandardFolders(folder()); }
    [[nodiscard]] QString jigsawFolder() const { return folders().documents() + QStringLiteral("/jigsaw"); }
    // Lists plain files only, sorted by name, so an expected list has to be in name order too.
    [[nodiscard]] QStringList names() const { return QDir(jigsawFolder()).entryList(QDir::Files, QDir::Name); }

    test::VirtualClock clock;
};

TEST_F(JigsawPhotoCopy, TwoCopiesLeaveOnlyTheSecond)
{
    const auto first = runSync(JigsawLocalGame::keepPhoto(clock, QByteArray("one"), {4, 3}, folders()));
    ASSERT_TRUE(first.has_value());
    // The name carries the milliseconds, so without this step both copies would ask for the same
    // file, and a name already taken gives no source.
    clock.advance(std::chrono::milliseconds(5));
    const auto second = runSync(JigsawLocalGame::keepPhoto(clock, QByteArray("two"), {3, 4}, folders()));
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(first->path, second->path);
    EXPECT_EQ(second->aspect, (JigsawAspect{3, 4}));
    // The clock has not been moved since the second call, so its time still spells the second
    // copy's name.
    EXPECT_EQ(names(), QStringList{QStringLiteral("solo_%1.img").arg(clock.now().millis())});
    QFile kept(QString::fromStdString(second->path));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("two"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(first->path)));
}

TEST_F(JigsawPhotoCopy, FilesNotNamedLikeACopyStay)
{
    ASSERT_TRUE(QDir().mkpath(jigsawFolder()));
    // Each name misses the copies' pattern in one place: the prefix, the ending, or a letter
    // before an otherwise fitting name, which a search without an anchored start would wrongly
    // match.
    const QStringList others{QStringLiteral("notes.img"), QStringLiteral("solo_1.jpg"), QStringLiteral("xsolo_2.img")};
    for (const QString& name : others) {
        QFile file(jigsawFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto copy = runSync(JigsawLocalGame::keepPhoto(clock, QByteArray("photo"), {1, 1}, folders()));
    ASSERT_TRUE(copy.has_value());
    QStringList expected = others;
    expected << QStringLiteral("solo_%1.img").arg(clock.now().millis());
    expected.sort();
    EXPECT_EQ(names(), expected);
}

TEST_F(JigsawPhotoCopy, AFolderThatCannotBeMadeGivesNoSource)
{
    // A file where the folder should be.
    ASSERT_TRUE(QDir().mkpath(folders().documents()));
    // The parent was made first, since opening a file for writing does not create missing folders.
    QFile blocker(jigsawFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(runSync(JigsawLocalGame::keepPhoto(clock, QByteArray("photo"), {4, 3}, folders())).has_value());
}

TEST_F(JigsawPhotoCopy, AnExistingFileOfTheSameNameIsNotOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(jigsawFolder()));
    QFile same(jigsawFolder() + QStringLiteral("/solo_%1.img").arg(clock.now().millis()));
    ASSERT_TRUE(same.open(QIODevice::WriteOnly));
    same.write("earlier");
    same.close();
    EXPECT_FALSE(runSync(JigsawLocalGame::keepPhoto(clock, QByteArray("photo"), {4, 3}, folders())).has_value());
    // The failed call alone is not enough: the file could have been emptied before the failure, so
    // its bytes are read back.
    ASSERT_TRUE(same.open(QIODevice::ReadOnly));
    EXPECT_EQ(same.readAll(), QByteArray("earlier"));
}

} // namespace
} // namespace kavo::jigsaw
