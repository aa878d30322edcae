// The chess board view through the mouse and the keyboard cursor.
#include "games/chess/chess_board.h"

#include "games/chess/chess_notation.h"
#include "games/shell/game_feedback.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::chess;

namespace {

// Drives a ChessBoardView with synthetic clicks, drags and key presses, then checks the state the
// view reports and the moves its callback delivers. The fixture builds one visible 400 by 400
// board for White, and every delivered move is appended to played. Squares are addressed by name:
// centre turns a name into a widget point for tap and drag. Nothing here applies a delivered move
// to the board, so the pieces stay where they are until a test calls setPosition, and the same
// move can be played several times.
class ChessBoardTest : public test::GameShellTest {
protected:
    ChessBoardTest() : feedback(clock, std::make_shared<MethodChannelGameSoundPlayer>())
    {
        board = new ChessBoardView(&feedback, &window);
        board->setGeometry(10, 10, 400, 400);
        board->setOnMove([this](Move m) { played.push_back(m); });
        board->setMovable(kWhite);
        board->show();
        // Delivers the pending show and layout events, so the board is ready before a test sends
        // its first input.
        QCoreApplication::processEvents();
    }
    // QTest wants whole pixels in the widget's own coordinates, hence the rounding of the
    // rectangle's centre.
    QPoint centre(const char* name) const { return board->squareRect(parseSquare(name)).center().toPoint(); }
    void tap(const char* name) { QTest::mouseClick(board, Qt::LeftButton, {}, centre(name)); }
    void drag(const char* from, const char* to)
    {
        QTest::mousePress(board, Qt::LeftButton, {}, centre(from));
        // A short first step off the press point comes before the jump to the target, so the view
        // sees movement begin on the origin square and then arrive elsewhere.
        QTest::mouseMove(board, centre(from) + QPoint(12, -12));
        QTest::mouseMove(board, centre(to));
        QTest::mouseRelease(board, Qt::LeftButton, {}, centre(to));
    }
    void key(int k) { QTest::keyClick(board, Qt::Key(k)); }
    static Move move(const char* fenText, const char* uci)
    {
        ChessPosition position(fenText);
        // The optional is dereferenced unchecked, so uci must name a move that parses in fenText.
        return *parseUci(position, uci);
    }

    GameFeedback feedback;
    ChessBoardView* board = nullptr;
    std::vector<Move> played;
};

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(ChessBoardTest, TheCursorWaitsForTheKeyboard)
{
    // A page that opens gives the board the focus: the cursor square stays unmarked.
    board->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(board->hasFocus());
    EXPECT_FALSE(board->showsCursor());
    // Setting the focus on a widget that already has it sends no focus event, so it is cleared
    // before each new reason is tried.
    board->clearFocus();
    board->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(board->showsCursor());
    // An arrow key shows it, as Tab does.
    key(Qt::Key_Up);
    EXPECT_TRUE(board->showsCursor());
    tap("e2");
    EXPECT_FALSE(board->showsCursor());
    board->clearFocus();
    board->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(board->showsCursor());
}

TEST_F(ChessBoardTest, TheSameMoveByTapDragAndKeys)
{
    const Move e4 = move(kStart, "e2e4");
    tap("e2");
    EXPECT_EQ(board->selected(), parseSquare("e2"));
    // A pawn on e2 can go to e3 or e4.
    EXPECT_EQ(board->targets().size(), 2u);
    tap("e4");
    drag("e2", "e4");
    board->setFocus(Qt::TabFocusReason);
    // The cursor starts on e2 for white; Up is away from the user.
    EXPECT_EQ(board->cursorSquare(), parseSquare("e2"));
    // Return picks up the pawn on e2, two Ups carry the cursor over e3 to e4, and the second
    // Return plays the move.
    key(Qt::Key_Return);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(board->cursorSquare(), parseSquare("e4"));
    EXPECT_EQ(board->accessibleName(), QStringLiteral("e4"));
    key(Qt::Key_Return);
    // One entry for each way of input, all equal, so flags and squares agree whichever way the
    // move was made.
    EXPECT_EQ(played, (std::vector<Move>{e4, e4, e4}));
    EXPECT_TRUE(board->showsCursor());
}

TEST_F(ChessBoardTest, TapsSelectMoveAndDeselectAndAMissIsIllegal)
{
    tap("g1");
    EXPECT_EQ(board->selected(), parseSquare("g1"));
    // A tap on another piece of one's own moves the selection there; a second tap on the same
    // piece clears it.
    tap("b1");
    EXPECT_EQ(board->selected(), parseSquare("b1"));
    tap("b1");
    EXPECT_FALSE(board->selected());
    tap("e5"); // nothing selected: ignored
    EXPECT_FALSE(board->selected());
    tap("b1");
    // The knight on b1 cannot reach b5, so the miss clears the selection and sends no move.
    tap("b5");
    EXPECT_FALSE(board->selected());
    EXPECT_TRUE(played.empty());
}

TEST_F(ChessBoardTest, ADropOnItsOwnSquareKeepsTheSelectionAndADropOffTheBoardToo)
{
    QTest::mousePress(board, Qt::LeftButton, {}, centre("e2"));
    QTest::mouseMove(board, centre("e2") + QPoint(15, 0));
    QTest::mouseMove(board, centre("e2"));
    QTest::mouseRelease(board, Qt::LeftButton, {}, centre("e2"));
    EXPECT_EQ(board->selected(), parseSquare("e2"));
    // The pawn cannot reach e5, so this drop on another square clears the selection, unlike the
    // drop on e2 above.
    drag("e2", "e5");
    EXPECT_FALSE(board->selected());
    EXPECT_TRUE(played.empty());
}

TEST_F(ChessBoardTest, ThePromotionPickerCancelsOnTheVeilAndCommitsOneChoice)
{
    // White's pawn on a7 has an empty a8 in front of it, so one pair of squares stands for four
    // moves and the board must ask which piece is meant.
    const char* promo = "3k4/P7/8/8/8/8/8/7K w - - 0 1";
    board->setPosition(ChessPosition(promo), std::nullopt);
    tap("a7");
    tap("a8");
    ASSERT_EQ(board->promotionChoices().size(), 4u);
    // The queen covers the destination; the column runs to the centre.
    EXPECT_EQ(board->promotionRect(kQueen), board->squareRect(parseSquare("a8")));
    EXPECT_EQ(board->promotionRect(kBishop), board->squareRect(parseSquare("a5")));
    // e4 lies outside the picker's column on the a-file, so the click cancels: the picker closes,
    // the selection goes and no move is sent.
    QTest::mouseClick(board, Qt::LeftButton, {}, centre("e4"));
    EXPECT_TRUE(board->promotionChoices().empty());
    EXPECT_FALSE(board->selected());
    EXPECT_TRUE(played.empty());
    tap("a7");
    tap("a8");
    QTest::mouseClick(board, Qt::LeftButton, {}, board->promotionRect(kKnight).center().toPoint());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(movePromotion(played[0]), kKnight);
    // With the keys: Escape closes, the arrows choose, Enter commits.
    board->setFocus(Qt::TabFocusReason);
    tap("a7");
    tap("a8");
    // Escape must drop the selection too: if a7 stayed selected, the next tap on it would deselect
    // the pawn and a8 would not open the picker.
    key(Qt::Key_Escape);
    EXPECT_TRUE(board->promotionChoices().empty());
    tap("a7");
    tap("a8");
    // The highlight starts on the queen, so two Downs pass the knight and reach the rook.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(movePromotion(played[1]), kRook);
}

TEST_F(ChessBoardTest, ANewPositionWithTheSameLastMoveClearsWithoutAnAnimation)
{
    ChessPosition position;
    const Move e4 = move(kStart, "e2e4");
    position.makeMove(e4);
    board->setMovable(kBlack);
    board->setPosition(position, e4);
    EXPECT_EQ(board->animatedMove(), e4);
    // Moves the clock past the end of the slide, after which no animated move is reported.
    advance(200);
    EXPECT_FALSE(board->animatedMove());
    tap("g8");
    ASSERT_TRUE(board->selected());
    board->setPosition(position, e4); // the same: nothing changes
    EXPECT_TRUE(board->selected());
    ChessPosition other("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    other.makeMove(*parseUci(other, "g8f6"));
    // The position now differs by a knight move while the last move given is still e4. The change
    // of position clears the selection, and the unchanged last move starts no slide.
    board->setPosition(other, e4);
    EXPECT_FALSE(board->selected());
    EXPECT_FALSE(board->animatedMove());
}

TEST_F(ChessBoardTest, WithoutTheTurnTapsAndDragsDoNothing)
{
    board->setMovable(kBlack);
    tap("e7");
    drag("e7", "e5");
    // With no movable side even White's own pawn, whose turn it is, does not respond.
    board->setMovable(std::nullopt);
    tap("e2");
    EXPECT_FALSE(board->selected());
    EXPECT_TRUE(played.empty());
}

TEST_F(ChessBoardTest, WithBlackAtTheBottomTheCornersAreH1AndA8AndUpStillGoesAway)
{
    board->setOrientation(kBlack);
    const QRectF b = board->boardRect();
    EXPECT_EQ(board->squareRect(parseSquare("h1")).topLeft(), b.topLeft());
    EXPECT_EQ(board->squareRect(parseSquare("a8")).bottomRight(), b.bottomRight());
    board->setMovable(kBlack);
    board->setPosition(ChessPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"), std::nullopt);
    board->setFocus(Qt::TabFocusReason);
    const Square start = board->cursorSquare();
    key(Qt::Key_Up);
    // Rank 1 is at the far edge now, so Up lowers the rank by one, and Left raises the file
    // because h is on the left.
    EXPECT_EQ(rankOf(board->cursorSquare()), rankOf(start) - 1);
    key(Qt::Key_Left);
    EXPECT_EQ(fileOf(board->cursorSquare()), fileOf(start) + 1);
}

TEST_F(ChessBoardTest, TheCursorSquareIsNamedWithItsPieceAndTheBoardDescribedByItsLabel)
{
    board->setSemanticLabel(QStringLiteral("Game board. Your move. Last move: none."));
    EXPECT_EQ(board->accessibleDescription(), QStringLiteral("Game board. Your move. Last move: none."));
    EXPECT_EQ(board->accessibleName(), QStringLiteral("e2, White Pawn"));
    board->setFocus(Qt::TabFocusReason);
    // Six steps from e2, ranks 3 to 8, end on the black king's square.
    for (int i = 0; i < 6; ++i) key(Qt::Key_Up);
    EXPECT_EQ(board->accessibleName(), QStringLiteral("e8, Black King"));
    window.setLocale(QLocale(QLocale::French));
    board->setLocale(QLocale(QLocale::French));
    key(Qt::Key_Left);
    EXPECT_EQ(board->accessibleName(), QStringLiteral("d8, Noirs Dame"));
}

} // namespace
