// The connect four set-up sheet and the page against the computer: the stored choice, the refusal toasts
// and their timings, confirm-moves with the Drop button, the top bar's rules and settings sheets, the result
// delays, a whole game played with the keyboard, and the computer thinking off the interface thread.
#include "games/connect4/connect4_ai_page.h"

#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_board_painter.h"
#include "games/core/ai_worker.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/rules_sheet_frame.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <deque>
#include <semaphore>

using namespace kavo;
using namespace kavo::connect4;
using namespace std::chrono_literals;

namespace {

// Runs the set-up sheet and the game page on a driver that supplies the clock, the stored
// settings, the workers and the input. Tests either go through the sheet with `open` and `start`
// or put a page up directly with `push`. The computer's moves normally come from a queue the test
// fills, which makes a game predictable; two tests bring in the real search instead. Since the
// driver's clock moves just when told to, falls, toasts and result delays can be checked shortly
// before and after they are due.
class Connect4AiPageFixture : public ::testing::Test {
protected:
    Connect4AiServices services(Connect4AiMoveFunction moves = {})
    {
        Connect4AiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        // An empty function selects the queued replies here. A test that wants the page's own
        // computer has to clear `aiMove` in the returned services.
        s.aiMove = moves ? std::move(moves) : replies();
        return s;
    }
    std::shared_ptr<bool> open(Connect4AiServices s)
    {
        // The flag turns true when the whole set-up task has ended, which is later than the
        // sheet's appearance.
        auto done = driver.run(openConnect4Ai(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    void start()
    {
        driver.click(driver.find<QPushButton>(QStringLiteral("connect4-ai-setup-start")));
        // The page exists before its transition is over, and input belongs after both. A failed
        // ASSERT here leaves this helper but not the calling test.
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    Connect4AiPage* push(int disc, Connect4AiServices s)
    {
        // Level 2 is fixed, so results from pushed pages are recorded under that level.
        auto* shown = new Connect4AiPage(2, disc, std::move(s));
        (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
            auto pushed = nav->pushPage(p, QStringLiteral("connect4-ai"));
            (void)co_await std::move(pushed);
        }(&driver.navigator(), shown));
        EXPECT_TRUE(driver.pumpUntil([this] { return !driver.navigator().isTransitioning(); }));
        driver.settle(100ms);
        return shown;
    }
    Connect4AiPage* page() const { return driver.find<Connect4AiPage>(QStringLiteral("connect4-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("game-result")); }
    QString recordLine() const { return driver.find<QLabel>(QStringLiteral("connect4-ai-record"))->text(); }

    Connect4AiMoveFunction replies()
    {
        // The shared list is captured, not its contents, so replies queued after the page is up
        // are still used.
        auto list = list_;
        return [list](int, std::vector<int>, int, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
            std::optional<int> reply;
            // An empty queue answers with no move. The body never suspends, so the captured list
            // is not touched once the call has returned.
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

TEST_F(Connect4AiPageFixture, AFirstOpeningShowsLevelThreeAndRedAndDismissalStoresNothing)
{
    auto done = open(services());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-3"))->isSelected());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-red"))->isSelected());
    EXPECT_EQ(driver.find<GameChoiceChip>(QStringLiteral("level-chip-7")), nullptr) << "six levels";
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 0 W · 0 L · 0 D"));
    driver.overlay()->back();
    driver.settle();
    EXPECT_TRUE(*done);
    // The choice is stored on start, so leaving the sheet must not leave a single key behind.
    EXPECT_TRUE(driver.preferences().keys().isEmpty());
    EXPECT_EQ(driver.navigator().depth(), 1);
}

TEST_F(Connect4AiPageFixture, AStoredNineOpensOnSixAndYellowLetsTheComputerOpen)
{
    // 9 is above the top level of this game and is read as 6. The record is added under 6 to show
    // that the sheet looks there too.
    driver.preferences().setInt(QStringLiteral("games.connect4.ai_level"), 9);
    EXPECT_EQ(readGameAiChoice(driver.store(), connect4AiDescription()).level, 6);
    Connect4AiRecord::add(driver.store(), 6, QStringLiteral("w"));
    // Queued before the sheet opens, because with yellow the computer moves as soon as the page is
    // up.
    list_->push_back(3);
    open(services());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-6"))->isSelected());
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 1 W · 0 L · 0 D"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-yellow")));
    start();
    // Starting writes the corrected level back over the 9.
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.connect4.ai_level")), 6);
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.connect4.ai_side")), QStringLiteral("yellow"));
    // The first disc appears without a human move.
    ASSERT_TRUE(driver.pumpUntil([this] { return page()->game()->position().count() == 1; }));
    EXPECT_EQ(page()->game()->human(), kConnect4Yellow);
}

TEST_F(Connect4AiPageFixture, RefusedDropsExplainThemselvesInTheToast)
{
    auto* shown = push(kConnect4Red, services());
    // Three rounds with both sides in column 0 make six discs and fill it. The colours alternate,
    // so no four come together.
    for (int i = 0; i < 3; ++i) {
        list_->push_back(0);
        ASSERT_TRUE(shown->game()->playHuman(0));
        ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->humanToMove(); }));
    }
    // Lets the last disc land before the keys are used.
    driver.settle(500ms);
    shown->board()->setFocus();
    // Column 0 is full: the toast holds three seconds.
    driver.press(shown->board(), Qt::Key_Left);
    // With the press above that makes four: the first may just bring up the aim at the middle
    // column, 3, and three steps lead from there to 0.
    for (int i = 0; i < 3; ++i) driver.press(shown->board(), Qt::Key_Left);
    driver.press(shown->board(), Qt::Key_Return);
    ASSERT_TRUE(shown->toast()->shown());
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("That column is full"));
    EXPECT_EQ(shown->toast()->body(), QStringLiteral("Pick a column with room at the top."));
    // 2.9 seconds, then 0.2 more: the two checks lie on either side of the three seconds.
    driver.settle(2900ms);
    EXPECT_TRUE(shown->toast()->shown());
    driver.settle(200ms);
    EXPECT_FALSE(shown->toast()->shown());
    // While the computer thinks a drop says it is not the user's turn; after the end nothing.
    list_->clear();
    // Played on the game itself, so that the key press below is the drop to be refused.
    ASSERT_TRUE(shown->game()->playHuman(3));
    ASSERT_TRUE(shown->game()->thinking());
    driver.press(shown->board(), Qt::Key_Return);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("It’s not your turn"));
}

TEST_F(Connect4AiPageFixture, ConfirmMovesAimsFirstAndTheStatusLineOffersDrop)
{
    auto* shown = push(kConnect4Red, services());
    // Immediate mode: a press's preview leaves the status as it is.
    shown->controller()->setPreview(3);
    driver.flush();
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Your move · Move 1"));
    // The old preview goes before the mode changes, otherwise the aim would not be a fresh one.
    shown->controller()->clear();
    shown->settings()->setConfirmMoves(true);
    // The status line is read after a flush so that pending updates have reached it.
    driver.flush();
    shown->controller()->setPreview(3);
    driver.flush();
    // Columns count from 0 in the code and from 1 on screen, so 3 reads as column 4.
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Column 4 · tap again to drop"));
    ASSERT_NE(shown->statusLine()->placeButton(), nullptr);
    EXPECT_EQ(shown->statusLine()->placeButton()->accessibleName(), QStringLiteral("Drop"));
    // The computer has a reply ready, but the count below is taken before its disc is added.
    list_->push_back(2);
    driver.click(shown->statusLine()->placeButton());
    EXPECT_EQ(shown->game()->position().count(), 1);
    // Cells are numbered by row from the top, seven to a row: the bottom row is 5, and 5 * 7 + 3 =
    // 38.
    EXPECT_EQ(shown->game()->position().lastMove(), 38);
}

TEST_F(Connect4AiPageFixture, TheTopBarOpensTheRulesSheetAndTheBoardSwitches)
{
    auto* shown = push(kConnect4Red, services());
    driver.click(shown->findChild<QAbstractButton*>(QStringLiteral("game-settings")));
    driver.settle(300ms);
    EXPECT_NE(driver.find(QStringLiteral("connect4-confirm-switch")), nullptr);
    EXPECT_NE(driver.find(QStringLiteral("game-sound-switch")), nullptr);
    // The first sheet is closed before the next button is used, so the rules are not opened on top
    // of it.
    driver.overlay()->back();
    driver.settle(300ms);
    driver.click(shown->findChild<QAbstractButton*>(QStringLiteral("game-rules")));
    driver.settle(300ms);
    EXPECT_NE(driver.find<RulesSheetFrame>(QStringLiteral("rules-sheet")), nullptr);
}

TEST_F(Connect4AiPageFixture, TheResultWaitsForTheLastDiscAndComesSoonerAfterAResignation)
{
    auto* shown = push(kConnect4Red, services());
    // The computer stacks three discs in column 6, away from column 0, so the user's fourth disc
    // there wins.
    for (int i = 0; i < 3; ++i) list_->push_back(6);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shown->game()->playHuman(0));
        ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->humanToMove(); }));
    }
    // The earlier falls are finished first, which leaves the winning disc's fall as the one being
    // timed.
    driver.settle(1s);
    ASSERT_TRUE(shown->game()->playHuman(0));
    ASSERT_EQ(shown->game()->end(), Connect4End::four);
    // The winning disc lands in row 2: its fall + 120 + 700 ms.
    EXPECT_EQ(shown->resultDelay(), std::chrono::milliseconds(connect4FallMs(3) + 120 + 700));
    // 50 ms short of the delay: the disc is down and the line drawn, but the sheet is not up yet.
    driver.settle(std::chrono::milliseconds(connect4FallMs(3) + 120 + 650));
    EXPECT_EQ(resultSheet(), nullptr);
    EXPECT_EQ(shown->board()->lineValue(), 1) << "the line drew itself on the page's clock once the disc landed";
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 16ms, 5000));
    // The first result has to be closed, or the search for a sheet after the resignation would
    // find the old one.
    driver.overlay()->back();
    driver.settle();
    shown->rematch();
    driver.settle();
    shown->game()->resign();
    // No disc is falling after a resignation, so the delay is a plain 300 ms and the check at 250
    // comes just before it.
    EXPECT_EQ(shown->resultDelay(), 300ms);
    driver.settle(250ms);
    EXPECT_EQ(resultSheet(), nullptr);
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 16ms, 5000));
    // Both games were played on the pushed page, which is level 2: the four counts as a win, the
    // resignation as a loss.
    const GameAiResults counts = Connect4AiRecord::get(driver.store(), 2);
    EXPECT_EQ(counts.wins, 1);
    EXPECT_EQ(counts.losses, 1);
}

TEST_F(Connect4AiPageFixture, PlaysAWholeGameAgainstTheComputer)
{
    Connect4AiServices s = services();
    // Cleared after `services`, which would have turned an empty function into queued replies; the
    // page then uses its own computer.
    s.aiMove = {};
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-1")));
    start();
    Connect4AiPage* shown = page();
    ASSERT_NE(shown, nullptr);
    shown->board()->setFocus(Qt::TabFocusReason);
    LocalConnect4Game* game = shown->game();
    while (resultSheet() == nullptr) {
        // Waits through the computer's turn and also stops at the end of the game, since the user
        // does not get another turn then.
        ASSERT_TRUE(driver.pumpUntil([&] { return game->humanToMove() || game->end() != Connect4End::none; }, 150ms));
        if (game->end() != Connect4End::none) break;
        ASSERT_LE(game->position().count(), 42);
        // The user's side is played by the same search at level 1. The seed grows with the number
        // of discs, so the choice is repeatable for a given position.
        const std::optional<int> chosen = connect4AiMoveSync(1, game->position().moves(), 6, 7 + std::int64_t(game->position().count()));
        ASSERT_TRUE(chosen && game->position().canDrop(*chosen));
        const std::size_t before = game->position().moves().size();
        // The keys: aim from wherever the aim stands, then drop.
        driver.press(shown->board(), Qt::Key_Right);
        // The first key may show the aim or move it, so the real column is read back; 3 is the
        // middle, used when there is no preview.
        int at = shown->controller()->preview().value_or(3);
        while (at < *chosen) {
            driver.press(shown->board(), Qt::Key_Right);
            ++at;
        }
        while (at > *chosen) {
            driver.press(shown->board(), Qt::Key_Left);
            --at;
        }
        driver.press(shown->board(), Qt::Key_Return);
        // More than `before`, not exactly one more, because the computer may already have
        // answered. The user's move is still the one at index `before`.
        ASSERT_GT(game->position().moves().size(), before) << *chosen;
        // Moves are stored as cells, so the remainder by seven is the column: cell 38 is column 3.
        EXPECT_EQ(game->position().moves()[before] % 7, *chosen);
    }
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    EXPECT_NE(game->end(), Connect4End::none);
    EXPECT_LE(game->position().count(), 42);
    const GameAiResults counts = Connect4AiRecord::get(driver.store(), 1);
    // Who wins is left open, but the game must be counted once.
    EXPECT_EQ(counts.wins + counts.losses + counts.draws, 1);
}

TEST_F(Connect4AiPageFixture, TheComputerThinksOffTheInterfaceThread)
{
    // Starts at zero, so the worker stops at `acquire` until the test lets it go. It is shared
    // because the worker may still hold it when the test body has ended.
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    struct Release {
        std::shared_ptr<std::counting_semaphore<8>> gate;
        // Runs on an early return from a failed ASSERT too. Without it the worker would wait
        // forever and hold up the teardown. With the release in the test body that makes three
        // permits, within the limit of eight.
        ~Release() { gate->release(2); }
    } release{gate};
    const Connect4AiMoveFunction blocked = [workers = &driver.workers, gate](int level, std::vector<int> moves, int rows, std::optional<std::int64_t>) {
        // The inner function copies what it needs, since it runs on the worker after the outer
        // call has returned.
        return games::runGameAi(*workers, [gate, level, moves, rows] {
            gate->acquire();
            return connect4AiMoveSync(level, moves, rows, 1);
        });
    };
    Connect4AiPage* shown = push(kConnect4Red, services(blocked));
    ASSERT_TRUE(shown->game()->playHuman(3));
    // The clock moves and events are handled while the worker is blocked, which would hang here if
    // the search ran on this thread.
    driver.settle(900ms);
    ASSERT_TRUE(shown->game()->thinking());
    EXPECT_TRUE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->bar(1)->dots()->isVisible());
    EXPECT_TRUE(shown->bar(1)->dots()->isTicking());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Thinking… · Move 2"));
    // The page can still be painted during the wait.
    EXPECT_FALSE(shown->grab().isNull());
    gate->release();
    // The answer travels back from another thread, so the test pumps until the disc is there.
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->position().count() == 2; }));
    EXPECT_FALSE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->game()->humanToMove());
}

} // namespace
