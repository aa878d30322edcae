// The gomoku set-up sheet and the page against the computer: the stored choice, the toast and its
// timings, the first-play tip, the forced-pass notice, the result delays, confirm-moves, a whole game
// played with the keyboard, and the computer thinking off the interface thread.
#include "games/gomoku/gomoku_ai_page.h"

#include "games/core/ai_worker.h"
#include "games/gomoku/gomoku_ai.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/gomoku/gomoku_test_boards.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_switch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <deque>
#include <semaphore>

using namespace kavo;
using namespace kavo::gomoku;
using namespace std::chrono_literals;

namespace {

using kavo::gomoku::testing::at;

// Drives the set-up sheet and the game page through one VsComputerDriver, which supplies the
// clock, store, workers, overlay and navigator. A test either opens the sheet with open() and
// presses start, or puts a page up directly with push(); both take the bundle built by services().
// The computer's replies come from the shared list_ unless a test passes its own move function or
// clears the one in the bundle. Time moves when a test settles, pumps or advances the clock, so
// the delays are checked from both sides of their limit.
class GomokuAiPageFixture : public ::testing::Test {
protected:
    // The bundle holds raw pointers into the driver, so it must not outlive the fixture. An empty
    // function here means the scripted replies; a test that wants the page to run without them has
    // to clear aiMove afterwards.
    GomokuAiServices services(GomokuAiMoveFunction moves = {})
    {
        GomokuAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        s.aiMove = moves ? std::move(moves) : replies();
        return s;
    }
    // The returned flag turns true once the task of openGomokuAi has finished, which lets a test
    // check that dismissing the sheet ended it.
    std::shared_ptr<bool> open(GomokuAiServices s)
    {
        auto done = driver.run(openGomokuAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    // The ASSERT in here leaves only this helper, not the calling test, so a caller that needs the
    // page should still check page() for null.
    void start()
    {
        driver.click(driver.find<QPushButton>(QStringLiteral("gomoku-ai-setup-start")));
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    // A page pushed directly, with the rule, level and stone.
    GomokuAiPage* push(GomokuRule rule, int stone, GomokuAiServices s)
    {
        auto* shown = new GomokuAiPage(rule, 2, stone, std::move(s));
        (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
            // The lambda captures nothing and takes the navigator and the page as parameters.
            // Parameters are copied into the coroutine's frame, while captures would live in the
            // temporary lambda, which is gone before the pushed page closes.
            auto pushed = nav->pushPage(p, QStringLiteral("gomoku-ai"));
            (void)co_await std::move(pushed);
        }(&driver.navigator(), shown));
        // The page can be used only after the transition; taps and key presses during it could
        // miss their target.
        EXPECT_TRUE(driver.pumpUntil([this] { return !driver.navigator().isTransitioning(); }));
        driver.settle(100ms);
        return shown;
    }
    // Looked up anew at each call and null until the page exists, which is what start() polls for.
    GomokuAiPage* page() const { return driver.find<GomokuAiPage>(QStringLiteral("gomoku-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("game-result")); }
    GameActionButton* action(const char* key) const { return driver.find<GameActionButton>(QString::fromLatin1(key)); }
    QString recordLine() const { return driver.find<QLabel>(QStringLiteral("gomoku-ai-record"))->text(); }

    // Replies from the list at once; none once it is empty.
    GomokuAiMoveFunction replies()
    {
        // The lambda keeps its own share of the list, so a test may fill list_ before or after
        // calling services(), and the replies stay valid while the function lives.
        auto list = list_;
        return [list](GomokuRule, std::vector<int>, int, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
            // An empty list gives nullopt, the same answer the computer gives when it has no move.
            std::optional<int> reply;
            if (!list->empty()) {
                reply = list->front();
                list->pop_front();
            }
            co_return reply;
        };
    }

    std::shared_ptr<std::deque<int>> list_ = std::make_shared<std::deque<int>>();
    test::VsComputerDriver driver;
};

TEST_F(GomokuAiPageFixture, AFirstOpeningShowsFreestyleLevelThreeAndBlackAndDismissalStoresNothing)
{
    auto done = open(services());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-freestyle"))->isSelected());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-3"))->isSelected());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-black"))->isSelected());
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 0 W · 0 L · 0 D"));
    driver.overlay()->back();
    driver.settle();
    EXPECT_TRUE(*done);
    // Merely showing the defaults must not write them: the store has no key at all after the sheet
    // is dismissed, and only the home page is left.
    EXPECT_TRUE(driver.preferences().keys().isEmpty());
    EXPECT_EQ(driver.navigator().depth(), 1);
}

TEST_F(GomokuAiPageFixture, ADamagedRuleReadsFreestyleAndAStoredNineIsClamped)
{
    // The stored word must match exactly: a capital letter or a trailing space is enough to fall
    // back to freestyle.
    for (const QString& stored : {QStringLiteral("Renju"), QStringLiteral(""), QStringLiteral("renju ")}) {
        driver.preferences().setString(QStringLiteral("games.gomoku.ai_rule"), stored);
        EXPECT_EQ(readGomokuAiChoice(driver.store()).rule, GomokuRule::freestyle) << stored.toStdString();
    }
    // A value of the wrong type under the same key is also read as freestyle instead of failing.
    driver.preferences().setInt(QStringLiteral("games.gomoku.ai_rule"), 1);
    EXPECT_EQ(readGomokuAiChoice(driver.store()).rule, GomokuRule::freestyle);
    driver.preferences().setString(QStringLiteral("games.gomoku.ai_rule"), QStringLiteral("renju"));
    driver.preferences().setInt(QStringLiteral("games.gomoku.ai_level"), 9);
    EXPECT_EQ(readGomokuAiChoice(driver.store()).level, 8);
    // The sheet must show the same corrected choice as the reader: the stored 9 appears as level
    // 8, and the valid rule is kept.
    open(services());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-renju"))->isSelected());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-8"))->isSelected());
}

TEST_F(GomokuAiPageFixture, TheRecordLineFollowsTheRuleAndLevelAndRandomStaysStored)
{
    GomokuAiRecord::add(driver.store(), GomokuRule::renju, 4, QStringLiteral("w"));
    GomokuAiServices s = services();
    // The coin is replaced so that the random side is predictable: false gives the human White.
    s.coin = [] { return false; };
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-4")));
    // The win was stored for renju level 4, and the sheet still stands on freestyle, so level 4
    // alone shows zeros. Only with both the rule and the level matching does the win appear.
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 0 W · 0 L · 0 D"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-renju")));
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 1 W · 0 L · 0 D"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-random")));
    start();
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.gomoku.ai_rule")), QStringLiteral("renju"));
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.gomoku.ai_level")), 4);
    // What is stored is the choice "random", not the colour it led to, so the next opening of the
    // sheet can draw again.
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.gomoku.ai_side")), QStringLiteral("random"));
    EXPECT_EQ(page()->game()->human(), kGomokuWhite);
    EXPECT_EQ(page()->game()->rule(), GomokuRule::renju);
    // A new game keeps the colour the coin gave.
    page()->rematch();
    EXPECT_EQ(page()->game()->human(), kGomokuWhite);
}

TEST_F(GomokuAiPageFixture, AToastHidesAfterOnePointEightOrTwoPointEightSeconds)
{
    BoardToastController toast(driver.clock, kGomokuToastTimes);
    // A toast without a body gets the short time of 1800 ms; one with a body, as below, gets 2800
    // ms. The steps of 1799 and 1 ms pin the limit to the millisecond.
    toast.show(QStringLiteral("Occupied"), VeradGlyph::info);
    const int first = toast.serial();
    driver.clock.advance(1799ms);
    EXPECT_TRUE(toast.shown());
    driver.clock.advance(1ms);
    EXPECT_FALSE(toast.shown());
    toast.show(QStringLiteral("Forbidden"), VeradGlyph::block, QStringLiteral("Why"));
    // The serial rises with a new toast, which lets other tests tell a repeated announcement from
    // one that is merely still showing.
    EXPECT_GT(toast.serial(), first);
    EXPECT_EQ(toast.iconColor(), 0xFFFF8A80u);
    // At 2000 ms the first body toast has 800 ms left. If its timer survived the replacement, it
    // would hide the new toast well before the 2799 ms checked below.
    driver.clock.advance(2000ms);
    // A new toast replaces the shown one and restarts the timer.
    toast.show(QStringLiteral("Again"), VeradGlyph::block, QStringLiteral("Why"));
    driver.clock.advance(2799ms);
    EXPECT_TRUE(toast.shown());
    driver.clock.advance(1ms);
    EXPECT_FALSE(toast.shown());
}

TEST_F(GomokuAiPageFixture, RefusedTapsExplainThemselvesInTheToast)
{
    list_->assign({at(7, 8)});
    GomokuAiPage* shown = push(GomokuRule::renju, kGomokuBlack, services());
    shown->settings()->setConfirmMoves(false);
    ASSERT_TRUE(shown->game()->playHuman(at(7, 7)));
    // Leaves time for the scripted reply at (7, 8) to arrive, so that the turn is back with the
    // human.
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->humanToMove());
    // Calls the board's rejection callback directly, so the texts are tested without having to aim
    // a tap at a refused point.
    shown->board()->inputs().onRejected(at(7, 7), GomokuTapRejection::occupied);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("That point is taken"));
    EXPECT_FALSE(shown->toast()->body());
    shown->toast()->hide();
    shown->board()->inputs().onRejected(at(0, 0), GomokuTapRejection::notYourTurn);
    EXPECT_FALSE(shown->toast()->shown()) << "not your turn is silent unless the computer thinks";
    const BoardRejectionText three = gomokuRejectionText(nullptr, GomokuTapRejection::forbidden, GomokuForbidden::doubleThree);
    const BoardRejectionText four = gomokuRejectionText(nullptr, GomokuTapRejection::forbidden, GomokuForbidden::doubleFour);
    const BoardRejectionText lon = gomokuRejectionText(nullptr, GomokuTapRejection::forbidden, GomokuForbidden::overline);
    EXPECT_NE(three.title, four.title);
    EXPECT_NE(four.title, lon.title);
    EXPECT_TRUE(three.body && four.body && lon.body);
    // A forbidden tap that carries no reason falls back to the double-three title.
    EXPECT_EQ(gomokuRejectionText(nullptr, GomokuTapRejection::forbidden, std::nullopt).title, three.title);
}

TEST_F(GomokuAiPageFixture, TheTipShowsOnlyAfterTheSettingsLoadedAndGotItHidesItForGood)
{
    GomokuAiPage* shown = push(GomokuRule::freestyle, kGomokuBlack, services());
    ASSERT_NE(shown->tip(), nullptr);
    // The tip depends on a stored flag, so the settings have to be loaded before its visibility
    // means anything.
    EXPECT_TRUE(shown->settings()->loaded());
    EXPECT_TRUE(shown->tip()->isTipVisible());
    driver.click(driver.find<QPushButton>(QStringLiteral("game-coach-tip-got-it")));
    EXPECT_TRUE(shown->settings()->tipSeen());
    EXPECT_EQ(driver.preferences().getBool(QStringLiteral("games.gomoku.tip_seen")), std::optional<bool>(true));
    driver.navigator().pop();
    driver.settle();
    // A second page reads the stored flag through the same store and builds no tip at all, where
    // the first one had a tip to hide.
    GomokuAiPage* again = push(GomokuRule::freestyle, kGomokuBlack, services());
    EXPECT_EQ(again->tip(), nullptr);
}

TEST_F(GomokuAiPageFixture, AForcedPassIsAnnouncedOnceEvenWhenTheSettingsChange)
{
    GomokuAiServices s = services();
    // The record starts the page on a board where Black, the computer here, has no legal point
    // left under renju, so the pass happens on opening, without a move being played.
    s.record = kavo::gomoku::testing::movesFor(kavo::gomoku::testing::boardFromRows(kavo::gomoku::testing::onlyOverlineLeftRows()));
    GomokuAiPage* shown = push(GomokuRule::renju, kGomokuWhite, s);
    ASSERT_EQ(shown->game()->passed(), std::optional<int>(kGomokuBlack));
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("No legal point: Black passes"));
    const int serial = shown->toast()->serial();
    shown->settings()->setMoveNumbers(true);
    shown->settings()->setConfirmMoves(false);
    // Changing a setting makes the page update while the pass still stands. An equal serial proves
    // that no second toast was raised for it.
    EXPECT_EQ(shown->toast()->serial(), serial);
}

TEST_F(GomokuAiPageFixture, TheResultOpensEightHundredMillisecondsAfterAFiveAndThreeHundredFiftyOtherwise)
{
    // White's replies fill the top row at columns 0 to 3, four stones that never reach five and
    // stay clear of Black's line on row 7.
    list_->assign({0, 1, 2, 3});
    GomokuAiPage* shown = push(GomokuRule::freestyle, kGomokuBlack, services());
    shown->settings()->setConfirmMoves(false);
    // Four stones at columns 3 to 6, each followed by time for one reply; the fifth, at column 7,
    // ends the game before White is asked again.
    for (const int p : {at(7, 3), at(7, 4), at(7, 5), at(7, 6)}) {
        ASSERT_TRUE(shown->game()->playHuman(p));
        driver.settle(500ms);
    }
    ASSERT_TRUE(shown->game()->playHuman(at(7, 7)));
    // 780 ms is just short of the 800 ms delay, and the 40 ms below pass it at 820. The
    // resignation is bracketed in the same way at 330 and 370 ms.
    driver.settle(780ms);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.settle(40ms);
    EXPECT_NE(resultSheet(), nullptr);
    driver.overlay()->back();
    driver.settle();
    // Undo reopens; a resignation then opens the sheet after 350 ms.
    shown->game()->undo();
    EXPECT_EQ(shown->game()->end(), GomokuEnd::none);
    shown->game()->resign();
    driver.settle(330ms);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.settle(40ms);
    EXPECT_NE(resultSheet(), nullptr);
}

// A game played from the keyboard marks the board's cursor while stones may be placed; once the game is
// over and its result sheet has closed, the focus is back on the board but nothing can be placed: no cursor.
TEST_F(GomokuAiPageFixture, TheFinishedBoardShowsNoKeyboardCursorAfterItsResultSheetCloses)
{
    list_->assign({0, 1, 2, 3});
    GomokuAiPage* shown = push(GomokuRule::freestyle, kGomokuBlack, services());
    shown->settings()->setConfirmMoves(false);
    // Focus by Tab and an arrow key put the board in keyboard use. The stones themselves are then
    // played straight on the game, so the cursor's state comes from these two steps.
    shown->board()->setFocus(Qt::TabFocusReason);
    driver.press(shown->board()->frame(), Qt::Key_Left);
    for (const int p : {at(7, 3), at(7, 4), at(7, 5), at(7, 6)}) {
        ASSERT_TRUE(shown->game()->playHuman(p));
        driver.settle(500ms);
    }
    // Shows that a cursor was there at all; without this the later check for no cursor would also
    // pass on a board that had never drawn one.
    EXPECT_TRUE(shown->board()->paintInputs().cursor.has_value()) << "the keyboard's cursor while the game runs";
    ASSERT_TRUE(shown->game()->playHuman(at(7, 7)));
    // Well past the 800 ms that a five waits before its result sheet opens.
    driver.settle(1000ms);
    ASSERT_NE(resultSheet(), nullptr);
    driver.overlay()->back();
    driver.settle(500ms);
    EXPECT_EQ(resultSheet(), nullptr);
    EXPECT_TRUE(shown->board()->frame()->hasFocus());
    EXPECT_FALSE(shown->board()->paintInputs().cursor.has_value());
    // Undo opens the game again, and the cursor with it.
    shown->game()->undo();
    driver.settle(100ms);
    EXPECT_TRUE(shown->board()->paintInputs().cursor.has_value());
}

TEST_F(GomokuAiPageFixture, ConfirmMovesPreviewsFirstAndTheStatusLineOffersThePlaceButton)
{
    // The replies go to the top left corner, away from the centre points the keyboard uses.
    list_->assign({at(0, 0), at(0, 1)});
    GomokuAiPage* shown = push(GomokuRule::freestyle, kGomokuBlack, services());
    EXPECT_TRUE(shown->settings()->confirmMoves());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Your move · Move 1"));
    shown->board()->setFocus(Qt::TabFocusReason);
    // The cursor starts on the centre, so the first Return previews (7, 7). The status line calls
    // it H8: column 7 is the eighth letter, and row 7 from the top is the eighth row.
    driver.press(shown->board()->frame(), Qt::Key_Return);
    EXPECT_EQ(shown->controller()->preview(), std::optional<int>(at(7, 7)));
    EXPECT_TRUE(shown->game()->position().moves().empty());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("H8 · Tap again to place"));
    ASSERT_TRUE(shown->statusLine()->placeButton()->isVisible());
    EXPECT_EQ(shown->statusLine()->placeButton()->accessibleName(), QStringLiteral("Place stone"));
    // The button is the second way to confirm: it places the previewed stone just as another tap
    // would, and then disappears.
    driver.click(shown->statusLine()->placeButton());
    EXPECT_EQ(shown->game()->position().moves(), std::vector<int>{at(7, 7)});
    EXPECT_FALSE(shown->statusLine()->placeButton()->isVisible());
    // Waits for the computer's reply, since the next key presses only place a stone on the human's
    // turn.
    driver.settle(600ms);
    shown->settings()->setConfirmMoves(false);
    driver.press(shown->board()->frame(), Qt::Key_Right);
    driver.press(shown->board()->frame(), Qt::Key_Return);
    // Counts the first stone, the reply and the stone just placed; the second reply has not
    // arrived yet, as no time has passed since the key press.
    EXPECT_EQ(shown->game()->position().moves().size(), 3u) << "without confirming a tap places at once";
}

TEST_F(GomokuAiPageFixture, PlaysAWholeGameAgainstTheComputer)
{
    GomokuAiServices s = services();
    // Clears the scripted replies that services() put in, so the page has to find the computer's
    // moves itself.
    s.aiMove = {};
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-renju")));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-1")));
    start();
    GomokuAiPage* shown = page();
    ASSERT_NE(shown, nullptr);
    shown->board()->setFocus(Qt::TabFocusReason);
    LocalGomokuGame* game = shown->game();
    ASSERT_TRUE(shown->settings()->confirmMoves());
    while (resultSheet() == nullptr) {
        ASSERT_TRUE(driver.pumpUntil([&] { return game->humanToMove() || game->end() != GomokuEnd::none; }, 150ms));
        // The game can end while the result sheet is still waiting for its delay, so the loop must
        // stop on the end itself and not ask for another move.
        if (game->end() != GomokuEnd::none) break;
        // The human side is played by the level 1 computer too. Its seed grows with the move
        // count, from 11 on the empty board to 13 after two stones, so each turn has its own fixed
        // seed.
        const std::optional<int> chosen =
            gomokuAiMoveSync(1, game->position().moves(), GomokuRule::renju, 11 + std::int64_t(game->position().moves().size()));
        // A missing or negative answer is no point that the cursor could be moved to.
        ASSERT_TRUE(chosen && *chosen >= 0);
        const int from = shown->board()->cursorPoint();
        const std::size_t before = game->position().moves().size();
        // QPoint takes x first, so the column comes before the row, the reverse of at(row,
        // column).
        driver.moveCursor(shown->board()->frame(), QPoint(gomokuCol(from), gomokuRow(from)), QPoint(gomokuCol(*chosen), gomokuRow(*chosen)));
        // Confirm-moves is on, so the first Return previews and the second places.
        driver.press(shown->board()->frame(), Qt::Key_Return);
        driver.press(shown->board()->frame(), Qt::Key_Return);
        ASSERT_GT(game->position().moves().size(), before) << *chosen;
        // The old length is the index of the human's stone. This holds even if the computer's
        // reply has already been appended behind it.
        EXPECT_EQ(game->position().moves()[before], *chosen);
    }
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    EXPECT_NE(game->end(), GomokuEnd::none);
    const GameAiResults counts = GomokuAiRecord::get(driver.store(), GomokuRule::renju, 1);
    // The finished game must be counted exactly once, whichever side won.
    EXPECT_EQ(counts.wins + counts.losses + counts.draws, 1);
    EXPECT_TRUE(driver.preferences().contains(QStringLiteral("games.gomoku.ai.renju.1")));
}

TEST_F(GomokuAiPageFixture, TheComputerThinksOffTheInterfaceThread)
{
    // Starts at zero, so the worker blocks in acquire() until the test hands out a permit.
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    struct Release {
        std::shared_ptr<std::counting_semaphore<8>> gate;
        // Runs also when an ASSERT leaves the test early. Without it the worker would stay blocked
        // while the fixture is torn down. With the ordinary release() it makes three permits,
        // within the semaphore's limit of 8.
        ~Release() { gate->release(2); }
    } release{gate};
    // The gate is captured by value as a shared pointer, so it stays alive for a worker that
    // finishes after the test body has returned.
    const GomokuAiMoveFunction blocked = [workers = &driver.workers, gate](GomokuRule rule, std::vector<int> moves, int level, std::optional<std::int64_t>) {
        return games::runGameAi(*workers, [gate, rule, moves, level] {
            gate->acquire();
            return gomokuAiMoveSync(level, moves, rule, 1);
        });
    };
    GomokuAiPage* shown = push(GomokuRule::freestyle, kGomokuBlack, services(blocked));
    ASSERT_TRUE(shown->game()->playHuman(at(7, 7)));
    // The worker is held for all of this time. That the settling returns and the dots tick shows
    // that the interface thread is not waiting for it.
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->thinking());
    EXPECT_TRUE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->bar(1)->dots()->isVisible());
    EXPECT_TRUE(shown->bar(1)->dots()->isTicking());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Thinking… · Move 2"));
    // Painting the whole page must also work while the search is pending.
    EXPECT_FALSE(shown->grab().isNull());
    gate->release();
    // The answer has to travel from the worker back to the interface thread, so the test pumps
    // until the second stone is on the board.
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->position().moves().size() == 2; }));
    EXPECT_FALSE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->game()->humanToMove());
}

} // namespace
