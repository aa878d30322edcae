// The Chinese checkers set-up sheet and page against the computer: the stored choice, the record line,
// the first mover from match to match, names, status and actions by state, refused taps, the finishing
// toast and the result sheet's delays, a whole game played with the keyboard, and the computer thinking
// off the interface thread.
#include "games/chinese_checkers/chinese_checkers_ai_page.h"

#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/chinese_checkers/chinese_checkers_ai_async.h"
#include "games/core/ai_worker.h"
#include "games/chinese_checkers/chinese_checkers_registration.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_services.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <deque>
#include <semaphore>

using namespace kavo;
using namespace kavo::chinese_checkers;
using namespace std::chrono_literals;

namespace {

// Camp 3 without its hole 225: seat 0 finishes by stepping from 208 into it.
const std::vector<int> kCampThreeButOne{226, 227, 228, 242, 243, 244, 259, 260, 276};

// Runs the set-up sheet and the page on the driver's clock, store and workers, so delays pass when
// a test advances the clock. A test enters in one of two ways: open() shows the sheet and start()
// presses its button, which also stores the choice, or push() puts a page straight onto the
// navigator with given players and level. The computer's moves come from the function in the
// services, by default a stub. Widgets are found by object name, so renaming one in the page
// breaks these tests.
class CcAiPageFixture : public ::testing::Test {
protected:
    // The services point into the driver, so they must not be used after it is gone. An empty `ai`
    // is replaced by the stub; a test that wants no stub has to clear the field afterwards.
    CcAiServices services(CcAiMoveFunction ai = {})
    {
        CcAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        s.ai = ai ? std::move(ai) : firstMoves();
        return s;
    }
    // The returned flag becomes true once the task of openCcAi has ended, which is how a test sees
    // that the sheet was dismissed.
    std::shared_ptr<bool> open(CcAiServices s)
    {
        auto done = driver.run(openCcAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    void start()
    {
        driver.click(driver.find<QPushButton>(QStringLiteral("cc-ai-start")));
        // A fatal failure here leaves this helper only and the test goes on, so callers check
        // page() themselves where they depend on it. Waiting for the transition as well keeps
        // later input from reaching a page that is still sliding in.
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    CcAiPage* push(int players, CcAiServices s, int level = 2)
    {
        auto* shown = new CcAiPage(players, level, std::move(s));
        (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
            // The navigator and the page come in as parameters because those are copied into the
            // coroutine's frame. Captures would belong to the temporary lambda, which is gone when
            // the coroutine resumes.
            auto pushed = nav->pushPage(p, QStringLiteral("cc-ai"));
            (void)co_await std::move(pushed);
        }(&driver.navigator(), shown));
        // Not an ASSERT, since those return without a value and this method has to return the
        // page.
        EXPECT_TRUE(driver.pumpUntil([this] { return !driver.navigator().isTransitioning(); }));
        driver.settle(50ms);
        return shown;
    }
    // Null until a page with that name is in the window, which is what start() waits on.
    CcAiPage* page() const { return driver.find<CcAiPage>(QStringLiteral("cc-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("cc-result")); }
    GameActionButton* action(const char* key) const { return driver.find<GameActionButton>(QString::fromLatin1(key)); }
    QString recordLine() const { return driver.find<QLabel>(QStringLiteral("cc-ai-record"))->text(); }
    // No answer: the seat's first legal move is played.
    static CcAiMoveFunction firstMoves()
    {
        return [](CcGame, int, int) -> QCoro::Task<std::optional<CcMove>> { co_return std::nullopt; };
    }
    // The legal moves are a map from a marble's hole to the targets it can reach, and this takes
    // the first of each. There has to be a legal move, because begin() of an empty map must not be
    // dereferenced; the tests call it when the player is to move.
    static std::pair<int, int> firstMove(const LocalCcGame& game)
    {
        const CcLegal& legal = game.legal();
        return {legal.begin()->first, legal.begin()->second.begin()->first};
    }

    test::VsComputerDriver driver;
};

TEST_F(CcAiPageFixture, AFirstOpeningShowsTwoPlayersAndLevelTwoAndDismissalStoresNothing)
{
    auto done = open(services());
    EXPECT_TRUE(driver.find<CcPlayersTile>(QStringLiteral("cc-players-2"))->isSelected());
    EXPECT_TRUE(driver.find<CcLevelRow>(QStringLiteral("cc-level-2"))->isSelected());
    EXPECT_FALSE(driver.find<CcLevelRow>(QStringLiteral("cc-level-1"))->isSelected());
    EXPECT_EQ(recordLine(), QStringLiteral("Record: No games yet"));
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("cc-ai-versus"))->text(), QStringLiteral("You vs the computer"));
    driver.overlay()->back();
    driver.settle();
    EXPECT_TRUE(*done);
    // Nothing is written while the sheet is open: the choice is stored on Start, so leaving with
    // Back keeps the store empty.
    EXPECT_TRUE(driver.preferences().keys().isEmpty());
    // Still the home page alone, so no game page was pushed.
    EXPECT_EQ(driver.navigator().depth(), 1);
}

// On a phone the tiles' layout names ("Every other point") and the level lines ("Makes mistakes, good for
// learning") are read whole, wrapped onto a second line rather than cut.
TEST_F(CcAiPageFixture, ThePhoneSheetShowsEveryLayoutNameAndLevelLineWhole)
{
    auto done = open(services());
    // Five players is not offered, here or in the stored choice.
    for (const int players : {2, 3, 4, 6}) {
        auto* tile = driver.find<CcPlayersTile>(QStringLiteral("cc-players-%1").arg(players));
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->showsTextsWhole()) << players << " players: " << tile->accessibleName().toStdString();
    }
    for (int level = 1; level <= 4; ++level) {
        auto* row = driver.find<CcLevelRow>(QStringLiteral("cc-level-%1").arg(level));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->showsTextsWhole()) << row->accessibleName().toStdString();
    }
}

TEST_F(CcAiPageFixture, StoredChoicesOutOfRangeReadAsTwoPlayersAndAClampedLevel)
{
    // An empty optional means that the key is left out of the store, which is not the same as
    // storing 0.
    struct Case {
        std::optional<int> players;
        std::optional<int> level;
        CcAiSetupChoice expected;
    };
    // The two values are treated differently. A player count that is not offered falls back to 2,
    // while a level is clamped to 1 to 4: {5, 9} reads as {2, 4}, and {4, -7} as {4, 1}.
    const std::vector<Case> cases{{std::nullopt, std::nullopt, {2, 2}}, {5, 9, {2, 4}}, {6, 0, {6, 1}}, {3, 3, {3, 3}}, {4, -7, {4, 1}}};
    for (const Case& c : cases) {
        // Without this, the keys of the previous case would still be there for a case that leaves
        // them out.
        driver.preferences().clear();
        if (c.players) driver.preferences().setInt(QStringLiteral("games.cc.ai_players"), *c.players);
        if (c.level) driver.preferences().setInt(QStringLiteral("games.cc.ai_level"), *c.level);
        EXPECT_EQ(readCcAiChoice(driver.store()), c.expected) << c.players.value_or(0) << " " << c.level.value_or(0);
    }
    // A store that cannot be opened gives the defaults when read, and storing into it must swallow
    // the error: an exception leaving storeCcAiChoice would fail the test.
    const GameAiRecord::StoreOpener failing = []() -> Preferences& { throw std::runtime_error("no store"); };
    EXPECT_EQ(readCcAiChoice(failing), (CcAiSetupChoice{2, 2}));
    storeCcAiChoice(failing, CcAiSetupChoice{6, 4});

    // The same out-of-range values once more through the sheet, which has to select what the
    // reader returns.
    driver.preferences().setInt(QStringLiteral("games.cc.ai_players"), 5);
    driver.preferences().setInt(QStringLiteral("games.cc.ai_level"), 9);
    open(services());
    EXPECT_TRUE(driver.find<CcPlayersTile>(QStringLiteral("cc-players-2"))->isSelected());
    EXPECT_TRUE(driver.find<CcLevelRow>(QStringLiteral("cc-level-4"))->isSelected());
}

TEST_F(CcAiPageFixture, TheRecordLineFollowsThePickAndStartStoresBothChoicesBeforeThePageOpens)
{
    // The last argument is the place reached: of the places 1 and 3 only the first counts as a
    // win, hence "2 games · 1 win" below.
    CcAiRecord::add(driver.store(), 6, 4, 1);
    CcAiRecord::add(driver.store(), 6, 4, 3);
    open(services());
    driver.click(driver.find<QAbstractButton>(QStringLiteral("cc-players-6")));
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("cc-ai-versus"))->text(), QStringLiteral("You vs 5 computers"));
    // Records are kept for a player count and a level together. With six players but still level 2
    // there is none yet; it appears once level 4 is picked as well.
    EXPECT_EQ(recordLine(), QStringLiteral("Record: No games yet"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("cc-level-4")));
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 2 games · 1 win"));
    start();
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.cc.ai_players")), 6);
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.cc.ai_level")), 4);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->players(), 6);
    EXPECT_EQ(page()->level(), 4);
}

TEST_F(CcAiPageFixture, TheTilesAndLevelRowsAreReachedWithTabAndChosenWithEnter)
{
    open(services());
    auto* six = driver.find<CcPlayersTile>(QStringLiteral("cc-players-6"));
    EXPECT_EQ(six->accessibleName(), QStringLiteral("6 players, Every point full"));
    EXPECT_EQ(driver.find<CcLevelRow>(QStringLiteral("cc-level-3"))->accessibleName(),
              QStringLiteral("Club, Steals ladders, blocks you"));
    // Focus starts on the neighbour, so a single Tab shows that the four-player tile is followed
    // directly by the six-player one.
    driver.find<CcPlayersTile>(QStringLiteral("cc-players-4"))->setFocus(Qt::TabFocusReason);
    driver.press(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), six);
    driver.press(six, Qt::Key_Return);
    EXPECT_TRUE(six->isSelected());
    auto* club = driver.find<CcLevelRow>(QStringLiteral("cc-level-3"));
    driver.find<CcLevelRow>(QStringLiteral("cc-level-2"))->setFocus(Qt::TabFocusReason);
    driver.press(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), club);
    // Return and Enter are two different keys in Qt, the second being the one on the keypad; the
    // tile is tried with one and the row with the other.
    driver.press(club, Qt::Key_Enter);
    EXPECT_TRUE(club->isSelected());
    // Choosing a row has to release the one selected before it.
    EXPECT_FALSE(driver.find<CcLevelRow>(QStringLiteral("cc-level-2"))->isSelected());
    start();
    EXPECT_EQ(page()->players(), 6);
    EXPECT_EQ(page()->level(), 3);
}

TEST_F(CcAiPageFixture, TheFirstMoverTurnsFromMatchToMatchAndComesBackToThePlayer)
{
    CcAiPage* two = push(2, services());
    EXPECT_EQ(two->game()->game().first(), 0);
    two->restart();
    EXPECT_EQ(two->game()->game().first(), 1);
    // The first page is taken off before the next is pushed, so lookups by name cannot meet both.
    driver.navigator().pop();
    driver.settle();
    CcAiPage* six = push(6, services());
    std::vector<int> firsts;
    // Seven matches for six seats, so the last one shows the turn coming back to seat 0. The seat
    // is read before restart(), so the first entry belongs to the match the page opened with.
    for (int match = 0; match < 7; ++match) {
        firsts.push_back(six->game()->game().first());
        six->restart();
    }
    EXPECT_EQ(firsts, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
}

TEST_F(CcAiPageFixture, NamesSubtitleAndStatusTellTheSeatsApart)
{
    CcAiPage* two = push(2, services(), 3);
    EXPECT_EQ(two->name(0), QStringLiteral("You"));
    EXPECT_EQ(two->name(1), QStringLiteral("Computer"));
    EXPECT_EQ(two->statusText(), QStringLiteral("Your move · Move 1"));
    EXPECT_EQ(two->seat(0).colorName, QStringLiteral("Red"));
    // The colour is named for the player's own seat and left out for the computer's.
    EXPECT_FALSE(two->seat(1).colorName.has_value());
    ASSERT_NE(two->strip(), nullptr);
    EXPECT_NE(two->strip()->bar(), nullptr) << "one other seat gets a whole bar";
    driver.navigator().pop();
    driver.settle();
    CcAiPage* six = push(6, services(), 4);
    // With several computers the number is the seat's own, starting at 1 because the player has
    // seat 0; a single computer goes without a number.
    for (int seat = 1; seat < 6; ++seat) EXPECT_EQ(six->name(seat), QStringLiteral("Computer %1").arg(seat));
    ASSERT_NE(six->strip(), nullptr);
    EXPECT_EQ(six->strip()->chips().size(), 5u);
    EXPECT_TRUE(six->strip()->chips().front()->compact());
    const auto [from, to] = firstMove(*six->game());
    // The player's move passes the turn to seat 1, whose chip is the first in the strip.
    ASSERT_TRUE(six->game()->playHuman(from, to));
    EXPECT_EQ(six->statusText(), QStringLiteral("Computer 1's turn · Thinking…"));
    EXPECT_TRUE(six->strip()->chips().front()->data().thinking);
}

TEST_F(CcAiPageFixture, HintUndoAndTheThirdActionFollowTheMatch)
{
    // What the action bar should show in one state of the match; `third` is the object name of the
    // button expected in the last slot, which changes when the match is over.
    struct Expect {
        bool undo;
        bool hint;
        const char* third;
    };
    const auto check = [this](const Expect& e) {
        EXPECT_EQ(action("cc-undo")->isEnabled(), e.undo);
        EXPECT_EQ(action("cc-hint")->isEnabled(), e.hint);
        EXPECT_NE(action(e.third), nullptr) << e.third;
    };
    CcAiPage* shown = push(3, services());
    // The traces last until the end of the test, so a failure in a later state lists the earlier
    // ones too.
    SCOPED_TRACE("the player to move");
    check({false, true, "cc-resign"});
    const auto [from, to] = firstMove(*shown->game());
    ASSERT_TRUE(shown->game()->playHuman(from, to));
    SCOPED_TRACE("a computer thinking");
    // Undo is already possible while a computer thinks, but a hint needs the player to be on the
    // move.
    check({true, false, "cc-resign"});
    // Both computers have to move before the turn comes back to the player.
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->humanToMove(); }));
    SCOPED_TRACE("the player again");
    check({true, true, "cc-resign"});
    shown->game()->resign();
    SCOPED_TRACE("over");
    // A finished match allows neither undo nor hint, and resigning gives way to a rematch.
    check({false, false, "cc-rematch-action"});
}

TEST_F(CcAiPageFixture, NotYourTurnShowsOnlyWhileAComputerThinks)
{
    CcAiPage* shown = push(2, services());
    const auto [from, to] = firstMove(*shown->game());
    ASSERT_TRUE(shown->game()->playHuman(from, to));
    ASSERT_TRUE(shown->game()->thinking());
    // Calls the board's callback directly, without a tap, so the reason for the refusal can be
    // chosen freely.
    shown->board()->inputs().onReject(to, CcTapRejection::notYourTurn);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("Not your turn yet"));
    EXPECT_EQ(shown->toast()->iconColor(), kCcGold);
    // Hidden by hand, so that a toast seen after the next refusal could come from that refusal
    // alone.
    shown->toast()->hide();
    // Once the match is over no computer is thinking, and the same refusal has to stay silent.
    shown->game()->resign();
    shown->board()->inputs().onReject(to, CcTapRejection::notYourTurn);
    EXPECT_FALSE(shown->toast()->shown());
    // A wrong target is explained even now, so the silence above concerns that one reason and not
    // toasts in general.
    shown->board()->inputs().onReject(to, CcTapRejection::badTarget);
    EXPECT_EQ(shown->toast()->body(), QStringLiteral("Step to a free hole next to it, or hop over one marble into the free hole right behind."));
    EXPECT_EQ(shown->toast()->icon(), VeradGlyph::block);
}

TEST_F(CcAiPageFixture, AResignationOpensTheSheetAfterThreeHundredMilliseconds)
{
    CcAiPage* shown = push(2, services());
    shown->game()->resign();
    // One millisecond short of the delay and then that last millisecond: together they pin it to
    // exactly 300.
    driver.clock.advance(299ms);
    driver.flush();
    EXPECT_EQ(resultSheet(), nullptr);
    driver.clock.advance(1ms);
    driver.flush();
    ASSERT_NE(resultSheet(), nullptr);
    EXPECT_EQ(shown->result()->view().reason, QStringLiteral("Resignation"));
    EXPECT_EQ(shown->result()->view().myPlace, 2);
    EXPECT_TRUE(driver.sounds().join(QLatin1Char(' ')).contains(QStringLiteral("lose")));
    // Play again on the sheet closes it and starts the next match, the computer first.
    driver.click(driver.find<QPushButton>(QStringLiteral("cc-rematch")));
    driver.settle(400ms);
    EXPECT_EQ(driver.overlay(), nullptr);
    // Counts the restarts, not the matches: it is 1 when the second match begins.
    EXPECT_EQ(shown->gamesStarted(), 1);
    EXPECT_EQ(shown->game()->game().first(), 1);
    EXPECT_FALSE(shown->game()->finished());
}

TEST_F(CcAiPageFixture, TheFinishingToastWaitsForTheAnimationAndTheSheetSixHundredFiftyMoreMilliseconds)
{
    CcAiServices s = services();
    // Seat 0 gets the nine goal holes and 208, so the step from 208 to 225 fills its camp and wins
    // at once. The computer has two marbles on 72 and 73, which play no part.
    s.from = CcGame::arranged(2, ccComputerSeats(2), 0, {[] {
                                                            std::vector<int> holes = kCampThreeButOne;
                                                            holes.push_back(208);
                                                            return holes;
                                                        }(),
                                                        {72, 73}});
    CcAiPage* shown = push(2, std::move(s));
    ASSERT_TRUE(shown->game()->playHuman(208, 225));
    // The length is taken from the animation that is running, so the test still holds if its speed
    // is changed.
    const int m = ccAnimationMs(*shown->game()->animation());
    driver.clock.advance(std::chrono::milliseconds(m - 1));
    driver.flush();
    EXPECT_FALSE(shown->toast()->shown());
    driver.clock.advance(1ms);
    driver.flush();
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("All home! You placed #1"));
    EXPECT_EQ(shown->toast()->iconColor(), ccMarbleColor(0));
    // Later notifications of the same move announce nothing again: one toast per finishing move.
    const int serial = shown->toast()->serial();
    // Changing a setting makes the page refresh while the finishing move is still the last one.
    // The serial must not move, as a new one would mean a second toast.
    shown->settings()->setRotate(false);
    // Counted from the toast: 649 ms without a sheet, and the next millisecond makes the 650.
    driver.clock.advance(649ms);
    driver.flush();
    EXPECT_EQ(shown->toast()->serial(), serial);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.clock.advance(1ms);
    driver.flush();
    ASSERT_NE(resultSheet(), nullptr);
    const CcResultData data = shown->result()->view();
    EXPECT_EQ(data.myPlace, 1);
    EXPECT_EQ(data.reason, QStringLiteral("You filled the goal first"));
    ASSERT_EQ(data.rows.size(), 2u);
    EXPECT_TRUE(data.rows[0].me);
    // The arranged position starts at zero moves, so the winning step is the only one. "Casual" is
    // level 2, the default of push().
    EXPECT_EQ(data.details, QStringLiteral("1 move in all · 2 players · Casual"));
    EXPECT_EQ(shown->statusText(), QStringLiteral("You won · You filled the goal first"));
}

TEST_F(CcAiPageFixture, PlayAgainBeforeTheSheetOpenedCancelsIt)
{
    CcAiPage* shown = push(2, services());
    shown->game()->resign();
    // Inside the 300 ms that a resignation waits for its sheet.
    driver.clock.advance(100ms);
    driver.click(action("cc-rematch-action"));
    // Well past that delay, so a timer that was still running would have opened the sheet over the
    // new match.
    driver.settle(1s);
    EXPECT_EQ(resultSheet(), nullptr);
    EXPECT_FALSE(shown->game()->finished());
    EXPECT_EQ(shown->gamesStarted(), 1);
}

TEST_F(CcAiPageFixture, TheMoveLimitWithFourPlayersNamesSixHundredMoves)
{
    // The camps the four seats start from, so no seat is near its goal and the limit is the one
    // thing that can end the match.
    std::vector<std::vector<int>> camps;
    for (const int camp : ccSeatCamps(4)) camps.push_back(CcGeo::instance().camps[std::size_t(camp)]);
    CcAiServices s = services();
    // 599 moves count as played, which makes the player's next move the 600th.
    s.from = CcGame::arranged(4, ccComputerSeats(4), 0, camps, 599);
    CcAiPage* shown = push(4, std::move(s));
    const auto [from, to] = firstMove(*shown->game());
    ASSERT_TRUE(shown->game()->playHuman(from, to));
    ASSERT_TRUE(shown->game()->finished());
    EXPECT_EQ(shown->reason(), QStringLiteral("Move limit reached (600 moves)"));
}

TEST_F(CcAiPageFixture, PlaysAWholeGameAgainstTheComputer)
{
    CcAiServices s = services();
    // Clears the stub that services() filled in, so the moves here are not simply the first legal
    // ones.
    s.ai = {};
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("cc-players-2")));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("cc-level-1")));
    start();
    CcAiPage* shown = page();
    ASSERT_NE(shown, nullptr);
    CcBoardView* board = shown->board();
    board->frame()->setFocus(Qt::TabFocusReason);
    LocalCcGame* game = shown->game();
    // The loop below presses Return a third time for a previewed chain, so it depends on this
    // setting being on.
    ASSERT_TRUE(shown->settings()->previewChains());
    int previewed = 0;
    // The cursor walks one row or one hole per arrow key towards a hole.
    const auto walkTo = [&](int hole) {
        // The cap makes a cursor that gets stuck fail the walk instead of looping for ever.
        for (int step = 0; step < 80 && board->cursorHole() != hole; ++step) {
            // Read anew for each step, so a board that has been laid out again in the meantime
            // does not mislead the walk.
            const CcBoardGeometry g = board->geometry();
            const QPointF from = g.hole(board->cursorHole());
            const QPointF to = g.hole(hole);
            const double unit = g.unit();
            // Rows come first: as long as the target is more than half a unit above or below, the
            // key is Up or Down, and only in the right row does it become Left or Right. A target
            // two rows up and to the left therefore takes Up, Up and then Left.
            int key = Qt::Key_Right;
            if (to.y() - from.y() > 0.5 * unit) key = Qt::Key_Down;
            else if (from.y() - to.y() > 0.5 * unit) key = Qt::Key_Up;
            else if (to.x() < from.x()) key = Qt::Key_Left;
            driver.press(board->frame(), key);
        }
        return board->cursorHole() == hole;
    };
    std::int64_t seed = 7;
    while (resultSheet() == nullptr) {
        // The turn alone is not enough: while the last move is still being animated the keys are
        // held back. The match can also end on the computer's move, so that counts too.
        ASSERT_TRUE(driver.pumpUntil([&] { return (game->humanToMove() && !board->animating()) || game->finished(); }, 50ms));
        if (game->finished()) break;
        const CcGame& match = game->game();
        // Seats that have finished or retired are passed as out of play.
        std::vector<int> out = match.finished();
        out.insert(out.end(), match.retired().begin(), match.retired().end());
        // The player's moves come from the same picker at level 1. The seed goes up with each
        // move, from 8 on, so these picks use known seeds and not one repeated.
        const auto pick = ccAiPick(1, out, match.pieces(), match.players(), 0, ++seed);
        ASSERT_TRUE(pick.has_value());
        const int before = match.moves();
        ASSERT_TRUE(walkTo(pick->first)) << pick->first;
        driver.press(board->frame(), Qt::Key_Return);
        ASSERT_TRUE(walkTo(pick->second)) << pick->second;
        driver.press(board->frame(), Qt::Key_Return);
        // An unchanged count after the second Return means the target was a hop chain that is
        // being previewed, and a further Return plays it. A plain step has been played already,
        // and another press would start something new.
        if (game->game().moves() == before) {
            ASSERT_TRUE(shown->statusLine()->previewing());
            ++previewed;
            driver.press(board->frame(), Qt::Key_Return);
        }
        ASSERT_EQ(game->game().moves(), before + 1);
        ASSERT_EQ(game->game().last()->to, pick->second);
    }
    // The match can be over before its sheet is there, as the sheet opens after a delay.
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    EXPECT_TRUE(game->finished());
    EXPECT_GT(previewed, 0) << "a hop chain was previewed before it was played";
    // Stored once under two players and level 1, the same pair that ends the key below.
    EXPECT_EQ(CcAiRecord::get(driver.store(), 2, 1).played, 1);
    EXPECT_TRUE(driver.preferences().contains(QStringLiteral("games.cc.ai.2.1")));
}

TEST_F(CcAiPageFixture, TheComputerThinksOffTheInterfaceThread)
{
    // Shared, because the test and the jobs on the workers hold it at the same time and either may
    // be the last to let go.
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    // Opens the gate when the test ends, also when a failed ASSERT returns early; a worker left
    // waiting could otherwise hold up the fixture's teardown.
    struct Release {
        std::shared_ptr<std::counting_semaphore<8>> gate;
        ~Release() { gate->release(4); }
    } release{gate};
    const CcAiMoveFunction blocked = [workers = &driver.workers, gate](CcGame game, int seat, int level) -> QCoro::Task<std::optional<CcMove>> {
        // Captures copies, as the job runs on another thread and must not reach into the page's
        // game.
        auto job = [gate, game, seat, level] {
            // Blocks the worker, standing in for a computer that thinks for a long time.
            gate->acquire();
            std::vector<int> out = game.finished();
            return ccAiPick(level, out, game.pieces(), game.players(), seat, 1);
        };
        QCoro::Task<std::optional<std::pair<int, int>>> task = games::runGameAi(*workers, std::move(job));
        const std::optional<std::pair<int, int>> pick = co_await std::move(task);
        co_return ccWithPath(game, seat, pick);
    };
    CcAiPage* shown = push(3, services(blocked));
    const auto [from, to] = firstMove(*shown->game());
    ASSERT_TRUE(shown->game()->playHuman(from, to));
    // If the pick ran on the interface thread, that thread would be stuck at the gate and this
    // call would not return.
    driver.settle(1500ms);
    ASSERT_TRUE(shown->game()->thinking());
    ASSERT_NE(shown->strip(), nullptr);
    const CcSeatChip* chip = shown->strip()->chips().front();
    EXPECT_TRUE(chip->dots()->isVisible());
    // Moving dots and a successful grab show that the interface still animates and paints while
    // the worker is held.
    EXPECT_TRUE(chip->dots()->isTicking());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Computer 1's turn · Thinking…"));
    EXPECT_FALSE(shown->grab().isNull());
    // One permit lets one computer move. The second computer's job stays at the gate, so the count
    // rests at 2, the player's move and the first computer's.
    gate->release();
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->game().moves() == 2; }));
    EXPECT_FALSE(shown->strip()->chips().front()->dots()->isVisible());
}

} // namespace

namespace {

TEST_F(CcAiPageFixture, TheHallEntryOpensTheSetUpSheetUnderItsSubtitle)
{
    GameServices games(driver.clock, driver.workers);
    registerChineseCheckersGame(games, driver.store());
    const GameHallEntry* entry = games.hallEntries.find(QStringLiteral("chinese_checkers"));
    ASSERT_NE(entry, nullptr);
    // Checked first, because calling an empty std::function throws.
    ASSERT_TRUE(entry->computerSubtitle);
    EXPECT_EQ(entry->computerSubtitle(driver.home()), QStringLiteral("4 levels · works offline"));
    ASSERT_TRUE(entry->computerPage);
    // Opens the sheet in the way the hall does, with an empty object as its parameters.
    entry->computerPage(driver.home(), Json::object());
    driver.settle(300ms);
    EXPECT_NE(driver.find(QStringLiteral("cc-ai-setup")), nullptr);
}

} // namespace

namespace {

TEST_F(CcAiPageFixture, AWideWindowListsTheSeatsBesideTheBoardAndANarrowOneStripsThem)
{
    CcAiPage* shown = push(4, services());
    ASSERT_NE(shown->strip(), nullptr);
    EXPECT_FALSE(shown->frame()->wide());
    // Crosses the width at which the page changes its layout. Strip and list replace each other,
    // so one is null while the other is shown.
    driver.window().resize(1100, 700);
    driver.settle(100ms);
    ASSERT_TRUE(shown->frame()->wide());
    ASSERT_NE(shown->list(), nullptr);
    EXPECT_EQ(shown->strip(), nullptr);
    ASSERT_EQ(shown->list()->bars().size(), 3u);
    // The player's seat 0 is not in the list, so index 2 is seat 3.
    EXPECT_EQ(shown->list()->bars()[2]->objectName(), QStringLiteral("cc-row-3"));
    EXPECT_GT(shown->list()->height(), 3 * 50) << "the panel gives the bars their height";
    EXPECT_GT(shown->board()->width(), 600);
    // Going back has to bring the strip again with all three chips. It is read from the page once
    // more, since a pointer kept from before the first resize may no longer be valid.
    driver.window().resize(420, 760);
    driver.settle(100ms);
    EXPECT_FALSE(shown->frame()->wide());
    ASSERT_NE(shown->strip(), nullptr);
    EXPECT_EQ(shown->strip()->chips().size(), 3u);
    EXPECT_TRUE(shown->myBar()->isVisible());
    EXPECT_TRUE(shown->statusLine()->isVisible());
}

} // namespace
