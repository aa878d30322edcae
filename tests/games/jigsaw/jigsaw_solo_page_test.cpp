// The solo page: the resume card of a saved game, a puzzle started from the setup and found again after
// the page closed, the clock standing while the app is not in front, and the subtitle.
#include "games/jigsaw/jigsaw_solo_page.h"

#include "games/jigsaw/jigsaw_images.h"
#include "verad/verad_overlay_host.h"
#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/support/pump_until.h"
#include "tests/support/virtual_clock.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using jigsaw::JigsawLocalGame;
using jigsaw::JigsawSoloPage;

class JigsawSolo : public GameShellTest {
protected:
    JigsawSolo() : store(std::make_unique<Preferences>(dir.filePath(QStringLiteral("preferences.json")))) {}

    std::unique_ptr<JigsawSoloPage> open()
    {
        auto page = std::make_unique<JigsawSoloPage>(
            jigsaw::JigsawSoloServices{&images, &gameClock, nullptr, [this]() -> Preferences& { return *store; }}, &window);
        page->resize(window.size());
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    QTemporaryDir dir;
    VirtualClock gameClock;
    jigsaw::JigsawImages images;
    std::unique_ptr<Preferences> store;
};

TEST_F(JigsawSolo, ASavedGameOffersItsResumeCardAndTheClockGoesOnFromThere)
{
    {
        JigsawLocalGame saved(48, false, jigsaw::JigsawArtSource{"land_sea", 4, {4, 3}}, gameClock, store.get(), 21);
        ASSERT_EQ(saved.board().rows() * saved.board().cols(), 48);
        saved.resume();
        const std::vector<int> tray = saved.board().tray();
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(saved.drop(tray[i] + 1, {0, 0, 0}).has_value());
        gameClock.advance(std::chrono::milliseconds(307'000));
        saved.pause();
    }
    auto page = open();
    EXPECT_FALSE(page->loading());
    ASSERT_NE(page->saved(), nullptr);
    auto* card = page->findChild<QPushButton*>(QStringLiteral("jigsaw-resume"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(), QStringLiteral("Continue · 30/48 pieces · 5:07"));
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_NE(page->game(), nullptr);
    EXPECT_TRUE(page->game()->running());
    gameClock.advance(std::chrono::seconds(3));
    EXPECT_EQ(page->game()->elapsedMs(), 310'000);
}

TEST_F(JigsawSolo, NoRecordShowsTheSetupAndAStartedPuzzleIsFoundAgain)
{
    {
        auto page = open();
        EXPECT_EQ(page->saved(), nullptr);
        EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("jigsaw-resume")), nullptr);
        QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-art-sky_aurora")), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-pieces-12")), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-start")), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_NE(page->game(), nullptr);
        EXPECT_EQ(page->game()->pieces(), 12);
        gameClock.advance(std::chrono::seconds(9));
    }
    auto again = open();
    ASSERT_NE(again->saved(), nullptr);
    EXPECT_EQ(again->saved()->elapsedMs(), 9000);
    const auto* art = std::get_if<jigsaw::JigsawArtSource>(&again->saved()->source().kind());
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->artId, "sky_aurora");
}

TEST_F(JigsawSolo, TheClockStandsWhileTheAppIsNotInFront)
{
    auto page = open();
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-start")), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(page->game(), nullptr);
    gameClock.advance(std::chrono::seconds(2));
    page->setForeground(false);
    EXPECT_FALSE(page->game()->running());
    gameClock.advance(std::chrono::seconds(60));
    page->setForeground(true);
    gameClock.advance(std::chrono::seconds(1));
    EXPECT_EQ(page->game()->elapsedMs(), 3000);
    // The pause saved it.
    EXPECT_NE(JigsawLocalGame::loadSaved(gameClock, store.get()), nullptr);
}

TEST_F(JigsawSolo, ANewPuzzleAsksOnlyOncePiecesArePlacedAndLeavesNoResume)
{
    auto page = open();
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-pieces-12")), Qt::LeftButton);
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-start")), Qt::LeftButton);
    QCoreApplication::processEvents();
    JigsawLocalGame* game = page->game();
    ASSERT_NE(game, nullptr);
    const auto newPuzzle = [&page] {
        for (QPushButton* button : page->findChildren<QPushButton*>(QStringLiteral("jigsaw-new")))
            if (button->isVisible()) return button;
        return static_cast<QPushButton*>(nullptr);
    };
    // The frame comes once the picture is cut on a worker.
    ASSERT_TRUE(pumpUntil([&] { return newPuzzle() != nullptr; }, 30'000));
    ASSERT_TRUE(game->drop(game->board().tray().front() + 1, {0, 0, 0}).has_value());
    QTest::mouseClick(newPuzzle(), Qt::LeftButton);
    advance(400);
    QCoreApplication::processEvents();
    ASSERT_EQ(host->count(), 1); // asked first
    host->back();
    advance(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->game(), game); // cancelled: the game stays
    QTest::mouseClick(newPuzzle(), Qt::LeftButton);
    advance(400);
    QCoreApplication::processEvents();
    auto* ok = host->top()->findChild<QPushButton*>(QStringLiteral("game-confirm-ok"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    advance(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->game(), nullptr);
    page.reset();
    EXPECT_EQ(open()->saved(), nullptr);
}

TEST_F(JigsawSolo, TheSubtitleOfARotatingPhotoPuzzle)
{
    const JigsawLocalGame photo(150, true, jigsaw::JigsawFileSource{"/x/solo_1.img", {3, 4}}, gameClock, nullptr, 5);
    EXPECT_EQ(jigsaw::jigsawSoloSubtitle(&window, photo), QStringLiteral("Your photo · 154 pieces · Rotating"));
    const JigsawLocalGame art(12, false, jigsaw::JigsawArtSource{"sky_night", 5, {4, 3}}, gameClock, nullptr, 5);
    EXPECT_EQ(jigsaw::jigsawSoloSubtitle(&window, art), QStringLiteral("Starry night · 12 pieces"));
}

} // namespace
} // namespace kavo::test
