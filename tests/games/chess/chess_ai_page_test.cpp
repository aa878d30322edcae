// The set-up sheet and the page against the computer: opening, the stored choice, the actions, the
// result sheet, a whole game played with the keyboard, and the computer thinking off the interface thread.
#include "games/chess/chess_ai_page.h"

#include "games/chess/chess_ai.h"
#include "games/chess/chess_board.h"
#include "games/chess/chess_notation.h"
#include "games/core/ai_worker.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_move_strip.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <deque>
#include <functional>
#include <semaphore>

using namespace kavo;
using namespace kavo::chess;
using namespace std::chrono_literals;

namespace {

// Drives the set-up sheet and the page as a user would: open() shows the sheet from the home page,
// start() makes the choices and waits for the page, and the finders then look widgets up by object
// name. The driver owns the clock, the preferences and the workers, so a second opening in one
// test sees what the first one stored.
class ChessAiPageTest : public ::testing::Test {
protected:
    // Without a move source the page finds the computer's replies itself, which the whole-game
    // test relies on; a test that needs known replies passes its own source.
    ChessAiServices services(ChessMoveSource moves = {})
    {
        ChessAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        s.moves = std::move(moves);
        return s;
    }
    // Opens the sheet from the home page; the flag says when openChessAi returned.
    std::shared_ptr<bool> open(ChessAiServices s)
    {
        auto done = driver.run(openChessAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    // Level 0 and a null side leave the sheet's preselected choice alone, which on a first opening
    // is level 3 and white. The wait also covers the page transition, so the next click meets a
    // page at rest.
    void start(int level, const char* side)
    {
        if (level > 0) driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-%1").arg(level)));
        if (side != nullptr) driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-") + QLatin1String(side)));
        driver.click(driver.find<QPushButton>(QStringLiteral("chess-ai-setup-start")));
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    ChessAiPage* page() const { return driver.find<ChessAiPage>(QStringLiteral("chess-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("game-result")); }
    GameActionButton* action(const char* key) const { return driver.find<GameActionButton>(QString::fromLatin1(key)); }

    // Replies from a list, at once.
    static ChessMoveSource replies(std::shared_ptr<std::deque<std::string>> list)
    {
        // The list is held through a shared pointer, so copies of this source take from one queue
        // and a test gets its replies in order. An empty list answers with no move.
        return [list](std::string, int, std::vector<std::string>, std::optional<std::int64_t>) -> QCoro::Task<std::optional<std::string>> {
            std::optional<std::string> reply;
            if (!list->empty()) {
                reply = list->front();
                list->pop_front();
            }
            co_return reply;
        };
    }

    test::VsComputerDriver driver;
};

TEST_F(ChessAiPageTest, AFirstOpeningPreselectsLevelThreeAndWhiteWithAnEmptyRecord)
{
    auto done = open(services());
    auto* chips = driver.find<GameLevelChips>(QString());
    auto* three = driver.find<GameChoiceChip>(QStringLiteral("level-chip-3"));
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->isSelected());
    EXPECT_EQ(three->text(), QStringLiteral("3 · ") + gameText(nullptr, QStringLiteral("level_3")));
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-white"))->isSelected());
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("chess-ai-record"))->text(), QStringLiteral("Record: 0 W · 0 L · 0 D"));
    (void)chips;
    // Dismissed: nothing stored, nothing pushed.
    driver.overlay()->back();
    // Gives openChessAi the turns it needs to return after the sheet is dismissed; the flag is
    // read next.
    driver.settle();
    EXPECT_TRUE(*done);
    EXPECT_FALSE(driver.preferences().contains(chessAiDescription().levelKey()));
    EXPECT_EQ(driver.navigator().depth(), 1);
}

TEST_F(ChessAiPageTest, RandomIsStoredAsTextAndPreselectedNextTime)
{
    ChessAiServices s = services();
    // Fixes the draw behind "random": false makes the user black, as checked below.
    s.coin = [] { return false; };
    open(s);
    start(5, "random");
    // What is stored is the choice "random", not the colour drawn from it; otherwise the next
    // opening would preselect black.
    EXPECT_EQ(driver.preferences().getString(chessAiDescription().sideKey()), QStringLiteral("random"));
    EXPECT_EQ(driver.preferences().getInt(chessAiDescription().levelKey()), 5);
    EXPECT_EQ(page()->game()->humanSide(), kBlack);
    // Leaves the game page first, so the second sheet opens over the home page again.
    driver.navigator().pop();
    driver.settle();
    open(services());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-random"))->isSelected());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-5"))->isSelected());
}

TEST_F(ChessAiPageTest, AStoredLevelOutsideTheRangeIsClamped)
{
    // Levels run from 1 to 8: a stored 9 reads as 8, and the -3 below reads as 1. Both the sheet
    // and the direct read have to clamp.
    driver.preferences().setInt(chessAiDescription().levelKey(), 9);
    open(services());
    EXPECT_TRUE(driver.find<GameChoiceChip>(QStringLiteral("level-chip-8"))->isSelected());
    EXPECT_EQ(readGameAiChoice(driver.store(), chessAiDescription()).level, 8);
    driver.preferences().setInt(chessAiDescription().levelKey(), -3);
    EXPECT_EQ(readGameAiChoice(driver.store(), chessAiDescription()).level, 1);
}

TEST_F(ChessAiPageTest, AsBlackTheComputerMovesNoSoonerThanFourHundredFiftyMillisecondsAndUndoWaitsForTheUser)
{
    auto list = std::make_shared<std::deque<std::string>>(std::deque<std::string>{"e2e4", "g1f3"});
    open(services(replies(list)));
    // The clicks are made here and not through start(), which would wait out the transition and
    // could miss the moment the computer begins to think.
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-black")));
    driver.click(driver.find<QPushButton>(QStringLiteral("chess-ai-setup-start")));
    // The fine 1ms polling matters for the measurement: noticing the start late would make the
    // measured wait shorter than the real one.
    ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && page()->game()->thinking(); }, 1ms));
    const std::int64_t began = driver.clock.monotonicMillis();
    ASSERT_TRUE(driver.pumpUntil([this] { return page()->game()->moves().size() == 1; }, 1ms));
    // The listed reply is ready at once, so the whole wait is the page's own minimum delay.
    EXPECT_GE(driver.clock.monotonicMillis() - began, 450);
    EXPECT_EQ(page()->orientation(), kBlack);
    // The one move on the board is the computer's, so there is nothing of the user's to take back.
    EXPECT_FALSE(action("chess-undo")->isEnabled());
    // The move text is parsed against a copy, which leaves the game's own position untouched.
    ChessPosition position = page()->game()->position().copy();
    page()->game()->playHuman(*parseUci(position, "e7e5"));
    EXPECT_TRUE(action("chess-undo")->isEnabled());
}

TEST_F(ChessAiPageTest, AMatchFromAPositionWithBlackToMoveNumbersItsMovesFromThatPosition)
{
    auto list = std::make_shared<std::deque<std::string>>(std::deque<std::string>{"e7e5", "b8c6"});
    ChessAiServices s = services(replies(list));
    // White has already played e4 and black is to move in move 7. The user takes white, so the
    // computer opens: its e5 is numbered "7…", the user's Nf3 starts "8.", and Nc6 completes that
    // move and has no number of its own.
    s.start = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 7";
    open(std::move(s));
    start(0, "white");
    ASSERT_TRUE(driver.pumpUntil([this] { return page()->game()->moves().size() == 1; }));
    GameMoveStrip* strip = page()->strip();
    EXPECT_EQ(strip->moves(), QStringList{"e5"});
    EXPECT_EQ(strip->numberBefore(0), QStringLiteral("7…"));
    // The computer's opening move stays; the user's own first move is what Undo waits for.
    EXPECT_FALSE(action("chess-undo")->isEnabled());
    ChessPosition position = page()->game()->position().copy();
    page()->game()->playHuman(*parseUci(position, "g1f3"));
    ASSERT_TRUE(driver.pumpUntil([this] { return page()->game()->moves().size() == 3; }));
    EXPECT_EQ(strip->moves(), (QStringList{"e5", "Nf3", "Nc6"}));
    EXPECT_EQ(strip->numberBefore(1), QStringLiteral("8."));
    EXPECT_EQ(strip->numberBefore(2), QString());
    EXPECT_LT(strip->chipRect(0).right(), strip->chipRect(1).left());
    EXPECT_TRUE(action("chess-undo")->isEnabled());
    // Undo takes back the user's move together with the reply: Nf3 and Nc6 go, three moves become
    // one, and the computer's opening e5 remains.
    driver.click(action("chess-undo"));
    EXPECT_EQ(page()->game()->moves().size(), 1u);
    EXPECT_EQ(strip->numberBefore(0), QStringLiteral("7…"));
}

// The result sheet opens a moment after the game ends. An undo inside that time has to cancel the
// opening, and a later end has to start the wait afresh.
TEST_F(ChessAiPageTest, UndoWithinTheResultDelayKeepsTheSheetClosedAndALaterEndOpensIt)
{
    // Fool's mate against the user.
    auto list = std::make_shared<std::deque<std::string>>(std::deque<std::string>{"e7e5", "d8h4", "d8h4"});
    // The mating move is listed twice, because after the undo the same g2g4 asks the source for a
    // reply again.
    open(services(replies(list)));
    start(0, nullptr);
    LocalChessGame* game = page()->game();
    const auto play = [&](const char* uci) {
        ChessPosition position = game->position().copy();
        game->playHuman(*parseUci(position, uci));
        // Returns once the reply is on the board, so the caller can check the end of the game
        // straight away.
        ASSERT_TRUE(driver.pumpUntil([&] { return !game->thinking(); }));
    };
    play("f2f3");
    play("g2g4");
    ASSERT_EQ(game->end(), ChessEnd::checkmate);
    driver.settle(200ms);
    driver.click(action("chess-undo"));
    EXPECT_EQ(game->end(), ChessEnd::none);
    // Well past the delay: a sheet still pending from the undone mate would have shown by now.
    driver.settle(1000ms);
    EXPECT_EQ(resultSheet(), nullptr);
    play("g2g4");
    ASSERT_EQ(game->end(), ChessEnd::checkmate);
    // Brackets the delay: the sheet is still closed after 400ms and open after 500ms.
    driver.settle(400ms);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.settle(100ms);
    ASSERT_NE(resultSheet(), nullptr);
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("game-result-title"))->text(), gameText(nullptr, QStringLiteral("you_lost")));
    EXPECT_NE(action("chess-new-game"), nullptr);
}

TEST_F(ChessAiPageTest, FlipSwapsTheBarsAndTurnsTheBoard)
{
    // The empty list is enough here: the user has white and makes no move, so the computer is not
    // asked for one.
    open(services(replies(std::make_shared<std::deque<std::string>>())));
    start(0, nullptr);
    ChessAiPage* shown = page();
    // Y grows downwards, so the greater value puts the user's white bar below the board and
    // black's above it; the flip has to exchange both.
    EXPECT_GT(shown->bar(kWhite)->y(), shown->board()->y());
    EXPECT_LT(shown->bar(kBlack)->y(), shown->board()->y());
    driver.click(action("chess-flip"));
    EXPECT_EQ(shown->orientation(), kBlack);
    EXPECT_EQ(shown->board()->orientation(), kBlack);
    EXPECT_LT(shown->bar(kWhite)->y(), shown->board()->y());
    EXPECT_GT(shown->bar(kBlack)->y(), shown->board()->y());
}

// The user's bar shows a person and the computer's a processor chip from the icon face, not the monitor of
// the line glyphs.
TEST_F(ChessAiPageTest, TheComputersBarShowsAChipAndTheUsersAPerson)
{
    open(services(replies(std::make_shared<std::deque<std::string>>())));
    start(0, nullptr);
    ChessAiPage* shown = page();
    // A bar may hold several glyphs, so one that meets the condition is enough.
    const auto shows = [](QWidget* bar, const std::function<bool(const GameGlyph&)>& is) {
        const QList<GameGlyph*> glyphs = bar->findChildren<GameGlyph*>();
        return std::any_of(glyphs.cbegin(), glyphs.cend(), [&is](const GameGlyph* glyph) { return is(*glyph); });
    };
    EXPECT_TRUE(shows(shown->bar(kBlack), [](const GameGlyph& glyph) { return glyph.facePoint() == kVeradChipPoint; }));
    EXPECT_TRUE(shows(shown->bar(kWhite), [](const GameGlyph& glyph) { return glyph.glyph() == VeradGlyph::person && !glyph.facePoint(); }));
}

TEST_F(ChessAiPageTest, TheGameRegistersItsHallEntryAndRulesSheet)
{
    GameServices games(driver.clock, driver.workers);
    registerChessGame(games, services());
    ASSERT_TRUE(games.hallEntries.contains(QStringLiteral("chess")));
    EXPECT_TRUE(games.hallEntries.find(QStringLiteral("chess"))->computerPage);
    EXPECT_TRUE(games.rulesSheets.contains(QStringLiteral("chess")));
    // Calls the registered entry directly, with an empty object for the game's data, and expects
    // the set-up sheet to open from it.
    games.hallEntries.find(QStringLiteral("chess"))->computerPage(driver.home(), Json::object());
    driver.settle();
    EXPECT_TRUE(games.onlineViews.contains(QStringLiteral("chess")));
    EXPECT_NE(driver.find(QStringLiteral("chess-ai-setup")), nullptr);
}

// Presses keys on the board until the move is played: the cursor to the origin, Enter, to the
// destination, Enter, and for a promotion the choice in the picker.
void playWithKeys(test::VsComputerDriver& driver, ChessBoardView* board, Move move)
{
    // With a board side of 8 each square is one unit wide, so the corner of its rectangle is its
    // column and row on screen. The orientation is passed in, so the keys also fit a flipped
    // board.
    const auto cell = [board](Square sq) {
        const QRectF r = chessSquareRect(sq, 8, board->orientation());
        return QPoint(int(r.x()), int(r.y()));
    };
    // The cursor stays where the last move left it, so the way is measured from its present
    // square, here and again after the origin is chosen.
    driver.moveCursor(board, cell(board->cursorSquare()), cell(moveFrom(move)));
    driver.press(board, Qt::Key_Return);
    driver.moveCursor(board, cell(board->cursorSquare()), cell(moveTo(move)));
    driver.press(board, Qt::Key_Return);
    if (!board->promotionChoices().empty()) {
        // Queen, knight, rook, bishop from the destination inwards.
        static constexpr int kOrder[] = {kQueen, kKnight, kRook, kBishop};
        // The picker opens on its first entry, the queen, so the index in the order is the number
        // of Down presses: none for a queen, two for a rook.
        int steps = 0;
        while (kOrder[steps] != movePromotion(move)) ++steps;
        for (int i = 0; i < steps; ++i) driver.press(board, Qt::Key_Down);
        driver.press(board, Qt::Key_Return);
    }
    driver.flush();
}

TEST_F(ChessAiPageTest, PlaysAWholeGameAgainstTheComputer)
{
    open(services());
    start(1, "white");
    ChessAiPage* shown = page();
    ChessBoardView* board = shown->board();
    // The moves are played with key presses, so the board takes the focus first.
    board->setFocus(Qt::TabFocusReason);
    LocalChessGame* game = shown->game();
    // The search below gets the starting position and all the moves so far as text, not the
    // current position.
    const auto texts = [game] {
        std::vector<std::string> moves;
        for (const Move m : game->moves()) moves.push_back(moveUci(m));
        return moves;
    };
    bool resigned = false;
    while (resultSheet() == nullptr) {
        ASSERT_TRUE(driver.pumpUntil([&] { return game->humanToMove() || game->end() != ChessEnd::none; }, 150ms));
        if (game->end() != ChessEnd::none) break;
        // Two weak players may go on for very long; at 300 half-moves the user resigns, which ends
        // the loop and takes the game through the confirmation dialog.
        if (game->moves().size() >= 300) {
            driver.click(action("chess-resign"));
            driver.settle();
            driver.click(driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
            resigned = true;
            break;
        }
        // The user's side is played by the level 1 computer with a seed taken from the move count:
        // 7 for the first move, 9 once two moves are on the board. The same game so far thus gets
        // the same seed.
        const std::optional<std::string> chosen =
            chessAiMoveSync("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, texts(), 7 + std::int64_t(game->moves().size()));
        ASSERT_TRUE(chosen);
        ChessPosition position = game->position().copy();
        const std::optional<Move> move = parseUci(position, *chosen);
        ASSERT_TRUE(move);
        const std::size_t before = game->moves().size();
        playWithKeys(driver, board, *move);
        // Exactly one more: the computer's reply comes after its delay, so right after the keys
        // just the user's move has been added.
        ASSERT_EQ(game->moves().size(), before + 1) << *chosen;
        EXPECT_EQ(game->moves().back(), *move);
    }
    // The loop can leave as soon as the game has ended, while the sheet follows a little later.
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    EXPECT_NE(game->end(), ChessEnd::none);
    EXPECT_EQ(resigned, game->end() == ChessEnd::resign);
    // The finished game is counted once, under the level it was played at, whichever way it ended.
    const ChessAiRecord::Counts counts = ChessAiRecord::get(driver.store(), 1);
    EXPECT_EQ(counts.wins + counts.losses + counts.draws, 1);
    driver.click(driver.find<QPushButton>(QStringLiteral("game-result-secondary")));
    ASSERT_TRUE(driver.pumpUntil([this] { return driver.navigator().depth() == 1 && !driver.navigator().isTransitioning(); }));
    driver.settle();
    EXPECT_EQ(page(), nullptr);
}

TEST_F(ChessAiPageTest, TheComputerThinksOffTheInterfaceThread)
{
    // Starts with no permits, so the computer's job blocks on its worker until the test releases
    // it.
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    // A failing check must not leave the worker blocked for ever.
    struct Release {
        std::shared_ptr<std::counting_semaphore<8>> gate;
        // Runs before the fixture and its workers are torn down. With the single release further
        // down this makes three permits at most, within the semaphore's limit of eight.
        ~Release() { gate->release(2); }
    } release{gate};
    const ChessMoveSource blocked = [workers = &driver.workers, gate](std::string fen, int level, std::vector<std::string> moves, std::optional<std::int64_t>) {
        // The job runs on a worker after this lambda has returned, so it holds its own copies of
        // the position, the level and the moves.
        return games::runGameAi(*workers, [gate, fen, level, moves] {
            gate->acquire();
            return chessAiMoveSync(fen, level, moves, 1);
        });
    };
    open(services(blocked));
    start(1, "white");
    ChessAiPage* shown = page();
    ChessPosition position = shown->game()->position().copy();
    shown->game()->playHuman(*parseUci(position, "e2e4"));
    // Longer than the minimum delay of 450ms, so a computer that is still thinking is waiting for
    // the blocked worker and not for the delay.
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->thinking());
    EXPECT_TRUE(shown->bar(kBlack)->isThinking());
    EXPECT_TRUE(shown->bar(kBlack)->dots()->isVisible());
    EXPECT_TRUE(shown->bar(kBlack)->dots()->isTicking());
    // The page still paints and takes input.
    EXPECT_FALSE(shown->grab().isNull());
    driver.click(action("chess-flip"));
    EXPECT_EQ(shown->orientation(), kBlack);
    // One permit frees the one waiting job; its move then arrives as the second of the game and
    // the turn goes back to the user.
    gate->release();
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->moves().size() == 2; }));
    EXPECT_FALSE(shown->bar(kBlack)->isThinking());
    EXPECT_TRUE(shown->game()->humanToMove());
}

} // namespace
