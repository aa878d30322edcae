// The shared solo progress: read once from the preferences, written and announced after every change.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/match3/match3_progress_book.h"
#include "platform/preferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace kavo::match3 {
namespace {

const QString kKey = QString::fromLatin1(kMatch3ProgressKey.data());

struct BookRig {
    QTemporaryDir folder;
    Preferences prefs{folder.filePath(QStringLiteral("prefs.json"))};
    Match3ProgressBook book{[this]() -> Preferences& { return prefs; }};
};

TEST(Match3Progress, LoadsOnceAndAnnouncesEvenWhenNothingIsStored)
{
    BookRig rig;
    Preferences& prefs = rig.prefs;
    Match3ProgressBook& book = rig.book;
    QSignalSpy changed(&book, &Match3ProgressBook::changed);
    book.load();
    prefs.setString(kKey, QStringLiteral(R"({"cleared": 5})"));
    book.load();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(book.state().cleared(), 0);
}

TEST(Match3Progress, KeepsWhatWasReadBeforeABadMember)
{
    BookRig rig;
    Preferences& prefs = rig.prefs;
    Match3ProgressBook& book = rig.book;
    prefs.setString(kKey, QStringLiteral(R"({"cleared": 4.9, "tutorial": true, "best": {"x": 5}, "stars": {"1": 3}})"));
    book.load();
    EXPECT_EQ(book.state().cleared(), 4);
    EXPECT_TRUE(book.state().tutorialDone());
    EXPECT_EQ(book.state().totalStars(), 0);
}

TEST(Match3Progress, ALostTryStillWritesAndAnnounces)
{
    BookRig rig;
    Preferences& prefs = rig.prefs;
    Match3ProgressBook& book = rig.book;
    book.load();
    QSignalSpy changed(&book, &Match3ProgressBook::changed);
    EXPECT_FALSE(book.record(1, 900, 0, false));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(prefs.getString(kKey), QStringLiteral(R"({"cleared":0,"tutorial":false,"best":{},"stars":{}})"));
    EXPECT_TRUE(book.record(1, 0, 1, true));
    EXPECT_FALSE(book.record(1, 0, 2, true));
    EXPECT_EQ(prefs.getString(kKey), QStringLiteral(R"({"cleared":1,"tutorial":false,"best":{"1":0},"stars":{"1":2}})"));
}

TEST(Match3Progress, FinishingTheGuideTwiceWritesOnce)
{
    BookRig rig;
    Preferences& prefs = rig.prefs;
    Match3ProgressBook& book = rig.book;
    book.load();
    QSignalSpy changed(&book, &Match3ProgressBook::changed);
    book.finishTutorial();
    prefs.remove(kKey);
    book.finishTutorial();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(prefs.contains(kKey));
    EXPECT_TRUE(book.state().tutorialDone());
}

TEST(Match3Progress, AMissingStoreKeepsTheProgressInMemory)
{
    Match3ProgressBook bare([]() -> Preferences& { throw StateError("no installation"); });
    bare.load();
    EXPECT_TRUE(bare.record(7, 1200, 3, true));
    EXPECT_EQ(bare.state().cleared(), 7);
    EXPECT_EQ(bare.state().totalStars(), 3);
}

} // namespace
} // namespace kavo::match3
