// The solo game: moves under the rules, the play clock on the virtual clock, and the record kept in a
// temporary preferences file.
#include "games/jigsaw/jigsaw_local_game.h"

#include "base/json.h"
#include "games/jigsaw/jigsaw_cut_hash.h"
#include "platform/preferences.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavo::jigsaw {
namespace {

using std::chrono::milliseconds;

// Plays solo puzzles through JigsawLocalGame and checks the board, the play clock and the saved
// record against each other. A test builds a game on the fixture's virtual clock and preferences
// store, makes drops, returns or pauses, and may then call loadSaved to see whether a second game
// comes back or null. Time passes only where a test advances the clock, so elapsed times are
// compared exactly. Moves name a group, which on a fresh board is the piece index plus one.
const JigsawSource kSoloMountains = JigsawArtSource{"land_mountains", 5, {1, 1}};

class JigsawLocalGameTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        store = std::make_unique<Preferences>(file(QStringLiteral("preferences.json")));
    }

    std::unique_ptr<JigsawLocalGame> fourPieces(std::uint32_t seed = 11)
    {
        // The game gets a bare pointer to the store, so the fixture stays its owner and must
        // outlive the game.
        return std::make_unique<JigsawLocalGame>(4, false, kSoloMountains, clock, store.get(), seed);
    }

    // Every tray piece dropped at its home, the last one solving the puzzle.
    static void solve(JigsawLocalGame& game)
    {
        // A copy of the tray, because each drop takes a piece out of the one the game holds.
        const std::vector<int> tray = game.board().tray();
        for (const int piece : tray) ASSERT_TRUE(game.drop(piece + 1, {0, 0, 0}).has_value()) << piece;
    }

    [[nodiscard]] bool saved() const { return store->contains(QString::fromLatin1(kJigsawSaveKey)); }

    test::VirtualClock clock;
    std::unique_ptr<Preferences> store;
};

// The suite carries the name of the class under test while the fixture keeps a name of its own.
#define JIGSAWLOCALGAME_CASE(name) GTEST_TEST_(JigsawLocalGame, name, JigsawLocalGameTest, ::testing::internal::GetTypeId<JigsawLocalGameTest>())

JIGSAWLOCALGAME_CASE(AMoveIsSavedAndTheGameLoadsAgain)
{
    auto game = fourPieces();
    QSignalSpy changed(game.get(), &JigsawTableModel::changed);
    EXPECT_TRUE(game->grab(game->board().tray().front() + 1));
    EXPECT_FALSE(game->grab(99));
    const int piece = game->board().tray().front();
    ASSERT_TRUE(game->drop(piece + 1, {2500, 0, 0}).has_value());
    // One change for the drop alone: neither the grab that worked nor the refused one emits
    // changed.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(game->drops(), 1);
    ASSERT_TRUE(saved());
    auto loaded = JigsawLocalGame::loadSaved(clock, store.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->board(), game->board());
    EXPECT_EQ(loaded->seed(), 11u);
    EXPECT_EQ(loaded->drops(), 1);
    EXPECT_FALSE(game->holderOf(piece + 1).has_value());
}

JIGSAWLOCALGAME_CASE(TheSolvingMoveStopsTheClockAndRemovesTheRecord)
{
    auto game = fourPieces();
    game->resume();
    clock.advance(milliseconds(1500));
    EXPECT_TRUE(game->running());
    EXPECT_EQ(game->elapsedMs(), 1500);
    // The first three drops write a record and the fourth, which solves the puzzle, removes it, so
    // saved() is false below.
    solve(*game);
    EXPECT_TRUE(game->board().solved());
    EXPECT_FALSE(game->running());
    clock.advance(milliseconds(4000));
    EXPECT_EQ(game->elapsedMs(), 1500);
    EXPECT_FALSE(saved());
    EXPECT_EQ(JigsawLocalGame::loadSaved(clock, store.get()), nullptr);
}

JIGSAWLOCALGAME_CASE(ADropOrAReturnOnASolvedGameIsRefusedAndNotSaved)
{
    auto game = fourPieces();
    solve(*game);
    QSignalSpy changed(game.get(), &JigsawTableModel::changed);
    EXPECT_FALSE(game->drop(1, {0, 0, 0}).has_value());
    EXPECT_FALSE(game->toTray(1));
    EXPECT_FALSE(game->grab(1));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(saved());
    EXPECT_FALSE(game->playable());
}

JIGSAWLOCALGAME_CASE(PausingTwiceSavesTwiceAndAddsNoTimeTheSecondTime)
{
    auto game = fourPieces();
    game->resume();
    clock.advance(milliseconds(700));
    game->pause();
    ASSERT_TRUE(saved());
    // The first pause's record is taken away so that finding one again proves the second pause
    // wrote it.
    store->remove(QString::fromLatin1(kJigsawSaveKey));
    // These 900 ms pass while the game is paused, so the total stays 700 and not 1600.
    clock.advance(milliseconds(900));
    game->pause();
    EXPECT_TRUE(saved());
    EXPECT_EQ(game->elapsedMs(), 700);
    auto loaded = JigsawLocalGame::loadSaved(clock, store.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->elapsedMs(), 700);
}

JIGSAWLOCALGAME_CASE(ARefusedMoveChangesNothing)
{
    auto game = fourPieces();
    const JigsawBoard before = game->board();
    // Group 77 does not exist among four pieces; the next drop names a real group but lies 5
    // beyond the pose limit.
    EXPECT_FALSE(game->drop(77, {0, 0, 0}).has_value());
    EXPECT_FALSE(game->drop(before.tray().front() + 1, {kJigsawPoseLimit + 5, 0, 0}).has_value());
    const int piece = before.tray().front();
    ASSERT_TRUE(game->drop(piece + 1, {-1400, -1400, 0}).has_value());
    EXPECT_TRUE(game->toTray(piece + 1));
    // The drop and the return to the tray count one each; the two refused drops count nothing.
    EXPECT_EQ(game->drops(), 2);
    EXPECT_EQ(game->board().tray().back(), piece);
    EXPECT_TRUE(saved());
}

JIGSAWLOCALGAME_CASE(ARecordThatDoesNotMatchItsCutIsAbsent)
{
    auto game = fourPieces();
    game->pause();
    Json record = parseJson(*store->getString(QString::fromLatin1(kJigsawSaveKey)));
    record["cut_hash"] = "0000000000000000";
    store->setString(QString::fromLatin1(kJigsawSaveKey), dumpJsonText(record));
    EXPECT_EQ(JigsawLocalGame::loadSaved(clock, store.get()), nullptr);
    // With no hash at all the record loads, so the comparison applies only when the field is
    // present.
    record.erase("cut_hash");
    store->setString(QString::fromLatin1(kJigsawSaveKey), dumpJsonText(record));
    EXPECT_NE(JigsawLocalGame::loadSaved(clock, store.get()), nullptr);
    // The record still lacks a hash and loaded a moment ago, so the version alone turns it down
    // here.
    record["v"] = 2;
    store->setString(QString::fromLatin1(kJigsawSaveKey), dumpJsonText(record));
    EXPECT_EQ(JigsawLocalGame::loadSaved(clock, store.get()), nullptr);
    store->setString(QString::fromLatin1(kJigsawSaveKey), QStringLiteral("not json"));
    EXPECT_EQ(JigsawLocalGame::loadSaved(clock, store.get()), nullptr);
    JigsawLocalGame::clearSaved(store.get());
    EXPECT_FALSE(saved());
}

JIGSAWLOCALGAME_CASE(AFilePictureThatIsGoneMakesTheRecordAbsent)
{
    const QString path = file(QStringLiteral("photo.img"));
    {
        QFile photo(path);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("bytes");
    }
    JigsawLocalGame game(4, true, JigsawFileSource{path.toStdString(), {4, 3}}, clock, store.get(), 3u);
    game.pause();
    // The content is no real image, yet the record loads: loading needs the file to exist but not
    // a readable picture.
    EXPECT_NE(JigsawLocalGame::loadSaved(clock, store.get()), nullptr);
    QFile::remove(path);
    EXPECT_EQ(JigsawLocalGame::loadSaved(clock, store.get()), nullptr);
}

JIGSAWLOCALGAME_CASE(ANewGameDrawsItsSeedBelowTwoToTheThirtyFirst)
{
    JigsawLocalGame game(48, false, kSoloMountains, clock, nullptr);
    EXPECT_LT(game.seed(), 2147483647u);
    // With no store given, pause() must still work without a place to write.
    game.pause();
    EXPECT_EQ(game.cut().count(), game.board().pieces().size());
}

} // namespace
} // namespace kavo::jigsaw
