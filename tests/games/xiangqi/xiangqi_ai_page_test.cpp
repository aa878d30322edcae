// The xiangqi set-up sheet and the page against the computer: opening, the stored choice, the hint, the
// wait texts, the result sheet, a whole game played with the keyboard, and the computer thinking off the
// interface thread.
#include "games/xiangqi/xiangqi_ai_page.h"

#include "games/core/ai_worker.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_move_strip.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"
#include "games/xiangqi/xiangqi_ai.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_views.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_child_of_type.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <deque>
#include <semaphore>

using namespace kavo;
using namespace kavo::xiangqi;
using namespace std::chrono_literals;

namespace {

// Drives the set-up sheet and the game page through their widgets, found by object name, on the
// driver's clock, workers and store. A test opens the sheet with open(), chooses and starts with
// start(), and then acts on the page's board, bars and buttons or directly on its game. The
// computer's replies come from a scripted list, from a search held on a worker, or, when no move
// function is given, from what the page uses by itself. The page may be touched only once the
// navigator's transition has ended, which is why the start waits for both.
class XiangqiAiPageTest : public ::testing::Test {
protected:
    // With no argument the move function stays empty and nothing is scripted, as in the whole-game
    // test.
    XiangqiAiServices services(XiangqiAiMoveFunction moves = {})
    {
        XiangqiAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        s.moves = std::move(moves);
        return s;
    }
    // Starts the opening and lets 300 ms pass so that the sheet's widgets can be found. The
    // driver's flag for the run is handed back without waiting on it.
    std::shared_ptr<bool> open(XiangqiAiServices s)
    {
        auto done = driver.run(openXiangqiAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    // Level 0 and a null side leave the sheet's preselected choice alone, so start(0, nullptr) on
    // a fresh store plays level 3 as Red. A failed wait ends only this helper, not the test that
    // called it.
    void start(int level, const char* side)
    {
        if (level > 0) driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-%1").arg(level)));
        if (side != nullptr) driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-") + QLatin1String(side)));
        driver.click(driver.find<QPushButton>(QStringLiteral("xiangqi-ai-setup-start")));
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    XiangqiAiPage* page() const { return driver.find<XiangqiAiPage>(QStringLiteral("xiangqi-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("game-result")); }
    GameActionButton* action(const char* key) const { return driver.find<GameActionButton>(QString::fromLatin1(key)); }
    // Hands the move to the game directly and bypasses the board's input. The text is parsed
    // against a copy of the current position, so an illegal move fails here before the game sees
    // it.
    void play(const char* coord)
    {
        XiangqiPosition position = page()->game()->position();
        const std::optional<Move> move = parseCoord(position, coord);
        ASSERT_TRUE(move) << coord;
        page()->game()->playHuman(*move);
    }

    // Replies from a list, at once.
    static XiangqiAiMoveFunction replies(std::shared_ptr<std::deque<std::string>> list)
    {
        // The list is shared, so copies of this function keep taking from the same queue. It
        // ignores position, level, history and seed, and answers "no move" once the list is empty.
        return [list](std::string, int, std::vector<std::string>, std::optional<std::int64_t>) -> QCoro::Task<std::optional<std::string>> {
            std::optional<std::string> reply;
            if (!list->empty()) {
                reply = list->front();
                list->pop_front();
            }
            co_return reply;
        };
    }

    // One driver serves the whole test, so a choice stored by the first open() is there for the
    // second.
    test::VsComputerDriver driver;
};

TEST_F(XiangqiAiPageTest, AFirstOpeningPreselectsLevelThreeAndRedAndTheBoardWaitsForTheUser)
{
    auto done = open(services());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-3"))->isSelected());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-red"))->isSelected());
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("xiangqi-ai-record"))->text(), QStringLiteral("Record: 0 W · 0 L · 0 D"));
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("xiangqi-ai-setup-title"))->text(),
              QStringLiteral("Chinese Chess · ") + gameText(nullptr, QStringLiteral("vs_ai")));
    driver.click(driver.find<QPushButton>(QStringLiteral("xiangqi-ai-setup-start")));
    ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    driver.settle();
    EXPECT_TRUE(page()->game()->humanToMove());
    EXPECT_FALSE(page()->game()->thinking());
    // Starting stores the preselected side and level too, although neither was clicked.
    EXPECT_EQ(driver.preferences().getString(xiangqiAiDescription().sideKey()), QStringLiteral("red"));
    EXPECT_EQ(driver.preferences().getInt(xiangqiAiDescription().levelKey()), 3);
    // The user is Red, so the computer's bar is the black one.
    EXPECT_NE(childOfType<GameLineText>(page()->bar(kBlack)), nullptr);
}

TEST_F(XiangqiAiPageTest, RandomIsStoredAsTextAndAStoredLevelOutsideTheRangeIsClamped)
{
    // The computer has to open the game here, since the coin below makes the user Black; h2e2 is
    // its first move.
    XiangqiAiServices s = services(replies(std::make_shared<std::deque<std::string>>(std::deque<std::string>{"h2e2"})));
    // Stands in for the random draw: false gives the user Black, and the board is turned to match.
    s.coin = [] { return false; };
    open(s);
    start(6, "random");
    // What is stored is the choice "random" and not the side that was drawn, so the next opening
    // can draw again.
    EXPECT_EQ(driver.preferences().getString(xiangqiAiDescription().sideKey()), QStringLiteral("random"));
    EXPECT_EQ(page()->game()->humanSide(), kBlack);
    EXPECT_EQ(page()->orientation(), kBlack);
    // Leaves the first game's page so that the second sheet opens from the home page.
    driver.navigator().pop();
    driver.settle();
    // Levels run from 1 to 8. A stored 9 is read as 8 and, further down, a stored 0 as 1, both in
    // the sheet's own reader.
    driver.preferences().setInt(xiangqiAiDescription().levelKey(), 9);
    open(services());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-8"))->isSelected());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-random"))->isSelected());
    EXPECT_EQ(readGameAiChoice(driver.store(), xiangqiAiDescription()).level, 8);
    driver.preferences().setInt(xiangqiAiDescription().levelKey(), 0);
    EXPECT_EQ(readGameAiChoice(driver.store(), xiangqiAiDescription()).level, 1);
}

TEST_F(XiangqiAiPageTest, AsBlackTheHintWaitsForTheUsersOwnFirstMoveAndTouchingAPieceWhileThinkingSaysSo)
{
    // h2e2 is the computer's opening move as Red, and b0c2 its answer to the user's h9g7.
    auto list = std::make_shared<std::deque<std::string>>(std::deque<std::string>{"h2e2", "b0c2"});
    open(services(replies(list)));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-black")));
    driver.click(driver.find<QPushButton>(QStringLiteral("xiangqi-ai-setup-start")));
    // Waits by hand and not through start(), because the checks that follow need the page while
    // the computer's first move is still pending.
    ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }, 1ms));
    XiangqiAiPage* shown = page();
    ASSERT_TRUE(shown->game()->thinking());
    XiangqiBoardView* board = shown->board();
    ASSERT_TRUE(shown->hint()->isTipVisible());
    // Touching a piece while the computer thinks.
    board->tapSquare(parseSquare("e6"));
    EXPECT_EQ(board->toastText(), gameText(nullptr, QStringLiteral("thinking")));
    EXPECT_TRUE(board->toastShown());
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->moves().size() == 1; }));
    // The computer's first move is not the user's.
    EXPECT_TRUE(shown->hint()->isTipVisible());
    // The only move so far is the computer's, so there is nothing of the user's to take back.
    EXPECT_FALSE(action("xiangqi-undo")->isEnabled());
    play("h9g7");
    EXPECT_FALSE(shown->hint()->isTipVisible());
    // The user's own first move both hides the hint and stores that it is done with.
    EXPECT_EQ(driver.preferences().getBool(QString::fromLatin1(XiangqiFirstHint::kPreference)), true);
    EXPECT_TRUE(action("xiangqi-undo")->isEnabled());
    // While it is not the user's turn and the computer does not think: "not your turn".
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->moves().size() == 3; }));
    // After h2e2, h9g7 and b0c2 the text is no longer the "thinking" one.
    EXPECT_EQ(shown->waitText(), QStringLiteral("It's not your turn yet"));
}

TEST_F(XiangqiAiPageTest, UndoWhileThinkingShortensTheMoveListAndTheBoardShowsThePositionAtOnce)
{
    // This reply belongs to the move that is about to be undone, so it must never reach the board.
    auto list = std::make_shared<std::deque<std::string>>(std::deque<std::string>{"h9g7"});
    open(services(replies(list)));
    start(0, nullptr);
    XiangqiAiPage* shown = page();
    play("h2e2");
    // A scripted reply is there at once, yet the game still counts as thinking right after the
    // user's move, which leaves room for the undo.
    ASSERT_TRUE(shown->game()->thinking());
    // Red counts files from its own right: h is the 2nd and e the 5th, so the cannon's sideways
    // move h2e2 reads C2.5.
    EXPECT_EQ(shown->moveList()->strip()->moves(), QStringList{"C2.5"});
    driver.click(action("xiangqi-undo"));
    EXPECT_TRUE(shown->moveList()->strip()->moves().isEmpty());
    // The undone position appears without a sliding piece, and its empty undo history shows that
    // it is the start again.
    EXPECT_FALSE(shown->board()->animatedMove());
    EXPECT_EQ(shown->board()->position().undoCount(), 0);
    // Gives the dropped reply ample time to turn up; if it were still played, the move list would
    // not stay empty.
    driver.settle(800ms);
    EXPECT_TRUE(shown->game()->moves().empty());
    EXPECT_TRUE(shown->game()->humanToMove());
}

TEST_F(XiangqiAiPageTest, APerpetualCheckEndShowsItsReasonAndTheLevelFiveHundredMillisecondsLater)
{
    // The rook gives check with each of its five moves while the king steps between d0 and d1. The
    // position with the rook on a0 and the king on d0 arises after a5a0 and after each a1a0, three
    // times in all.
    auto list = std::make_shared<std::deque<std::string>>(std::deque<std::string>{"a5a0", "a0a1", "a1a0", "a0a1", "a1a0"});
    XiangqiAiServices s = services(replies(list));
    // Black is to move in this position, so the computer begins although the user takes Red.
    s.start = "5k3/9/9/9/r7P/9/9/9/9/3K5 b - - 0 1";
    open(std::move(s));
    start(4, "red");
    XiangqiAiPage* shown = page();
    for (const char* move : {"d0d1", "d1d0", "d0d1", "d1d0"}) {
        // Each king move has to wait for the rook's reply; playing earlier would parse it for the
        // wrong side.
        ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->humanToMove(); }));
        play(move);
    }
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->end() != XiangqiLocalEnd::none; }));
    EXPECT_EQ(shown->game()->end(), XiangqiLocalEnd::perpetual);
    EXPECT_EQ(shown->waitText(), std::nullopt);
    // The sheet is due 500 ms after the end, so it must be missing after 480 ms and present after
    // another 40.
    driver.settle(480ms);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.settle(40ms);
    ASSERT_NE(resultSheet(), nullptr);
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("game-result-title"))->text(), gameText(nullptr, QStringLiteral("you_won")));
    // Joins the text of every label in the sheet, so the reason and the level are found wherever
    // they are laid out.
    const QString texts = [this] {
        QStringList all;
        for (QLabel* label : resultSheet()->findChildren<QLabel*>()) all.append(label->text());
        return all.join(QLatin1Char('\n'));
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("Perpetual check loses")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" · ") + gameText(nullptr, QStringLiteral("level_4"))));
    // After the end touching a piece shows nothing.
    driver.overlay()->back();
    driver.settle();
    shown->board()->tapSquare(parseSquare("d1"));
    EXPECT_FALSE(shown->board()->toastShown());
    EXPECT_NE(action("xiangqi-new-game"), nullptr);
}

TEST_F(XiangqiAiPageTest, FlipSwapsTheBarsAndTheNarrowBoardIsNinetyThreeWideToOneHundredNineHigh)
{
    // The empty list is enough because Red, the user, is to move and no reply is asked for.
    open(services(replies(std::make_shared<std::deque<std::string>>())));
    start(0, nullptr);
    XiangqiAiPage* shown = page();
    // Red starts at the bottom, so its bar has the larger y; after the flip it lies above the
    // board.
    EXPECT_GT(shown->bar(kRed)->y(), shown->board()->y());
    driver.click(action("xiangqi-flip"));
    EXPECT_EQ(shown->board()->orientation(), kBlack);
    EXPECT_LT(shown->bar(kRed)->y(), shown->board()->y());
    // 109 / 93 is about 1.172. The tolerance leaves room for the widget's whole-pixel sizes.
    EXPECT_NEAR(double(shown->board()->height()) / shown->board()->width(), 109.0 / 93.0, 0.01);
    EXPECT_FALSE(shown->pageLayout()->isWide());
}

TEST_F(XiangqiAiPageTest, TheGameRegistersItsHallEntryAndRulesSheet)
{
    GameServices games(driver.clock, driver.workers);
    registerXiangqiGame(games, services());
    ASSERT_TRUE(games.hallEntries.contains(QStringLiteral("xiangqi")));
    EXPECT_TRUE(games.rulesSheets.contains(QStringLiteral("xiangqi")));
    // Calls the registered opener as the hall would, with empty options, and expects the set-up
    // sheet and not the game.
    games.hallEntries.find(QStringLiteral("xiangqi"))->computerPage(driver.home(), Json::object());
    driver.settle();
    EXPECT_TRUE(games.onlineViews.contains(QStringLiteral("xiangqi")));
    EXPECT_NE(driver.find(QStringLiteral("xiangqi-ai-setup")), nullptr);
}

// The cursor to the origin, Enter, to the destination, Enter.
void playWithKeys(test::VsComputerDriver& driver, XiangqiBoardView* board, Move move)
{
    // Turns a square into the column and row seen on screen, so the key presses are right
    // whichever side is at the bottom.
    const auto cell = [board](Square square) {
        return QPoint(xiangqiColumn(square, board->orientation()), xiangqiRow(square, board->orientation()));
    };
    driver.moveCursor(board, cell(board->cursorSquare()), cell(moveFrom(move)));
    driver.press(board, Qt::Key_Return);
    // The cursor's place is read again, since the first half of the move has left it on the origin
    // square.
    driver.moveCursor(board, cell(board->cursorSquare()), cell(moveTo(move)));
    driver.press(board, Qt::Key_Return);
    driver.flush();
}

TEST_F(XiangqiAiPageTest, PlaysAWholeGameAgainstTheComputer)
{
    open(services());
    start(1, "red");
    XiangqiAiPage* shown = page();
    XiangqiBoardView* board = shown->board();
    // The board needs the keyboard focus before any of the key presses can reach it.
    board->setFocus(Qt::TabFocusReason);
    LocalXiangqiGame* game = shown->game();
    // The move history as coordinate text such as "h2e2", the form in which the computer takes it.
    const auto texts = [game] {
        std::vector<std::string> moves;
        for (const Move m : game->moves()) moves.push_back(squareName(moveFrom(m)) + squareName(moveTo(m)));
        return moves;
    };
    bool resigned = false;
    while (resultSheet() == nullptr) {
        // Also stops waiting when the game has ended, because after the computer's last move the
        // user's turn never comes.
        ASSERT_TRUE(driver.pumpUntil([&] { return game->humanToMove() || game->end() != XiangqiLocalEnd::none; }, 150ms));
        if (game->end() != XiangqiLocalEnd::none) break;
        // Caps the game at about 300 moves of both sides together, so that two weak players can't
        // keep the test running. The resignation goes through the button and its confirmation like
        // a user's.
        if (game->moves().size() >= 300) {
            driver.click(action("xiangqi-resign"));
            driver.settle();
            driver.click(driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
            resigned = true;
            break;
        }
        // The user's side is played by the level 1 computer as well. The seed grows with the
        // history, 11 for the first move and 13 after two, so equal histories lead to equal
        // choices.
        const std::optional<std::string> chosen =
            xiangqiAiMoveSync(kXiangqiStartFen, 1, texts(), 11 + std::int64_t(game->moves().size()));
        ASSERT_TRUE(chosen);
        XiangqiPosition position = game->position();
        const std::optional<Move> move = parseCoord(position, *chosen);
        ASSERT_TRUE(move);
        const std::size_t before = game->moves().size();
        playWithKeys(driver, board, *move);
        // The keys must have made exactly one move, and the next check makes sure it was the
        // chosen one.
        ASSERT_EQ(game->moves().size(), before + 1) << *chosen;
        EXPECT_EQ(game->moves().back(), *move);
    }
    // The sheet follows the end after a delay, and both ways out of the loop can get here before
    // it is shown.
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    EXPECT_NE(game->end(), XiangqiLocalEnd::none);
    EXPECT_EQ(resigned, game->end() == XiangqiLocalEnd::resign);
    const XiangqiAiRecord::Counts counts = XiangqiAiRecord::get(driver.store(), 1);
    // Whatever the result, one game is recorded under level 1, exactly once.
    EXPECT_EQ(counts.wins + counts.losses + counts.draws, 1);
    driver.click(driver.find<QPushButton>(QStringLiteral("game-result-secondary")));
    // A depth of 1 means that only the home page is left.
    ASSERT_TRUE(driver.pumpUntil([this] { return driver.navigator().depth() == 1 && !driver.navigator().isTransitioning(); }));
    driver.settle();
    EXPECT_EQ(page(), nullptr);
}

TEST_F(XiangqiAiPageTest, TheComputerThinksOffTheInterfaceThread)
{
    // Starts with no permits, so the search blocks until one is released. It is shared because the
    // worker's function holds it too.
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    // A failing check must not leave the worker blocked for ever.
    struct Release {
        std::shared_ptr<std::counting_semaphore<8>> gate;
        // Runs when the test body is left, also by a failed assertion, and so before the fixture's
        // driver and its workers go. With the one permit given below that makes three at most,
        // within the limit of eight.
        ~Release() { gate->release(2); }
    } release{gate};
    // A level 8 search, held on the worker until the test lets it go.
    const XiangqiAiMoveFunction blocked = [workers = &driver.workers, gate](std::string fen, int level, std::vector<std::string> moves, std::optional<std::int64_t>) {
        // The inner function takes copies of the position, level and history, because it runs on
        // the worker after this call has returned.
        return games::runGameAi(*workers, [gate, fen, level, moves] {
            gate->acquire();
            return xiangqiAiMoveSync(fen, level, moves, 1);
        });
    };
    open(services(blocked));
    start(8, "red");
    XiangqiAiPage* shown = page();
    play("h2e2");
    // Long enough to see that the thinking state and the moving dots last while the worker is
    // blocked.
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->thinking());
    EXPECT_TRUE(shown->bar(kBlack)->isThinking());
    EXPECT_TRUE(shown->bar(kBlack)->dots()->isVisible());
    EXPECT_TRUE(shown->bar(kBlack)->dots()->isTicking());
    // The page still paints and takes input.
    EXPECT_FALSE(shown->grab().isNull());
    driver.click(action("xiangqi-flip"));
    EXPECT_EQ(shown->orientation(), kBlack);
    // One permit for the one search that waits; its move is then the second of the game.
    gate->release();
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->moves().size() == 2; }));
    EXPECT_FALSE(shown->bar(kBlack)->isThinking());
    EXPECT_TRUE(shown->game()->humanToMove());
}

} // namespace
