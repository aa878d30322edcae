// The solo page: the resume card of a saved game, a puzzle started from the setup and found again after
// the page closed, the clock standing while the app is not in front, the subtitle, and a whole puzzle
// from the hall's entry: placed half by pointer, left, continued and finished by keys, then played again.
#include "games/jigsaw/jigsaw_solo_page.h"

#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_playfield.h"
#include "games/jigsaw/jigsaw_playfield_views.h"
#include "games/jigsaw/jigsaw_registration.h"
#include "games/shell/game_services.h"
#include "base/async.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/support/pump_until.h"
#include "tests/support/virtual_clock.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace kavo::test {
namespace {

using jigsaw::JigsawLocalGame;
using jigsaw::JigsawSoloPage;

// Plays the solo page through its real widgets, with clicks, pointer events and keys, and checks
// what it shows, counts and stores. The fixture holds all that must outlive a page, above all the
// preferences, so a case can destroy a page and open another one to see what was kept. Two clocks
// are in play: the short cases time the puzzle on gameClock and move the shell with advance(),
// while the case from the hall runs both on the fixture's clock. Cutting happens on real workers,
// so a case that needs the play field pumps events until it is there.
class JigsawSolo : public GameShellTest {
protected:
    // The path is asked of dir, so dir has to stay declared before store; members are built in
    // that order and destroyed in reverse.
    JigsawSolo() : store(std::make_unique<Preferences>(dir.filePath(QStringLiteral("preferences.json")))) {}

    // The page gets the window as its parent, but the returned pointer owns it. Resetting that
    // pointer closes the page in the middle of a case, and Qt then takes it off the window's
    // children, so it is not deleted twice.
    std::unique_ptr<JigsawSoloPage> open()
    {
        auto page = std::make_unique<JigsawSoloPage>(
            jigsaw::JigsawSoloServices{&images, &gameClock, nullptr, [this]() -> Preferences& { return *store; }, {}, StandardFolders(dir.path())},
            &window);
        page->resize(window.size());
        page->show();
        // Posted work runs here; the first case relies on it, expecting loading() to be false
        // straight after open().
        QCoreApplication::processEvents();
        return page;
    }

    QTemporaryDir dir;
    // Moves only when a case advances it, which is why elapsed times can be compared to the
    // millisecond.
    VirtualClock gameClock;
    WorkerPools workers;
    // Built on workers, so it must stay declared after them.
    jigsaw::JigsawImages images{workers};
    std::unique_ptr<Preferences> store;
};

TEST_F(JigsawSolo, ASavedGameOffersItsResumeCardAndTheClockGoesOnFromThere)
{
    {
        JigsawLocalGame saved(48, false, jigsaw::JigsawArtSource{"land_sea", 4, {4, 3}}, gameClock, store.get(), 21);
        // The card's 48 depends on this: a requested count is not always the count that is cut, as
        // the 154 pieces of the subtitle case show.
        ASSERT_EQ(saved.board().rows() * saved.board().cols(), 48);
        saved.resume();
        // A copy, because each drop takes a piece out of the board's own tray and would shift the
        // entries under the loop's index.
        const std::vector<int> tray = saved.board().tray();
        // The tray holds piece indexes from 0, while drop() takes a group number. 0 is the group
        // of pieces already fixed, so a piece in the tray is addressed as its index plus one. The
        // pose {0, 0, 0} is the piece's home, so all thirty count as placed.
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(saved.drop(tray[i] + 1, {0, 0, 0}).has_value());
        // 307 000 ms are 5 minutes and 7 seconds, the 5:07 on the card.
        gameClock.advance(std::chrono::milliseconds(307'000));
        // Pausing writes the record that the page finds below.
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
    // 307 000 ms from the record plus the 3 000 since the click on the card.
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
        // Nothing pauses the game after this, so the nine seconds reach the record only if closing
        // the page at the end of the scope saves them.
        gameClock.advance(std::chrono::seconds(9));
    }
    auto again = open();
    ASSERT_NE(again->saved(), nullptr);
    EXPECT_EQ(again->saved()->elapsedMs(), 9000);
    // The source is a variant; get_if gives null if the record came back as a photo instead of a
    // painted picture.
    const auto* art = std::get_if<jigsaw::JigsawArtSource>(&again->saved()->source().kind());
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->artId, "sky_aurora");
}

TEST_F(JigsawSolo, TabLeadsFromTheToolsThroughTheTrayOnToTheTable)
{
    auto page = open();
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-pieces-12")), Qt::LeftButton);
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-start")), Qt::LeftButton);
    // The field is made only after the picture has been cut on a worker, so a single pass of
    // events would not be enough.
    ASSERT_TRUE(pumpUntil([&] { return page->findChild<jigsaw::JigsawPlayfield*>() != nullptr; }, 30'000));
    const jigsaw::JigsawPlayfield* field = page->findChild<jigsaw::JigsawPlayfield*>();
    // A piece taken out of the tray with Enter is moved on the table: one Tab away.
    const auto next = [](QWidget* from) {
        // Qt's focus chain is a ring. The walk skips widgets that do not take Tab and stops on
        // coming round to its start, so it returns the starting widget itself if no other one
        // qualifies.
        QWidget* at = from->nextInFocusChain();
        while (at != from && (at->focusPolicy() & Qt::TabFocus) == 0) at = at->nextInFocusChain();
        return at;
    };
    EXPECT_EQ(next(field->tray()), field->table());
}

TEST_F(JigsawSolo, TheClockStandsWhileTheAppIsNotInFront)
{
    auto page = open();
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-start")), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(page->game(), nullptr);
    gameClock.advance(std::chrono::seconds(2));
    // Leaving the front pauses the game and saves it, so the record exists while the page is still
    // open.
    page->setForeground(false);
    EXPECT_FALSE(page->game()->running());
    gameClock.advance(std::chrono::seconds(60));
    page->setForeground(true);
    gameClock.advance(std::chrono::seconds(1));
    // Two seconds before and one after; the sixty in between are not counted.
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
    // More than one button may carry this name, so the visible one is taken. Null means that the
    // play field's frame is not up yet. The cast on the last return gives both returns the same
    // type, which a lambda without a declared return type needs.
    const auto newPuzzle = [&page] {
        for (QPushButton* button : page->findChildren<QPushButton*>(QStringLiteral("jigsaw-new")))
            if (button->isVisible()) return button;
        return static_cast<QPushButton*>(nullptr);
    };
    // The frame comes once the picture is cut on a worker.
    ASSERT_TRUE(pumpUntil([&] { return newPuzzle() != nullptr; }, 30'000));
    // One piece set home is enough for the page to ask before it gives the puzzle up.
    ASSERT_TRUE(game->drop(game->board().tray().front() + 1, {0, 0, 0}).has_value());
    QTest::mouseClick(newPuzzle(), Qt::LeftButton);
    // This moves the fixture's clock and not gameClock: the dialog's animation runs, while the
    // puzzle's time stands.
    advance(400);
    QCoreApplication::processEvents();
    ASSERT_EQ(host->count(), 1); // asked first
    // Going back from the question counts as a cancel.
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
    // The page is destroyed before a new one looks for a record, so a save made on closing would
    // be noticed too.
    page.reset();
    EXPECT_EQ(open()->saved(), nullptr);
}

TEST_F(JigsawSolo, TheSubtitleOfARotatingPhotoPuzzle)
{
    // 150 pieces are asked for and 154 are cut to suit the 3:4 shape; the subtitle gives the real
    // number. No preferences are passed, and no picture has to be loaded for the text.
    const JigsawLocalGame photo(150, true, jigsaw::JigsawFileSource{"/x/solo_1.img", {3, 4}}, gameClock, nullptr, 5);
    EXPECT_EQ(jigsaw::jigsawSoloSubtitle(&window, photo), QStringLiteral("Your photo · 154 pieces · Rotating"));
    // Without rotation the last part is left out, and a painted picture appears under its title.
    const JigsawLocalGame art(12, false, jigsaw::JigsawArtSource{"sky_night", 5, {4, 3}}, gameClock, nullptr, 5);
    EXPECT_EQ(jigsaw::jigsawSoloSubtitle(&window, art), QStringLiteral("Starry night · 12 pieces"));
}

// Pointer and keys as the play field's widgets receive them.
void soloMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    // The buttons argument is what is still held once the event has happened, so a release passes
    // NoButton. sendEvent delivers at once, and the caller can check the effect on its next line.
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void soloKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Sent straight to the widget, whichever one has the focus, and as a press without a release.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// A suite of its own, so that CTest runs the whole puzzle from the hall beside the other cases.
using JigsawSoloFromTheHall = JigsawSolo;

// One long run in which every stage builds on the one before: start from the hall's sheet, place
// six pieces by pointer, close, resume, place the rest by keys, read the result card and play
// again. The page and its game are replaced on the way, so pointers to them have to be fetched
// again after each change.
TEST_F(JigsawSoloFromTheHall, PlaysFromTheHall)
{
    // The hall's place: a navigator with a first page under the overlay host, on the fixture's clock,
    // which both the games and the animations follow.
    window.resize(1000, 760);
    auto* navigator = new VeradNavigator(&window);
    navigator->setGeometry(window.rect());
    auto* home = new QWidget;
    (void)navigator->pushPage(home, QStringLiteral("home"), VeradRouteOptions{.instant = true});
    static_cast<QWidget*>(navigator)->show();
    host->setGeometry(window.rect());
    // The host has to lie above the navigator, since sheets and the result card cover the pages.
    host->raise();
    QCoreApplication::processEvents();
    // Frames of 80 ms of the clock: every timer and animation tick still fires at its time, and the
    // table paints a fifth as often as at 16 ms.
    const auto settleFor = [this](int ms) {
        // The last frame is cut short so that the sum is exact: 400 ms are five frames of 80, and
        // 50 ms are a single frame of 50.
        for (int passed = 0; passed < ms; passed += 80) {
            advance(std::min(80, ms - passed));
            QCoreApplication::processEvents();
        }
    };
    // Frame by frame until the condition holds; the cap of real time bounds a wait for the workers only.
    const auto pump = [this](const std::function<bool()>& condition) {
        QElapsedTimer waited;
        waited.start();
        // The condition is tested before the first frame, so one that already holds costs no clock
        // time. Every further turn moves the puzzle's clock by 16 ms as well, which is why waits
        // for the cutting use pumpUntil instead.
        while (!condition()) {
            if (waited.elapsed() > 30'000) return false;
            advance(16);
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        }
        return true;
    };
    // A null button is recorded as a failure and not clicked, but the ASSERT leaves only this
    // lambda. The 400 ms afterwards count as playing time if a puzzle is running.
    const auto tap = [&](QWidget* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settleFor(400);
    };
    // The games get the fixture's clock here, so records must be read back with clock and not with
    // gameClock.
    GameServices games(clock, workers);
    Preferences& prefs = *store;
    jigsaw::registerJigsawGame(games, std::make_shared<jigsaw::JigsawGame>(jigsaw::JigsawRootServices{
                                          [&prefs]() -> Preferences& { return prefs; }, {}, {}, {}, {}, &workers}));
    const GameHallEntry* entry = games.hallEntries.find(QStringLiteral("jigsaw"));
    ASSERT_NE(entry, nullptr);
    // Both ways in are used below: the sheet for the first visit, soloPage directly for the
    // second.
    ASSERT_TRUE(entry->ownSheet && entry->soloPage);

    // The hall's card asks the entry's own sheet; Solo opens the page and answers no room.
    auto answered = std::make_shared<std::optional<std::optional<Json>>>();
    // The coroutine takes its needs as parameters and captures nothing: parameters are kept in the
    // coroutine's frame, while captures would go with the temporary lambda at the first
    // suspension. The result has two layers: the outer optional stays empty until the sheet has
    // answered, and the inner one is empty if the answer is no room.
    fireAndForget([](QWidget* context, GameHallEntry::Setup setup, std::shared_ptr<std::optional<std::optional<Json>>> out) -> QCoro::Task<void> {
        auto asking = setup(context, Json::object());
        *out = co_await std::move(asking);
    }(home, entry->ownSheet, answered), "the hall's jigsaw card");
    ASSERT_TRUE(pump([&] { return window.findChild<QAbstractButton*>(QStringLiteral("jigsaw-mode-solo")) != nullptr; }));
    tap(window.findChild<QAbstractButton*>(QStringLiteral("jigsaw-mode-solo")));
    // The page the navigator shows, inside the games' text scale.
    const auto page = [&]() -> JigsawSoloPage* {
        // Looked up on each call, because closing and reopening puts another page here. Null once
        // the solo page is no longer the current one.
        QWidget* top = navigator->currentPage();
        if (top == nullptr) return nullptr;
        if (auto* solo = qobject_cast<JigsawSoloPage*>(top)) return solo;
        return top->findChild<JigsawSoloPage*>();
    };
    ASSERT_TRUE(pump([&] { return page() && !page()->loading(); }));
    ASSERT_TRUE(answered->has_value());
    // The sheet has answered, and its answer holds no room.
    EXPECT_FALSE(answered->value().has_value());

    // Goes through page() without a check, so it may be used only while the solo page is showing.
    const auto button = [&](const char* name) { return page()->findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    tap(button("jigsaw-art-sky_aurora"));
    tap(button("jigsaw-pieces-12"));
    tap(page()->findChild<QWidget*>(QStringLiteral("jigsaw-rotate")));
    tap(button("jigsaw-start"));
    const auto field = [&] { return page()->findChild<jigsaw::JigsawPlayfield*>(); };
    // The sheets are cut on the workers: the clock stands meanwhile.
    ASSERT_TRUE(pumpUntil([&] { return field() && field()->width() > 0 && field()->sprites(); }, 30'000));
    // Owned by the page; the pointer is fetched again after the page has been closed and reopened.
    JigsawLocalGame* game = page()->game();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->pieces(), 12);
    ASSERT_TRUE(game->rotate());
    const auto* art = std::get_if<jigsaw::JigsawArtSource>(&game->source().kind());
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->artId, "sky_aurora");

    // Half the pieces by pointer: out of the tray to the table, turned by taps until upright, then home.
    const int cols = game->cut().cols();
    // The time stamp given to taps. It grows by 1000 with each one, so that no two taps lie close
    // together.
    std::int64_t tapTime = 10'000;
    // Where a turned piece is first laid down, well left of the picture. Each such piece moves the
    // spot on by 300, from -2200 to -1900 and so on.
    int spotX = -2200;
    for (int n = 0; n < 6; ++n) {
        jigsaw::JigsawPlayfield* f = field();
        // The front changes on every round, since the piece before it has left the tray.
        const int piece = game->board().tray().front();
        const int r = game->cut().rotations()[std::size_t(piece)];
        // A pose is the offset from the piece's solved place. An upright piece is therefore taken
        // straight to (0, 0), while a turned one goes to the free spot to be tapped first.
        const QPointF pose(r == 0 ? 0 : spotX, r == 0 ? 0 : 500);
        QWidget* tray = f->tray();
        // The field reports the slot in its own coordinates, and the tray expects its own, hence
        // the subtraction of the tray's corner.
        const QPointF slot = *f->traySlotCentre(piece) - f->trayRect().topLeft();
        soloMouse(tray, QEvent::MouseButtonPress, slot, Qt::LeftButton);
        // A short first move toward the table, left from a tray at the side and otherwise up,
        // starts the drag; the next line checks that it did.
        soloMouse(tray, QEvent::MouseMove, slot + (f->tray()->atSide() ? QPointF(-12, 0) : QPointF(0, -12)), Qt::LeftButton);
        ASSERT_TRUE(f->drag().has_value());
        const jigsaw::JigsawTablePoint c = jigsaw::jigsawPieceCentre(cols, piece, jigsaw::JigsawPose{0, 0, r});
        // The dragged piece rides 420 table units above the pointer, so the pointer aims that far
        // below the centre wanted. The point is then turned into tray coordinates, because the
        // tray took the press and goes on receiving the moves even outside its own area.
        const QPointF target = f->toScreen(pose + QPointF(c.x, c.y) + QPointF(0, 420)) - f->trayRect().topLeft();
        soloMouse(tray, QEvent::MouseMove, target, Qt::LeftButton);
        soloMouse(tray, QEvent::MouseButtonRelease, target, Qt::NoButton);
        settleFor(400);
        if (r != 0) {
            const int group = game->board().pieces()[std::size_t(piece)];
            // One tap is one turn. The centre is read again for each, as the tap has to hit the
            // piece where it lies now.
            while (game->board().poseOf(group)->rot != 0) {
                const QPointF at = f->toScreen(f->current(piece)->centre);
                f->pointerDown(0, at);
                f->pointerUp(0, at, tapTime += 1000);
                settleFor(400);
            }
            // Read only after the turning, since the way home is measured from the pose the piece
            // has now.
            const jigsaw::JigsawPose now = *game->board().poseOf(group);
            const QPointF at = f->toScreen(f->current(piece)->centre);
            soloMouse(f->table(), QEvent::MouseButtonPress, at, Qt::LeftButton);
            // A few pixels start the drag; the distance still counts from the point of the press.
            soloMouse(f->table(), QEvent::MouseMove, at + QPointF(8, 0), Qt::LeftButton);
            // Moving the pointer by the negated pose brings the pose to zero: from (-2200, 500) it
            // goes 2200 right and 500 up in table units. The name hides the first page's widget
            // inside this block.
            const QPointF home = f->toScreen(f->toWorld(at) - QPointF(now.x, now.y));
            soloMouse(f->table(), QEvent::MouseMove, home, Qt::LeftButton);
            soloMouse(f->table(), QEvent::MouseButtonRelease, home, Qt::NoButton);
            settleFor(400);
            spotX += 300;
        }
        // Group 0 means that the piece is fixed in the picture.
        ASSERT_EQ(game->board().pieces()[std::size_t(piece)], 0) << piece;
    }
    ASSERT_EQ(game->board().placed(), 6);
    // Taken before the page closes; the saved time is held against it.
    const std::int64_t playedMs = game->elapsedMs();
    const std::int64_t dropsSoFar = game->drops();
    ASSERT_GT(playedMs, 0);

    // Closing the page keeps the puzzle; the minute away does not count.
    fireAndForget([](VeradNavigator* nav) -> QCoro::Task<void> { (void)co_await nav->maybePop(); }(navigator), "closing the page");
    ASSERT_TRUE(pump([&] { return page() == nullptr; }));
    // A separate game read from the record and never resumed, so the advance below does not add to
    // its time.
    const std::unique_ptr<JigsawLocalGame> kept = JigsawLocalGame::loadSaved(clock, &prefs);
    ASSERT_NE(kept, nullptr);
    const std::int64_t closedMs = kept->elapsedMs();
    EXPECT_GE(closedMs, playedMs);
    // The frames shown while the page closes may still count, hence a margin instead of equality.
    EXPECT_LT(closedMs, playedMs + 1000) << "the clock stands once the page is closed";
    advance(60'000);
    entry->soloPage(home, Json::object());
    ASSERT_TRUE(pump([&] { return page() && !page()->loading(); }));
    auto* resume = page()->findChild<QPushButton*>(QStringLiteral("jigsaw-resume"));
    ASSERT_NE(resume, nullptr);
    // Seconds are padded to two digits: 65 000 ms would read 1:05.
    EXPECT_EQ(resume->text(), QStringLiteral("Continue · 6/12 pieces · %1:%2")
                                  .arg(closedMs / 60000)
                                  .arg((closedMs / 1000) % 60, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(page()->saved()->elapsedMs(), closedMs);
    tap(resume);
    // The clock stands during this wait, which keeps the bound of 400 ms below valid.
    ASSERT_TRUE(pumpUntil([&] { return field() && field()->sprites(); }, 30'000));
    game = page()->game();
    ASSERT_NE(game, nullptr);
    // Going on from where it stopped (the tap's 400 ms of frames since).
    EXPECT_GE(game->elapsedMs(), closedMs);
    EXPECT_LE(game->elapsedMs(), closedMs + 400);

    // The rest by keys: Enter in the tray, R until upright, Shift and the arrows home, Enter.
    jigsaw::JigsawPlayfield* f = field();
    f->tray()->setFocus();
    while (!game->board().tray().empty()) {
        // Enter takes the selected piece; with none selected, the front of the tray is expected to
        // go.
        const auto selected = f->tray()->selected();
        const int piece = selected ? *selected : game->board().tray().front();
        soloKey(f->tray(), Qt::Key_Return);
        settleFor(50);
        const int group = game->board().pieces()[std::size_t(piece)];
        // The piece went straight into the picture, so there is nothing to turn or move.
        if (group == 0) continue;
        // The keys act on this group; were it another one, the loops below would move the wrong
        // piece.
        ASSERT_EQ(f->keyboardGroup(), group);
        while (game->board().poseOf(group)->rot != 0) {
            soloKey(f->table(), Qt::Key_R);
            settleFor(50);
        }
        const jigsaw::JigsawPose pose = *game->board().poseOf(group);
        // Shift with an arrow moves 250 table units. The count is rounded, so up to 125 units may
        // remain for the drop to close: from x = -2200 it is nine steps right, which ends 50 too
        // far.
        const int steps[2] = {int(std::lround(-pose.x / 250.0)), int(std::lround(-pose.y / 250.0))};
        for (int i = 0; i < std::abs(steps[0]); ++i) soloKey(f->table(), steps[0] > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
        for (int i = 0; i < std::abs(steps[1]); ++i) soloKey(f->table(), steps[1] > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
        soloKey(f->table(), Qt::Key_Return);
        settleFor(50);
        ASSERT_EQ(game->board().pieces()[std::size_t(piece)], 0) << piece;
    }
    ASSERT_TRUE(game->board().solved());
    // Read as soon as the puzzle is solved. The flourish runs on the same clock, so the card
    // matches only if the game stopped counting here.
    const std::int64_t finalMs = game->elapsedMs();
    const std::int64_t finalDrops = game->drops();
    EXPECT_GT(finalDrops, dropsSoFar);

    // The result card after the flourish, with the time and the moves.
    ASSERT_TRUE(pump([&] { return window.findChild<QPushButton*>(QStringLiteral("jigsaw-result-primary")) != nullptr; }));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("jigsaw-result-time"))->text(), jigsaw::jigsawClock(finalMs));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("jigsaw-result-moves"))->text(), QString::number(finalDrops));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("jigsaw-result-pieces"))->text(), u"12");
    // A finished puzzle takes its record with it, so there is nothing left to resume.
    EXPECT_EQ(JigsawLocalGame::loadSaved(clock, &prefs), nullptr);

    // Play again: a fresh cut of the same picture, the clock at 0:00, no record before the first move.
    const std::uint32_t oldSeed = game->seed();
    tap(window.findChild<QPushButton*>(QStringLiteral("jigsaw-result-primary")));
    // The card has to be gone and another game in place before anything is read from the page.
    ASSERT_TRUE(pump([&] { return host->count() == 0 && page()->game() != nullptr && page()->game() != game; }));
    JigsawLocalGame* fresh = page()->game();
    EXPECT_NE(fresh->seed(), oldSeed);
    EXPECT_EQ(fresh->board().placed(), 0);
    EXPECT_EQ(fresh->pieces(), 12);
    EXPECT_TRUE(fresh->rotate());
    EXPECT_EQ(std::get_if<jigsaw::JigsawArtSource>(&fresh->source().kind())->artId, "sky_aurora");
    // Not exactly zero, as the frames since the tap may already count.
    EXPECT_LT(fresh->elapsedMs(), 1000);
    EXPECT_EQ(JigsawLocalGame::loadSaved(clock, &prefs), nullptr);
    // The pages go while the preferences they save into are still there.
    delete navigator;
}

} // namespace
} // namespace kavo::test
