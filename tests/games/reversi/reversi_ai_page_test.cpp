// The reversi set-up sheet and the page against the computer: the stored choice, the pass notices, the
// result delays and details, undo after an end, the toast and its timings, the score bar and the status
// line, a whole game played with the keyboard, and the computer thinking off the interface thread.
#include "games/reversi/reversi_ai_page.h"

#include "games/core/ai_worker.h"
#include "games/reversi/reversi_ai.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_texts.h"
#include "games/reversi/reversi_strings.h"
#include "tests/games/reversi/reversi_test_positions.h"
#include "tests/games/support/vs_computer_driver.h"
#include "tests/support/gate.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <deque>
#include <semaphore>
#include <sstream>

using namespace kavo;
using namespace kavo::reversi;
using namespace std::chrono_literals;

namespace {

using kavo::reversi::testing::pointOf;

// Black's h8, the last move, leaves white without a reply.
const char* const kPagePassGame = "f5 d6 c6 f6 c4 f4 e6 c5 g4 f3 g6 f7 b6 h5 g8 c3 h6 d7 e7 f8 g7 b3 c7 c8 h4 a6 g5 h7 h8";
// A nine-move wipe-out won by black.
const char* const kPageWipeOut = "d3 c3 b3 d2 e1 d6 d7 e3 f4";

// Turns a game written as square names into point numbers, row × 8 + column counted from zero:
// "d3" is 2 × 8 + 3 = 19.
std::vector<int> namesToPoints(const char* names)
{
    std::vector<int> points;
    std::istringstream in(names);
    for (std::string name; in >> name;) points.push_back(pointOf(name));
    return points;
}

// Drives the set-up sheet and the page without a real opponent or real waiting. The driver
// supplies the store, clock, workers and navigator; the computer's moves come from a list that
// scriptComputer fills and replies() empties. A test either goes through the sheet with open and
// start, or puts a page up directly with push. Time passes only as a test advances the clock or
// lets the driver settle or pump, which makes checks to the millisecond possible.
class ReversiAiPageFixture : public ::testing::Test {
protected:
    // The pointers lead into the driver, a member of the fixture, so they stay valid for the whole
    // test. With no function given, the computer answers from the scripted list.
    ReversiAiServices services(ReversiAiMoveFunction moves = {})
    {
        ReversiAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        s.aiMove = moves ? std::move(moves) : replies();
        return s;
    }
    // Returns a flag that turns true once the task behind the sheet has ended, so a test can see
    // that a dismissal finished it.
    std::shared_ptr<bool> open(ReversiAiServices s)
    {
        auto done = driver.run(openReversiAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    void start()
    {
        driver.click(driver.find<QPushButton>(QStringLiteral("reversi-ai-setup-start")));
        // Waiting for the transition to end as well keeps later clicks and keys from reaching a
        // page that is still moving.
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    // Puts a page up without the set-up sheet, at level 2, which is why the result details in
    // these tests end with the text of that level.
    ReversiAiPage* push(int disc, ReversiAiServices s)
    {
        auto* shown = new ReversiAiPage(2, disc, std::move(s));
        (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
            // Navigator and page come in as parameters, which the coroutine keeps in its own
            // frame. Captures would belong to the temporary lambda and be gone after the first
            // suspension.
            auto pushed = nav->pushPage(p, QStringLiteral("reversi-ai"));
            (void)co_await std::move(pushed);
        }(&driver.navigator(), shown));
        EXPECT_TRUE(driver.pumpUntil([this] { return !driver.navigator().isTransitioning(); }));
        driver.settle(100ms);
        return shown;
    }
    // Plays the points in turn: the user's by hand, the computer's from the reply list.
    void playOut(ReversiAiPage* shown, const std::vector<int>& points, std::size_t upTo)
    {
        // The index is read anew from the history because one round adds the user's move and
        // normally the computer's reply: 0, 2, 4 and so on. The user must be on the move when this
        // is called. For the nine-move game with upTo 8, the user plays points 0, 2, 4 and 6.
        for (std::size_t i = shown->game()->position().history().size(); i < upTo; i = shown->game()->position().history().size()) {
            ASSERT_TRUE(shown->game()->playHuman(points[i])) << i;
            // The end is a way out too, since after it the user is never on the move again.
            ASSERT_TRUE(driver.pumpUntil([&] { return shown->game()->humanToMove() || shown->game()->end() != ReversiEnd::none; }, 100ms));
        }
    }
    ReversiAiPage* page() const { return driver.find<ReversiAiPage>(QStringLiteral("reversi-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("game-result")); }
    // Reads through the found label directly, so it may be called only while the set-up sheet is
    // up.
    QString recordLine() const { return driver.find<QLabel>(QStringLiteral("reversi-ai-record"))->text(); }

    // Replies from the list at once; none once it is empty.
    ReversiAiMoveFunction replies()
    {
        // The lambda shares the list with the fixture, so moves added or cleared after the page
        // was built still take effect.
        auto list = list_;
        return [list](ReversiBoard, int, int, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
            std::optional<int> reply;
            // Nothing here suspends and a QCoro task starts at once, so the reply has been taken
            // by the time the call returns.
            if (!list->empty()) {
                reply = list->front();
                list->pop_front();
            }
            co_return reply;
        };
    }
    // The computer's share of a game written as points, the user playing `human`.
    void scriptComputer(const std::vector<int>& points, int human)
    {
        ReversiPosition position;
        for (const int point : points) {
            // The side is asked before the move is played, because play changes it. Replaying on a
            // real position rather than counting odd and even moves keeps the split right after a
            // pass.
            if (position.toMove() != human) list_->push_back(point);
            ASSERT_TRUE(position.play(point));
        }
    }

    // Declared before the driver, so it is destroyed after it.
    std::shared_ptr<std::deque<int>> list_ = std::make_shared<std::deque<int>>();
    test::VsComputerDriver driver;
};

TEST_F(ReversiAiPageFixture, AFirstOpeningShowsLevelThreeAndBlackAndDismissalStoresNothing)
{
    auto done = open(services());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-3"))->isSelected());
    EXPECT_EQ(driver.find<GameChoiceChip>(QStringLiteral("level-chip-7")), nullptr) << "six levels";
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-black"))->isSelected());
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 0 W · 0 L · 0 D"));
    driver.overlay()->back();
    driver.settle();
    EXPECT_TRUE(*done);
    // Neither level nor side may be written unless the game is started.
    EXPECT_TRUE(driver.preferences().keys().isEmpty());
    EXPECT_EQ(driver.navigator().depth(), 1);
}

TEST_F(ReversiAiPageFixture, StoredLevelsAreHeldToOneToSix)
{
    const std::vector<std::pair<int, int>> cases{{9, 6}, {0, 1}, {-4, 1}, {4, 4}};
    // Stored values outside the range are moved to its nearest end: 9 becomes 6, while 0 and -4
    // become 1.
    for (const auto& [stored, shown] : cases) {
        driver.preferences().setInt(QStringLiteral("games.reversi.ai_level"), stored);
        EXPECT_EQ(readGameAiChoice(driver.store(), reversiAiDescription()).level, shown) << stored;
    }
    driver.preferences().setInt(QStringLiteral("games.reversi.ai_level"), 9);
    open(services());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-6"))->isSelected());
}

TEST_F(ReversiAiPageFixture, TheRecordLineFollowsTheLevelAndRandomStaysStored)
{
    // The win is entered under level 4, so the record line shows it only once that level's chip is
    // chosen.
    ReversiAiRecord::add(driver.store(), 4, QStringLiteral("w"));
    ReversiAiServices s = services();
    // A fixed coin makes the random side predictable; false gives the user white.
    s.coin = [] { return false; };
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-4")));
    EXPECT_EQ(recordLine(), QStringLiteral("Record: 1 W · 0 L · 0 D"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-random")));
    start();
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.reversi.ai_level")), 4);
    // The choice is stored as "random", not as the colour it led to, so the next opening will
    // offer random again.
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.reversi.ai_side")), QStringLiteral("random"));
    EXPECT_EQ(page()->game()->human(), kReversiWhite);
    EXPECT_EQ(page()->game()->level(), 4);
    page()->rematch();
    EXPECT_EQ(page()->game()->human(), kReversiWhite) << "a new game keeps the colour the coin gave";
}

TEST_F(ReversiAiPageFixture, AnUnknownStoredSideSelectsNoTileAndPlaysBlack)
{
    driver.preferences().setString(QStringLiteral("games.reversi.ai_side"), QStringLiteral("purple"));
    open(services());
    for (const char* side : {"side-tile-black", "side-tile-random", "side-tile-white"})
        EXPECT_FALSE(driver.find<GameSideTile>(QString::fromLatin1(side))->isSelected()) << side;
    start();
    // Starting without touching a tile leaves the unknown value in the store and does not replace
    // it with black.
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.reversi.ai_side")), QStringLiteral("purple"));
    EXPECT_EQ(page()->game()->human(), kReversiBlack);
}

TEST_F(ReversiAiPageFixture, ThePassNoticeFollowsThePassBy380Ms)
{
    const std::vector<int> points = namesToPoints(kPagePassGame);
    scriptComputer(points, kReversiBlack);
    ReversiAiPage* shown = push(kReversiBlack, services());
    // Stops one move short: the first 28 of the 29 moves are played, and h8 is left for the test.
    playOut(shown, points, points.size() - 1);
    // Clears anything still showing, so that a toast seen later must be the pass notice.
    shown->toast()->hide();
    ASSERT_TRUE(shown->game()->playHuman(points.back()));
    // The pass is in the game's state at once; only its notice waits.
    ASSERT_EQ(shown->game()->passedSide(), std::optional<int>(kReversiWhite));
    driver.clock.advance(379ms);
    EXPECT_FALSE(shown->toast()->shown());
    driver.clock.advance(1ms);
    ASSERT_TRUE(shown->toast()->shown());
    EXPECT_EQ(shown->toast()->title(), reversiText(nullptr, QStringLiteral("pass_ai")));
    EXPECT_EQ(shown->toast()->iconColor(), kReversiPassColor);
    const int serial = shown->toast()->serial();
    // Changing a setting while the pass still stands must not bring the notice up again, which
    // would raise the serial.
    shown->settings()->setConfirmMoves(true);
    driver.settle(100ms);
    EXPECT_EQ(shown->toast()->serial(), serial) << "the same pass is told once";
}

TEST_F(ReversiAiPageFixture, AWipeOutShowsTheResultAfter950MsAndUndoReopensTheGame)
{
    const std::vector<int> points = namesToPoints(kPageWipeOut);
    scriptComputer(points, kReversiBlack);
    ReversiAiPage* shown = push(kReversiBlack, services());
    playOut(shown, points, points.size() - 1);
    ASSERT_TRUE(shown->game()->playHuman(points.back()));
    ASSERT_EQ(shown->game()->end(), ReversiEnd::count);
    driver.clock.advance(949ms);
    EXPECT_EQ(resultSheet(), nullptr);
    // With the 949 ms before it, this passes the 950 ms mark and lets the sheet open.
    driver.settle(20ms);
    ASSERT_NE(resultSheet(), nullptr);
    EXPECT_EQ(shown->reason(), QStringLiteral("All discs taken"));
    // Four starting discs plus nine placed ones make 13, all of them black at the end.
    EXPECT_EQ(shown->resultDetail(), QStringLiteral("Black 13 : White 0 · Neither side could move · ") + gameText(nullptr, QStringLiteral("level_2")));
    EXPECT_TRUE(shown->statusText().startsWith(gameText(nullptr, QStringLiteral("you_won"))));
    driver.overlay()->back();
    driver.settle();
    shown->game()->undo();
    EXPECT_EQ(shown->game()->end(), ReversiEnd::none);
    // Undo takes back only the last move, since the computer never answered it. Eight moves
    // remain, and the line counts the one about to be played.
    EXPECT_EQ(shown->statusText(), QStringLiteral("Your move · Move 9"));
    list_->clear();
    ASSERT_TRUE(shown->game()->playHuman(points.back()));
    driver.settle(1000ms);
    EXPECT_NE(resultSheet(), nullptr) << "a later end shows the sheet again";
}

// A game played from the keyboard marks the board's cursor while discs may be placed; once the game is
// over and its result sheet has closed, the focus is back on the board but nothing can be placed: no cursor.
TEST_F(ReversiAiPageFixture, TheFinishedBoardShowsNoKeyboardCursorAfterItsResultSheetCloses)
{
    const std::vector<int> points = namesToPoints(kPageWipeOut);
    scriptComputer(points, kReversiBlack);
    ReversiAiPage* shown = push(kReversiBlack, services());
    shown->board()->surface()->setFocus(Qt::TabFocusReason);
    // Focus by Tab and an arrow key put the board under keyboard control first, because playOut
    // gives its moves to the game directly and sends no keys.
    driver.press(shown->board()->surface(), Qt::Key_Left);
    playOut(shown, points, points.size() - 1);
    EXPECT_TRUE(shown->board()->paintInputs().cursor.has_value()) << "the keyboard's cursor while the game runs";
    ASSERT_TRUE(shown->game()->playHuman(points.back()));
    driver.settle(1000ms);
    ASSERT_NE(resultSheet(), nullptr);
    driver.overlay()->back();
    driver.settle(500ms);
    EXPECT_EQ(resultSheet(), nullptr);
    EXPECT_TRUE(shown->board()->surface()->hasFocus());
    EXPECT_FALSE(shown->board()->paintInputs().cursor.has_value());
    // Undo opens the game again, and the cursor with it.
    shown->game()->undo();
    driver.settle(100ms);
    EXPECT_TRUE(shown->board()->paintInputs().cursor.has_value());
}

TEST_F(ReversiAiPageFixture, AResignationShowsTheResultAfter300MsAndUndoIsOff)
{
    ReversiAiPage* shown = push(kReversiBlack, services());
    shown->game()->resign();
    driver.clock.advance(299ms);
    EXPECT_EQ(resultSheet(), nullptr);
    // 299 + 20 ms passes the 300 ms after which a resignation shows its result.
    driver.settle(20ms);
    ASSERT_NE(resultSheet(), nullptr);
    EXPECT_EQ(shown->reason(), gameText(nullptr, QStringLiteral("reason_resign")));
    EXPECT_FALSE(shown->game()->canUndo());
    // No disc was placed, so the count is the starting 2 to 2, and the part about neither side
    // being able to move is left out.
    EXPECT_EQ(shown->resultDetail(), QStringLiteral("Black 2 : White 2 · ") + gameText(nullptr, QStringLiteral("level_2")));
}

TEST_F(ReversiAiPageFixture, RefusedTapsExplainThemselvesAndNotYourTurnOnlyWhileThinking)
{
    ReversiAiServices s = services();
    auto gate = std::make_shared<test::Gate>();
    s.aiMove = [gate](ReversiBoard, int, int, std::optional<std::int64_t>) -> QCoro::Task<std::optional<int>> {
        co_await gate->wait();
        // Point 18 is c3, a legal answer to black's d3 (19): it encloses d4 between c3 and e5.
        co_return 18;
    };
    ReversiAiPage* shown = push(kReversiBlack, s);
    // The refusals are handed to the page's callback directly, so each reason can be tested
    // without a tap that causes it. Point 27 is d4, which holds a disc from the start.
    shown->board()->inputs().onRejected(27, ReversiTapRejection::occupied);
    EXPECT_EQ(shown->toast()->title(), reversiText(nullptr, QStringLiteral("occupied")));
    EXPECT_FALSE(shown->toast()->body());
    shown->board()->inputs().onRejected(0, ReversiTapRejection::noFlip);
    EXPECT_EQ(shown->toast()->title(), reversiText(nullptr, QStringLiteral("no_flip")));
    EXPECT_TRUE(shown->toast()->body());
    // The toast is hidden before each silent case; otherwise the one from the previous refusal
    // would still count as shown.
    shown->toast()->hide();
    shown->board()->inputs().onRejected(0, ReversiTapRejection::notYourTurn);
    EXPECT_FALSE(shown->toast()->shown()) << "the user's turn: silent";
    ASSERT_TRUE(shown->game()->playHuman(19));
    ASSERT_TRUE(shown->game()->thinking());
    shown->board()->inputs().onRejected(0, ReversiTapRejection::notYourTurn);
    EXPECT_EQ(shown->toast()->title(), reversiText(nullptr, QStringLiteral("not_your_turn")));
    gate->open();
    // Lets the held reply arrive before the resignation, so the last check sees a finished game
    // and not a thinking computer.
    driver.settle(600ms);
    shown->game()->resign();
    shown->toast()->hide();
    shown->board()->inputs().onRejected(0, ReversiTapRejection::notYourTurn);
    EXPECT_FALSE(shown->toast()->shown()) << "after the end: silent";
}

TEST_F(ReversiAiPageFixture, AToastHidesAfterTwoOrThreeSecondsAndASecondReplacesIt)
{
    BoardToastController toast(driver.clock, kReversiToastTimes);
    // A toast with a title only lasts 2000 ms; one with a body text lasts 3000 ms.
    toast.show(QStringLiteral("Taken"), VeradGlyph::info);
    driver.clock.advance(1999ms);
    EXPECT_TRUE(toast.shown());
    driver.clock.advance(1ms);
    EXPECT_FALSE(toast.shown());
    toast.show(QStringLiteral("No flip"), VeradGlyph::block, QStringLiteral("Why"));
    const int serial = toast.serial();
    driver.clock.advance(2000ms);
    // The first toast has 1000 ms left when it is replaced. The new one is still up 2999 ms later,
    // so it has its own full time and the old timer did not close it.
    toast.show(QStringLiteral("Again"), VeradGlyph::block, QStringLiteral("Why"));
    EXPECT_GT(toast.serial(), serial);
    driver.clock.advance(2999ms);
    EXPECT_TRUE(toast.shown());
    driver.clock.advance(1ms);
    EXPECT_FALSE(toast.shown());
}

TEST_F(ReversiAiPageFixture, TheScoreBarAndTheReasonTexts)
{
    ReversiScoreBar bar;
    bar.setScore(0, 0, std::nullopt);
    // An empty count gives an even split instead of a division by zero; 3 to 1 then gives 3 / 4 =
    // 0.75.
    EXPECT_DOUBLE_EQ(bar.share(), 0.5);
    bar.setScore(3, 1, kReversiBlack);
    EXPECT_DOUBLE_EQ(bar.share(), 0.75);
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("Disc count: Black 3 : White 1"));
    driver.settle(400ms);
    // share() has its new value at once, while shownShare() is what the bar draws and reaches that
    // value only after its animation.
    EXPECT_DOUBLE_EQ(bar.shownShare(), 0.75);
    struct ReasonCase {
        std::array<int, 2> counts;
        bool draw;
        std::optional<QString> reason;
        QString text;
    };
    // A reason of timeout or agreement decides the text whatever the counts are. Otherwise the
    // counts do: 32 to 32 as a draw is equal discs, 13 to 0 is all discs taken, and 40 to 24 is
    // more discs.
    const std::vector<ReasonCase> cases{
        {{30, 34}, false, QStringLiteral("timeout"), gameText(nullptr, QStringLiteral("reason_timeout"))},
        {{32, 32}, false, QStringLiteral("agreement"), gameText(nullptr, QStringLiteral("reason_agreement"))},
        {{32, 32}, true, std::nullopt, QStringLiteral("Equal discs")},
        {{40, 24}, false, QStringLiteral("count"), QStringLiteral("More discs")},
        {{13, 0}, false, std::nullopt, QStringLiteral("All discs taken")},
    };
    for (const ReasonCase& c : cases) EXPECT_EQ(reversiReasonText(nullptr, c.counts, c.draw, c.reason), c.text);
}

TEST_F(ReversiAiPageFixture, ThePreviewOfD3ReadsItsFlipsAndTapAgainOnlyUnderConfirm)
{
    ReversiAiPage* shown = push(kReversiBlack, services());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Your move · Move 1"));
    const QString flips = reversiText(nullptr, QStringLiteral("flips_n"), {GameTextArg(QStringLiteral("n"), 1)});
    // Point 19 is D3 and turns over one disc, the white one on d4.
    shown->controller()->setPreview(19);
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("D3 · ") + flips);
    EXPECT_FALSE(shown->statusLine()->placeButton()->isVisible());
    // The switch changes the line and the button for the preview already on the board, without a
    // new preview being set.
    shown->settings()->setConfirmMoves(true);
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("D3 · ") + flips + QStringLiteral(" · ") + reversiText(nullptr, QStringLiteral("tap_again")));
    EXPECT_TRUE(shown->statusLine()->placeButton()->isVisible());
    driver.click(shown->statusLine()->placeButton());
    EXPECT_EQ(shown->game()->position().lastMove(), std::optional<int>(19));
}

// The whole game is a suite of its own, so that CTest runs it beside the page's other cases.
class ReversiAiWholeGame : public ReversiAiPageFixture {};

TEST_F(ReversiAiWholeGame, PlaysAWholeGameAgainstTheComputer)
{
    ReversiAiServices s = services();
    // An empty function replaces the scripted replies, so the page uses its own computer.
    s.aiMove = {};
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-1")));
    start();
    ReversiAiPage* shown = page();
    ASSERT_NE(shown, nullptr);
    shown->board()->surface()->setFocus(Qt::TabFocusReason);
    LocalReversiGame* game = shown->game();
    int moves = 0;
    while (game->end() == ReversiEnd::none) {
        ASSERT_TRUE(driver.pumpUntil([&] { return game->humanToMove() || game->end() != ReversiEnd::none; }, 150ms));
        if (game->end() != ReversiEnd::none) break;
        // Four of the 64 squares are filled at the start, leaving 60 to place on. The bound covers
        // the user's moves alone and keeps a game that makes no progress from looping on.
        ASSERT_LT(++moves, 61) << "every game ends within 60 moves";
        // The user's moves come from the level 1 computer, with a seed that changes with the
        // length of the game but is the same for the same position on each run.
        const std::optional<int> chosen = reversiAiMoveSync(game->position().board(), 1, 7 + std::int64_t(game->position().history().size()), game->human());
        ASSERT_TRUE(chosen && game->position().isLegal(*chosen));
        const int from = shown->board()->cursorPoint();
        const std::size_t before = game->position().history().size();
        // Points become column and row: 19 is column 19 % 8 = 3, row 19 / 8 = 2.
        driver.moveCursor(shown->board()->surface(), QPoint(from % 8, from / 8), QPoint(*chosen % 8, *chosen / 8));
        driver.press(shown->board()->surface(), Qt::Key_Return);
        // The second Return is sent only if the first placed no disc. Sent regardless, it would
        // act on the position after the move.
        if (game->position().history().size() == before) driver.press(shown->board()->surface(), Qt::Key_Return);
        ASSERT_GT(game->position().history().size(), before) << *chosen;
        // The entry at the old length is the user's move, even if the computer has already added
        // its own behind it.
        EXPECT_EQ(game->position().history()[before].point, *chosen);
    }
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    const GameAiResults counts = ReversiAiRecord::get(driver.store(), 1);
    // Who wins is left open; what matters is that the finished game was entered exactly once under
    // the chosen level.
    EXPECT_EQ(counts.wins + counts.losses + counts.draws, 1);
    EXPECT_TRUE(driver.preferences().contains(QStringLiteral("games.reversi.ai.1")));
}

TEST_F(ReversiAiPageFixture, TheComputerThinksOffTheInterfaceThread)
{
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    // Lets the worker go however the test ends, including a failed assertion that returns early;
    // otherwise it would wait in acquire while the driver is torn down. Together with the release
    // below this makes three, within the semaphore's limit of eight.
    struct Release {
        std::shared_ptr<std::counting_semaphore<8>> gate;
        ~Release() { gate->release(2); }
    } release{gate};
    const ReversiAiMoveFunction blocked = [workers = &driver.workers, gate](ReversiBoard board, int toMove, int level, std::optional<std::int64_t>) {
        // Board, side and level are captured by value because the inner lambda runs on a worker,
        // after this call's own arguments may be gone.
        return games::runGameAi(*workers, [gate, board, toMove, level] {
            gate->acquire();
            return reversiAiMoveSync(board, level, 1, toMove);
        });
    };
    ReversiAiPage* shown = push(kReversiBlack, services(blocked));
    ASSERT_TRUE(shown->game()->playHuman(19));
    // If the computer ran on the interface thread, it would block in acquire and this call would
    // never return.
    driver.settle(700ms);
    ASSERT_TRUE(shown->game()->thinking());
    EXPECT_TRUE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->bar(1)->dots()->isVisible());
    EXPECT_TRUE(shown->bar(1)->dots()->isTicking());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Thinking… · Move 2"));
    // The page can still be rendered while the worker is held.
    EXPECT_FALSE(shown->grab().isNull());
    gate->release();
    // Two moves in the history mean that the worker's answer came back and was played on the
    // interface thread's game.
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->position().history().size() == 2; }));
    EXPECT_FALSE(shown->bar(1)->isThinking());
    EXPECT_TRUE(shown->game()->humanToMove());
}

} // namespace
