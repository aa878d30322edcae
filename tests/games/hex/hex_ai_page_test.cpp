// The hex set-up sheet and the page against the computer: the stored choice, the record line, the swap
// offer and its toasts, the refusals, the result delays, both layouts, the first-play tip, a whole game
// played with the keyboard and the banner, and the computer thinking off the interface thread.
#include "games/hex/hex_ai_page.h"
#include "games/shell/game_side_panel.h"

#include "games/core/ai_worker.h"
#include "games/hex/hex_ai.h"
#include "games/hex/hex_page_controls.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <deque>
#include <semaphore>

using namespace kavo;
using namespace kavo::hex;
using namespace std::chrono_literals;

namespace {

// Opens the hex pages over one driver. Clock, workers, feedback and preferences belong to the
// driver, so pages opened one after another in a test see the same stored choices and records.
class HexAiPageFixture : public ::testing::Test {
protected:
    // The services hold plain pointers into the driver, so a page using them must not outlive it.
    // Without a function of its own a test gets the scripted replies.
    HexAiServices services(HexAiMoveFunction moves = {})
    {
        HexAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        s.aiMove = moves ? std::move(moves) : replies();
        return s;
    }
    // Goes through the set-up sheet. The returned flag turns true when the whole openHexAi task
    // has ended, not when the sheet has appeared.
    std::shared_ptr<bool> open(HexAiServices s)
    {
        auto done = driver.run(openHexAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    void start()
    {
        driver.click(driver.find<QPushButton>(QStringLiteral("hex-ai-setup-start")));
        // The page can be found while it is still sliding in, so the end of the transition is
        // awaited too. A failed assertion leaves only this helper, and the test goes on.
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    // Puts the page up directly at level 2, without the sheet and without storing a choice. It
    // returns a value, so it can only use EXPECT; the ASSERT macros need a void function.
    HexAiPage* push(bool red, HexAiServices s, int size = 9)
    {
        auto* shown = new HexAiPage(size, 2, red, std::move(s));
        (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
            // The navigator and the page come in as parameters, which live in the coroutine frame;
            // captures of this temporary lambda would not survive the first suspension.
            auto pushed = nav->pushPage(p, QStringLiteral("hex-ai"));
            (void)co_await std::move(pushed);
        }(&driver.navigator(), shown));
        EXPECT_TRUE(driver.pumpUntil([this] { return !driver.navigator().isTransitioning(); }));
        driver.settle(100ms);
        return shown;
    }
    HexAiPage* page() const { return driver.find<HexAiPage>(QStringLiteral("hex-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("game-result")); }
    QWidget* confirmSheet() const { return driver.find(QStringLiteral("game-confirm")); }
    // Reads the label without a null check, so the set-up sheet must be open.
    QString recordLine() const { return driver.find<QLabel>(QStringLiteral("hex-ai-record"))->text(); }
    bool selected(const QString& name) const { return driver.find<VeradPaintedButton>(name)->isSelected(); }

    // Replies from the list at once; none once it is empty.
    HexAiMoveFunction replies()
    {
        // The pointer is copied, not the deque: a later list_->assign() in a test also changes the
        // replies of a page that is already open.
        auto list = list_;
        return [list](int, std::vector<int>, int, bool, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
            std::optional<int> reply;
            // With the list used up the reply stays empty. Hints draw from the same list, so a
            // test has to provide an entry for each hint as well as for each computer move.
            if (!list->empty()) {
                reply = list->front();
                list->pop_front();
            }
            co_return reply;
        };
    }
    // Presses the arrows until the board's cursor stands on the cell, whichever way the rhombus lies.
    void cursorTo(HexBoardView* board, int cell)
    {
        const int n = board->inputs().size;
        // Counts rows plus columns between two cells. On a board of 11, cell 60 is row 5, column 5
        // and cell 4 is row 0, column 4, so the distance is 5 + 1 = 6.
        const auto distance = [n](int a, int b) { return std::abs(a / n - b / n) + std::abs(a % n - b % n); };
        // The farthest two cells are 2 * (n - 1) steps apart, so 4 * n rounds are enough and a
        // cursor that does not move cannot hang the test.
        for (int step = 0; step < 4 * n && board->cursorCell() != cell; ++step) {
            for (const int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
                const int before = distance(board->cursorCell(), cell);
                driver.press(board->frame(), key);
                // A key that brings the cursor nearer is kept, and the round starts again from the
                // first key.
                if (distance(board->cursorCell(), cell) < before) break;
                // The opposite key takes back a step that led away. When the distance has not
                // changed, as with a press at the edge that moves nothing, there is nothing to
                // take back.
                const int back = key == Qt::Key_Right ? Qt::Key_Left : key == Qt::Key_Left ? Qt::Key_Right
                                : key == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down;
                if (distance(board->cursorCell(), cell) > before) driver.press(board->frame(), back);
            }
        }
        // Ends only this helper when it fails; the calling test carries on with its own checks.
        ASSERT_EQ(board->cursorCell(), cell);
    }

    std::shared_ptr<std::deque<int>> list_ = std::make_shared<std::deque<int>>();
    test::VsComputerDriver driver;
};

TEST_F(HexAiPageFixture, AFirstOpeningShowsElevenLevelThreeAndRedAndDismissalStoresNothing)
{
    auto done = open(services());
    EXPECT_TRUE(selected(QStringLiteral("side-tile-11")));
    EXPECT_TRUE(selected(QStringLiteral("level-chip-3")));
    EXPECT_TRUE(selected(QStringLiteral("side-tile-red")));
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 0 W · 0 L"));
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("hex-ai-swap-note"))->text(),
              QStringLiteral("Swap rule: After the first stone, the second player may take it over instead of moving."));
    // Leaving with back ends the task just as a finished game would, but without a page and
    // without a write to the preferences.
    driver.overlay()->back();
    driver.settle();
    EXPECT_TRUE(*done);
    EXPECT_TRUE(driver.preferences().keys().isEmpty());
    EXPECT_EQ(driver.navigator().depth(), 1);
}

TEST_F(HexAiPageFixture, StoredChoicesAreKeptOnlyWhenOffered)
{
    struct Case {
        const char* name;
        std::int64_t size;
        std::int64_t level;
        QString side;
        HexAiChoice read;
    };
    // A size that is not offered falls back to 11, while a level is moved to the nearest end of 1
    // to 6: 9 reads as 6 and 0 as 1. The side is passed through unchecked.
    const std::vector<Case> cases{
        {"a size of 15", 15, 4, QStringLiteral("blue"), {11, 4, QStringLiteral("blue")}},
        {"level 9", 13, 9, QStringLiteral("red"), {13, 6, QStringLiteral("red")}},
        {"level 0", 19, 0, QStringLiteral("random"), {19, 1, QStringLiteral("random")}},
        {"an unknown side", 9, 2, QStringLiteral("green"), {9, 2, QStringLiteral("green")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.preferences().setInt(QStringLiteral("games.hex.ai_size"), c.size);
        driver.preferences().setInt(QStringLiteral("games.hex.ai_level"), c.level);
        driver.preferences().setString(QStringLiteral("games.hex.ai_side"), c.side);
        EXPECT_EQ(readHexAiChoice(driver.store()), c.read);
    }
    // A value of another type stops the reading: the level and side keep their defaults.
    driver.preferences().setString(QStringLiteral("games.hex.ai_size"), QStringLiteral("big"));
    // Level 2 and side "green" are still stored from the last row, yet the result equals a default
    // choice, because the size is read first.
    EXPECT_EQ(readHexAiChoice(driver.store()), HexAiChoice{});
    // The unknown side selects no tile and is stored again; the user then plays red.
    driver.preferences().setInt(QStringLiteral("games.hex.ai_size"), 9);
    open(services());
    for (const char* side : {"side-tile-red", "side-tile-random", "side-tile-blue"}) EXPECT_FALSE(selected(QString::fromLatin1(side)));
    start();
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.hex.ai_side")), QStringLiteral("green"));
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.hex.ai_size")), 9);
    EXPECT_TRUE(page()->game()->humanPlaysRed());
    EXPECT_EQ(page()->game()->size(), 9);
}

TEST_F(HexAiPageFixture, TheRecordLineFollowsTheSizeAndLevelNotTheSide)
{
    // One win and two losses go to size 13 at level 4 only, so the line must change exactly when
    // both are selected.
    HexAiRecord::add(driver.store(), 13, 4, QStringLiteral("w"));
    HexAiRecord::add(driver.store(), 13, 4, QStringLiteral("l"));
    HexAiRecord::add(driver.store(), 13, 4, QStringLiteral("l"));
    HexAiServices s = services();
    // The coin decides the random side; false stands for blue, as the last check shows.
    s.coin = [] { return false; };
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-4")));
    // Level 4 is chosen, but the size is still the default 11, which has no games.
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 0 W · 0 L"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-13")));
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 1 W · 2 L"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-random")));
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 1 W · 2 L"));
    start();
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.hex.ai_size")), 13);
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.hex.ai_level")), 4);
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.hex.ai_side")), QStringLiteral("random"));
    EXPECT_FALSE(page()->game()->humanPlaysRed()) << "the coin gave blue";
}

TEST_F(HexAiPageFixture, TheSwapOfferItsHintAndTheToastsOfBothSwaps)
{
    // The computer opens on cell 40, and -1, the swap, is left as the answer to the hint further
    // down.
    list_->assign({40, -1});
    HexAiPage* shown = push(false, services());
    // The computer has not moved yet, so there is no stone to take over.
    EXPECT_EQ(shown->swapBanner(), nullptr);
    driver.settle(500ms);
    ASSERT_TRUE(shown->game()->humanCanSwap());
    ASSERT_NE(shown->swapBanner(), nullptr);
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Swap or place a stone"));
    EXPECT_FALSE(shown->swapBanner()->highlighted());
    // The hint advises the swap: the banner is framed and the status line says so.
    (void)shown->game()->requestHint();
    driver.settle(50ms);
    EXPECT_TRUE(shown->swapBanner()->highlighted());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Suggestion: swap"));

    // The banner's button asks first; a cancel keeps the offer.
    driver.click(shown->swapBanner()->button());
    driver.settle(300ms);
    ASSERT_NE(confirmSheet(), nullptr);
    driver.click(driver.find<QPushButton>(QStringLiteral("game-confirm-cancel")));
    driver.settle(300ms);
    EXPECT_FALSE(shown->game()->position().swapped());
    // After the swap the computer is to move again, so the list needs a new reply before the
    // button is confirmed.
    list_->assign({10});
    driver.click(shown->swapBanner()->button());
    driver.settle(300ms);
    driver.click(driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
    driver.flush();
    ASSERT_TRUE(shown->game()->position().swapped());
    // Checked right after the flush, before more time passes, since toasts close by the clock.
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("Swapped: you now play Red"));
    EXPECT_EQ(shown->toast()->iconColor(), kHexSwapToastColor);
    EXPECT_TRUE(shown->colourLine(0)->swappedShown());
    EXPECT_FALSE(shown->colourLine(1)->swappedShown());
    EXPECT_EQ(shown->colourLine(0)->colour(), kHexRed);
    driver.settle(500ms);
    EXPECT_EQ(shown->swapBanner(), nullptr);

    // A fresh match where the user opens and the computer swaps.
    driver.navigator().pop();
    driver.settle();
    list_->assign({-1});
    HexAiPage* second = push(true, services());
    // Cell 40 is row 4, column 4, the centre of the 9 by 9 board; the scripted -1 then makes the
    // computer take it over.
    ASSERT_TRUE(second->game()->playHuman(40));
    driver.settle(500ms);
    EXPECT_EQ(second->toast()->title(), QStringLiteral("The computer swapped: you now play Blue"));
    EXPECT_TRUE(second->colourLine(1)->swappedShown());
    EXPECT_EQ(second->colourLine(0)->colour(), kHexBlue);
}

TEST_F(HexAiPageFixture, NotYourTurnIsToldOnlyWhileTheComputerThinksAndToastsReplaceEachOther)
{
    list_->assign({40});
    HexAiPage* shown = push(false, services());
    // The board's callback is called directly, so the refusal is tested apart from where a tap
    // would land. The computer's first move is still pending at this point.
    shown->board()->inputs().onRejected(0, HexTapRejection::notYourTurn);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("Not your turn yet"));
    EXPECT_EQ(shown->toast()->iconColor(), BoardToastController::kIconColor);
    driver.clock.advance(1000ms);
    shown->board()->inputs().onRejected(40, HexTapRejection::occupied);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("This cell is taken")) << "the second toast replaces the first";
    // The first toast would have closed 1000 ms after the second one appeared. Still being there
    // at 1999 ms shows that the replacement got a full time of its own.
    driver.clock.advance(1999ms);
    EXPECT_TRUE(shown->toast()->shown()) << "two seconds from its own show";
    driver.clock.advance(1ms);
    EXPECT_FALSE(shown->toast()->shown());
    // Lets the computer finish its opening move, so that the silence below comes from the end of
    // the game and not from the turn.
    driver.settle(500ms);
    shown->game()->resign();
    shown->board()->inputs().onRejected(0, HexTapRejection::notYourTurn);
    EXPECT_FALSE(shown->toast()->shown()) << "after the end a tap says nothing";
}

TEST_F(HexAiPageFixture, TheResultWaitsLongerAfterAConnectionAndUndoWithinTheDelayKeepsItShut)
{
    // The computer fills column 8 from the top, cells 8, 17 and so on to 71, and so never blocks
    // the user's column 0.
    for (int row = 0; row < 8; ++row) list_->push_back(row * 9 + 8);
    HexAiPage* shown = push(true, services());
    shown->settings()->setConfirmMoves(false);
    for (int row = 0; row < 8; ++row) {
        ASSERT_TRUE(shown->game()->playHuman(row * 9));
        driver.settle(500ms);
    }
    // Cell 72 is row 8, column 0. It joins the eight stones at 0, 9 up to 63 into a chain from the
    // top edge to the bottom edge.
    ASSERT_TRUE(shown->game()->playHuman(72));
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("You won · Both edges connected"));
    driver.settle(1000ms);
    EXPECT_EQ(resultSheet(), nullptr);
    shown->game()->undo();
    // 1500 ms have now passed since the first win, more than the delay checked below, so a timer
    // that survived the undo would have opened the sheet.
    driver.settle(500ms);
    EXPECT_EQ(resultSheet(), nullptr) << "undo within the delay keeps the sheet shut";
    ASSERT_TRUE(shown->game()->playHuman(72));
    // The delay starts anew with the second win: still shut after 1080 ms, open after 1120 ms.
    driver.settle(1080ms);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.settle(40ms);
    ASSERT_NE(resultSheet(), nullptr);
    EXPECT_NE(resultSheet()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively), nullptr);
    driver.overlay()->back();
    driver.settle();
    // Undo after the connection reopens the match; a resignation opens the sheet after 350 ms.
    shown->game()->undo();
    shown->game()->resign();
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("You lost · Resignation"));
    // A connection can be undone, as above, but a resignation is final.
    EXPECT_FALSE(shown->game()->canUndo());
    driver.settle(330ms);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.settle(40ms);
    EXPECT_NE(resultSheet(), nullptr);
}

// A game played from the keyboard marks the board's cursor while stones may be placed; once the game is
// over and its result sheet has closed, the focus is back on the board but nothing can be placed: no cursor.
TEST_F(HexAiPageFixture, TheFinishedBoardShowsNoKeyboardCursorAfterItsResultSheetCloses)
{
    // The same column game as in the result test: the computer stays in column 8 while the user
    // connects column 0.
    for (int row = 0; row < 8; ++row) list_->push_back(row * 9 + 8);
    HexAiPage* shown = push(true, services());
    shown->settings()->setConfirmMoves(false);
    shown->board()->setFocus(Qt::TabFocusReason);
    // The moves below go straight to the game, so this one key press is what makes the board show
    // a keyboard cursor.
    driver.press(shown->board()->frame(), Qt::Key_Left);
    for (int row = 0; row < 8; ++row) {
        ASSERT_TRUE(shown->game()->playHuman(row * 9));
        driver.settle(500ms);
    }
    EXPECT_TRUE(shown->board()->paint().cursor.has_value()) << "the keyboard's cursor while the game runs";
    ASSERT_TRUE(shown->game()->playHuman(72));
    // Long enough for the longer delay after a connection, which is a little over a second.
    driver.settle(1500ms);
    ASSERT_NE(resultSheet(), nullptr);
    driver.overlay()->back();
    driver.settle(500ms);
    EXPECT_EQ(resultSheet(), nullptr);
    // The focus is checked as well, so that the missing cursor is due to the finished game and not
    // to a board without focus.
    EXPECT_TRUE(shown->board()->frame()->hasFocus());
    EXPECT_FALSE(shown->board()->paint().cursor.has_value());
    // Undo opens the game again, and the cursor with it.
    shown->game()->undo();
    driver.settle(100ms);
    EXPECT_TRUE(shown->board()->paint().cursor.has_value());
}

TEST_F(HexAiPageFixture, WideFromAThousandByEightHundredWithAScrollingSidePanelAndAColumnAtNineHundred)
{
    HexAiPage* shown = push(true, services());
    // The layout is resized directly and laid out at once, so the result does not depend on the
    // size of the test window.
    shown->pageLayout()->resize(1000, 800);
    shown->pageLayout()->relayout();
    EXPECT_TRUE(shown->pageLayout()->isWide());
    ASSERT_NE(shown->pageLayout()->sidePanel(), nullptr);
    EXPECT_FALSE(shown->pageLayout()->sidePanel()->scrolls());
    // A short wide window: the side panel scrolls instead of laying the status line over the bars.
    shown->pageLayout()->resize(1000, 360);
    shown->pageLayout()->relayout();
    EXPECT_TRUE(shown->pageLayout()->isWide());
    EXPECT_TRUE(shown->pageLayout()->sidePanel()->scrolls());
    // Both must be inside the panel to scroll with it; left outside, they would still need the
    // height that is lacking.
    EXPECT_TRUE(shown->pageLayout()->sidePanel()->isAncestorOf(shown->actions()));
    EXPECT_TRUE(shown->pageLayout()->sidePanel()->isAncestorOf(shown->statusLine()));
    shown->pageLayout()->resize(900, 800);
    shown->pageLayout()->relayout();
    EXPECT_FALSE(shown->pageLayout()->isWide());
    // The panel is gone in the column layout, not just hidden, so code using sidePanel() must
    // expect null after a resize.
    EXPECT_EQ(shown->pageLayout()->sidePanel(), nullptr);
}

TEST_F(HexAiPageFixture, TheTipShowsOnlyAfterTheSettingsLoadedAndGotItHidesItForGood)
{
    HexAiPage* shown = push(true, services());
    ASSERT_NE(shown->tip(), nullptr);
    EXPECT_TRUE(shown->settings()->loaded());
    EXPECT_TRUE(shown->tip()->isTipVisible());
    driver.click(driver.find<QPushButton>(QStringLiteral("game-coach-tip-got-it")));
    EXPECT_TRUE(shown->settings()->tipSeen());
    // The value is written at the moment of the click; the second page below reads it from the
    // same store.
    EXPECT_EQ(driver.preferences().getBool(QStringLiteral("games.hex.tip_seen")), std::optional<bool>(true));
    driver.navigator().pop();
    driver.settle();
    HexAiPage* again = push(true, services());
    // Once the tip has been seen, a new page does not create it at all, so tip() can be null.
    EXPECT_EQ(again->tip(), nullptr);
}

TEST_F(HexAiPageFixture, PlaysAWholeGameAgainstTheComputer)
{
    HexAiServices s = services();
    // An empty function makes the page use its own computer in place of the scripted replies.
    s.aiMove = {};
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-1")));
    // With blue the computer opens, so the user's first turn is the one that may bring a swap.
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-blue")));
    start();
    HexAiPage* shown = page();
    ASSERT_NE(shown, nullptr);
    LocalHexGame* game = shown->game();
    ASSERT_EQ(game->size(), 11);
    ASSERT_TRUE(shown->settings()->confirmMoves());
    shown->board()->setFocus(Qt::TabFocusReason);
    while (resultSheet() == nullptr) {
        // The end has to be part of the condition: after the computer's winning move the user is
        // never to move again.
        ASSERT_TRUE(driver.pumpUntil([&] { return game->humanToMove() || game->end() != HexEnd::none; }, 150ms));
        if (game->end() != HexEnd::none) break;
        // The user's moves come from the same chooser at level 1. The seed grows with the number
        // of moves, 8 after one move and 10 after three, so each turn has a fixed seed of its own.
        const std::optional<HexAiReply> chosen = hexAiChoose(game->position(), 1, 7 + std::int64_t(game->position().moves().size()));
        ASSERT_TRUE(chosen);
        const std::size_t before = game->position().moves().size();
        // A swap is not a cell the cursor can reach, so it goes through the banner and its
        // confirmation.
        if (chosen->cell == kHexSwap) {
            ASSERT_NE(shown->swapBanner(), nullptr);
            driver.click(shown->swapBanner()->button());
            ASSERT_TRUE(driver.pumpUntil([this] { return confirmSheet() != nullptr; }));
            driver.click(driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
        } else {
            // The banner and its sheet may have taken the focus, so the board gets it back before
            // the arrows are pressed.
            shown->board()->setFocus(Qt::TabFocusReason);
            cursorTo(shown->board(), chosen->cell);
            // Moves need confirming in this game: the first Return proposes the cell and the
            // second places the stone.
            driver.press(shown->board()->frame(), Qt::Key_Return);
            driver.press(shown->board()->frame(), Qt::Key_Return);
        }
        // More than before, not exactly one more, because the computer may already have answered
        // when the count is read.
        ASSERT_TRUE(driver.pumpUntil([&] { return game->position().moves().size() > before; }));
        // The user's move sits at the old length of the list, whether it was a stone or a swap.
        EXPECT_EQ(game->position().moves()[before], chosen->cell);
    }
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    EXPECT_EQ(game->end(), HexEnd::connection) << "hex has no draws";
    const GameAiResults counts = HexAiRecord::get(driver.store(), 11, 1);
    // Either side may win, so only the sum is fixed: the game was recorded once, under size 11 and
    // level 1.
    EXPECT_EQ(counts.wins + counts.losses, 1);
}

TEST_F(HexAiPageFixture, TheComputerThinksOffTheInterfaceThread)
{
    // Starts at zero, so the worker stops at acquire() until the test lets it go.
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    struct Release {
        std::shared_ptr<std::counting_semaphore<8>> gate;
        // Runs on every way out of the test, also after a failed assertion; a worker left waiting
        // at the gate could otherwise block the teardown. With the release further down that makes
        // three at most, within the limit of eight.
        ~Release() { gate->release(2); }
    } release{gate};
    const HexAiMoveFunction blocked = [workers = &driver.workers, gate](int size, std::vector<int> moves, int level, bool, std::optional<std::int64_t>) {
        // The job takes copies of its inputs and a share of the gate, since it runs on another
        // thread and may outlast this call.
        return games::runGameAi(*workers, [gate, size, moves, level]() -> std::optional<int> {
            gate->acquire();
            const std::optional<HexAiReply> reply = hexAiChoose(HexPosition::fromMoves(size, moves), level, 1);
            return reply ? std::optional<int>(reply->cell == kHexSwap ? 0 : reply->cell) : std::nullopt;
        });
    };
    HexAiPage* shown = push(true, services(blocked));
    ASSERT_TRUE(shown->game()->playHuman(0));
    // The event loop runs for 600 ms while the worker is stuck. If the choice were made on the
    // interface thread, the test would hang here.
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->thinking());
    EXPECT_TRUE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->bar(1)->dots()->isVisible());
    EXPECT_TRUE(shown->bar(1)->dots()->isTicking());
    // The user has just placed the first stone, so the computer's reply could be a swap and the
    // text says so.
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Your opponent may swap…"));
    // The page can still be painted while the computer is thinking.
    EXPECT_FALSE(shown->grab().isNull());
    gate->release();
    // Two moves are the user's stone and the computer's answer, which has come back from the
    // worker through the event loop.
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->position().moves().size() == 2; }));
    EXPECT_FALSE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->game()->humanToMove());
}

} // namespace
