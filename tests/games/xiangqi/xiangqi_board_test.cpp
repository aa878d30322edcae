// The xiangqi board view through the mouse and the keyboard cursor: selection, moves, the refusal
// toast, the wait text, and which new inputs animate and stamp "Check!".
#include "games/xiangqi/xiangqi_board.h"

#include "games/shell/game_feedback.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::xiangqi;

namespace {

// Drives a XiangqiBoardView with mouse and key events and reads back its selection, toast,
// animation and stamp. The fixture shows a board of cell 40 on which red may move; its helpers
// turn square names into pixels or arrow presses. Cue names gather in a shared list and the moves
// the board reports in a vector, so a test can compare both with what it did. The timing checks
// count the milliseconds advanced, including the 50 that end each tap and drag.
std::shared_ptr<MethodChannelGameSoundPlayer> recording(std::shared_ptr<QStringList> sounds)
{
    auto player = std::make_shared<MethodChannelGameSoundPlayer>();
    // The observer holds its own shared pointer, so the list lives as long as the player can still
    // report a cue. Only the name is kept; the number beside it is dropped.
    player->setObserver({{}, [sounds](const QString& name, double) { sounds->append(name); }});
    return player;
}

class XiangqiBoardTest : public test::GameShellTest {
protected:
    // A frame paints the whole board: frames of the screen's pace keep the test quick.
    XiangqiBoardTest()
        : GameShellTest(std::chrono::milliseconds(16)), sounds(std::make_shared<QStringList>()), feedback(clock, recording(sounds))
    {
        board = new XiangqiBoardView(&feedback, &window);
        // A cell of 40.
        board->setGeometry(10, 10, 372, 436);
        // The callback only records the move. No new position is set in answer, so the same cannon
        // move can be made three times in one test.
        board->setOnMove([this](Move m) { played.push_back(m); });
        board->setSide(kRed);
        board->show();
        QCoreApplication::processEvents();
        (void)feedback.load();
        QCoreApplication::processEvents();
    }
    QPoint centre(const char* name) const { return board->pointOf(parseSquare(name)).toPoint(); }
    void tap(const char* name)
    {
        QTest::mouseClick(board, Qt::LeftButton, {}, centre(name));
        advance(50);
    }
    // The step of 12 pixels each way comes first so that the pointer has travelled before it
    // reaches the target, even when that target lies only 3 pixels from the press.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(board, Qt::LeftButton, {}, from);
        QTest::mouseMove(board, from + QPoint(12, -12));
        QTest::mouseMove(board, to);
        QTest::mouseRelease(board, Qt::LeftButton, {}, to);
        advance(50);
    }
    void key(int k) { QTest::keyClick(board, Qt::Key(k)); }
    // Walks the cursor with one arrow press per column and row, counted as seen on screen so that
    // it works in either orientation. From e3 to h2 with red at the bottom, column 4 to 7 and row
    // 6 to 7 give three Rights and one Down. The way is counted here and not read back from the
    // board.
    void cursorTo(const char* name)
    {
        const Square target = parseSquare(name);
        const QPoint want(xiangqiColumn(target, board->orientation()), xiangqiRow(target, board->orientation()));
        const Square now = board->cursorSquare();
        QPoint at(xiangqiColumn(now, board->orientation()), xiangqiRow(now, board->orientation()));
        for (; at.x() < want.x(); ++at.rx()) key(Qt::Key_Right);
        for (; at.x() > want.x(); --at.rx()) key(Qt::Key_Left);
        for (; at.y() < want.y(); ++at.ry()) key(Qt::Key_Down);
        for (; at.y() > want.y(); --at.ry()) key(Qt::Key_Up);
    }
    // parseCoord works on a copy, so the caller's position stays as it was. The result is
    // dereferenced without a check: the text must be a move that parseCoord accepts in this
    // position.
    static Move move(const XiangqiPosition& from, const char* text)
    {
        XiangqiPosition copy = from;
        return *parseCoord(copy, text);
    }

    // Must stay declared before feedback: members are initialised in this order, and feedback's
    // player copies this pointer.
    std::shared_ptr<QStringList> sounds;
    GameFeedback feedback;
    XiangqiBoardView* board = nullptr;
    std::vector<Move> played;
    const XiangqiPosition start = positionFromFen();
};

TEST_F(XiangqiBoardTest, TheCursorWaitsForTheKeyboard)
{
    // A page that opens gives the board the focus: the cursor square stays unmarked.
    board->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(board->hasFocus());
    EXPECT_FALSE(board->showsCursor());
    // Qt sends no new focus event to a widget that already has the focus, so the focus is dropped
    // first to deliver the next reason.
    board->clearFocus();
    board->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(board->showsCursor());
    // An arrow key shows it, as Tab does.
    key(Qt::Key_Up);
    EXPECT_TRUE(board->showsCursor());
    tap("e3");
    EXPECT_FALSE(board->showsCursor());
    board->clearFocus();
    board->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(board->showsCursor());
}

TEST_F(XiangqiBoardTest, TheSameMoveByTapDragAndKeys)
{
    const Move cannon = move(start, "h2e2");
    tap("h2");
    EXPECT_EQ(board->selected(), parseSquare("h2"));
    // Along the rank i2 and g2 to c2 make 6, up the file h3 to h6 make 4, and h1 is one more. The
    // twelfth is the capture of the horse on h9 over the cannon on h7.
    EXPECT_EQ(board->targets().size(), 12u);
    tap("e2");
    EXPECT_FALSE(board->selected());
    drag(centre("h2"), centre("e2"));
    board->setFocus(Qt::TabFocusReason);
    // The cursor starts on red's middle soldier; Up is away from the user.
    EXPECT_EQ(board->cursorSquare(), parseSquare("e3"));
    EXPECT_EQ(board->accessibleName(), QStringLiteral("e3, Red Soldier"));
    cursorTo("h2");
    key(Qt::Key_Return);
    EXPECT_EQ(board->selected(), parseSquare("h2"));
    // Three files left of h is e, so the second Return plays h2e2 like the taps and the drag
    // before it.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_EQ(played, (std::vector<Move>{cannon, cannon, cannon}));
    EXPECT_TRUE(board->showsCursor());
    // Turned round, Up still goes away from the user: towards red's side.
    board->setOrientation(kBlack);
    const Square before = board->cursorSquare();
    key(Qt::Key_Up);
    // One rank is 16 in a square's number. With black at the bottom the low ranks are at the top,
    // so Up takes e2 to e1.
    EXPECT_EQ(board->cursorSquare(), before - 16);
}

TEST_F(XiangqiBoardTest, ARefusalPlaysTheCueAndExplainsItselfAndANewOneRestartsTheToast)
{
    tap("b0");
    // Drops the select cue of the first tap, so that the list below holds the refusal's cue alone.
    sounds->clear();
    // The horse's leg on c0 is taken by the elephant.
    tap("d1");
    EXPECT_FALSE(board->selected());
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(*sounds, QStringList{"illegal"});
    ASSERT_TRUE(board->toastShown());
    EXPECT_EQ(board->toastText(), QStringLiteral("The horse's leg is blocked"));
    advance(1000);
    EXPECT_DOUBLE_EQ(board->toastOpacity(), 1);
    tap("a3");
    tap("a2");
    EXPECT_EQ(board->toastText(), QStringLiteral("Soldiers never move backward"));
    // The new toast is 50 ms old and still fading in. The first one, 1150 ms old by now, would
    // stand at full opacity, so a value below 1 proves the restart.
    EXPECT_LT(board->toastOpacity(), 1);
    // Fading in over 160 ms, shown until 1.64 s, gone at 2 s.
    advance(200);
    EXPECT_DOUBLE_EQ(board->toastOpacity(), 1);
    // 50 + 200 + 1600 puts the toast at 1850 ms, inside its fade-out; the 300 after that take it
    // to 2150, past its end.
    advance(1600);
    EXPECT_GT(board->toastOpacity(), 0);
    EXPECT_LT(board->toastOpacity(), 1);
    advance(300);
    EXPECT_FALSE(board->toastShown());
}

TEST_F(XiangqiBoardTest, WithNothingSelectedATapOrDragOffAnOwnPieceDoesNothing)
{
    sounds->clear();
    tap("e5");
    tap("a6");
    drag(centre("e5"), centre("e4"));
    drag(centre("a6"), centre("a5"));
    EXPECT_FALSE(board->selected());
    EXPECT_TRUE(sounds->isEmpty());
    EXPECT_FALSE(board->toastShown());
    // A piece of the own side answers with the select cue; a second tap on it lets go.
    tap("c0");
    // With c0 selected, a tap on another own piece moves the selection there instead of being
    // refused as a target.
    tap("g0");
    EXPECT_EQ(board->selected(), parseSquare("g0"));
    EXPECT_EQ(*sounds, (QStringList{"select", "select"}));
    tap("g0");
    EXPECT_FALSE(board->selected());
}

TEST_F(XiangqiBoardTest, ADropOnTheOwnPointOrOffTheBoardKeepsTheSelection)
{
    drag(centre("h2"), centre("h2") + QPoint(3, 3));
    EXPECT_EQ(board->selected(), parseSquare("h2"));
    // The point (1, 1) is inside the widget but in the margin, too far from the nearest crossing
    // to count as a square.
    drag(centre("h2"), QPoint(1, 1));
    EXPECT_EQ(board->selected(), parseSquare("h2"));
    EXPECT_TRUE(played.empty());
    // A drop on a point it cannot reach (its own soldier's) refuses and lets go.
    drag(centre("h2"), centre("g3"));
    EXPECT_FALSE(board->selected());
    EXPECT_TRUE(played.empty());
}

TEST_F(XiangqiBoardTest, WhileTheUserMayNotMoveATouchedPieceShowsTheWaitText)
{
    board->setSide(std::nullopt);
    board->setWaitText(QStringLiteral("Thinking…"));
    // The point e5 is empty, so it stays silent; e6 holds a black soldier, and with no side
    // allowed to move a touch on it brings the text.
    tap("e5");
    EXPECT_FALSE(board->toastShown());
    tap("e6");
    EXPECT_FALSE(board->selected());
    ASSERT_TRUE(board->toastShown());
    EXPECT_EQ(board->toastText(), QStringLiteral("Thinking…"));
    // After the end there is no text: nothing shows.
    advance(2100);
    board->setWaitText(std::nullopt);
    tap("e3");
    EXPECT_FALSE(board->toastShown());
    EXPECT_FALSE(board->selected());
}

TEST_F(XiangqiBoardTest, ARefusedKeyboardMoveShowsTheSameToast)
{
    board->setFocus(Qt::TabFocusReason);
    cursorTo("b0");
    key(Qt::Key_Return);
    cursorTo("d1");
    key(Qt::Key_Return);
    ASSERT_TRUE(board->toastShown());
    EXPECT_EQ(board->toastText(), QStringLiteral("The horse's leg is blocked"));
    // Escape with nothing selected is left to the page.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event is sent by hand because its accepted flag has to be read afterwards. A QKeyEvent
    // starts out accepted, so the false below means that it was really ignored.
    QCoreApplication::sendEvent(board, &escape);
    EXPECT_FALSE(escape.isAccepted());
}

TEST_F(XiangqiBoardTest, OneNewPlyAnimatesButTwoAtOnceOrATakeBackDoNot)
{
    XiangqiPosition position = start;
    board->setPosition(position, std::nullopt);
    const Move first = move(position, "h2e2");
    position.makeMove(first);
    // Selects a soldier so that the next line can show a new position clearing the selection.
    tap("c3");
    board->setPosition(position, first);
    EXPECT_FALSE(board->selected());
    EXPECT_EQ(board->animatedMove(), first);
    advance(XiangqiBoardView::kMoveMillis + 20);
    EXPECT_FALSE(board->animatedMove());
    // Two plies at once.
    const Move second = move(position, "h9g7");
    position.makeMove(second);
    const Move third = move(position, "h0g2");
    position.makeMove(third);
    // The last move alone would look like a single new ply. The board still holds the position two
    // plies back, so the step must not animate.
    board->setPosition(position, third);
    EXPECT_FALSE(board->animatedMove());
    // A take-back.
    position.unmakeMove();
    // The last move differs from the one shown before, but the position has gone back a ply, so
    // there is nothing to slide.
    board->setPosition(position, second);
    EXPECT_FALSE(board->animatedMove());
    // The same inputs again change nothing.
    tap("a3");
    board->setPosition(position, second);
    EXPECT_EQ(board->selected(), parseSquare("a3"));
}

TEST_F(XiangqiBoardTest, TheStampPlaysOnlyWithAnAnimatedMoveThatGivesCheck)
{
    XiangqiPosition position = positionFromFen("3k5/9/9/9/9/9/9/9/9/R3K4 w - - 0 1");
    board->setPosition(position, std::nullopt);
    // The rook reaches a9 with b9 and c9 empty, so it attacks the king on d9.
    const Move check = move(position, "a0a9");
    position.makeMove(check);
    board->setPosition(position, check);
    ASSERT_TRUE(board->stampShown());
    EXPECT_DOUBLE_EQ(board->stampValue(), 0);
    advance(400);
    EXPECT_GT(board->stampValue(), 0.4);
    // 900 ms after the move the stamp is over: it is hidden and its value rests at 1.
    advance(500);
    EXPECT_FALSE(board->stampShown());
    EXPECT_DOUBLE_EQ(board->stampValue(), 1);
    // A position shown in check without its move: the glow alone.
    XiangqiBoardView fresh(&feedback, &window);
    fresh.setGeometry(10, 10, 372, 436);
    fresh.show();
    fresh.setPosition(position, std::nullopt);
    EXPECT_FALSE(fresh.stampShown());
    // A quiet move animates without a stamp.
    XiangqiPosition quiet = positionFromFen("3k5/9/9/9/9/9/9/9/9/R3K4 w - - 0 1");
    // The view still shows the checked position. It needs the one before the slide first, so that
    // the slide arrives as exactly one new ply.
    fresh.setPosition(quiet, std::nullopt);
    const Move slide = move(quiet, "a0a5");
    quiet.makeMove(slide);
    fresh.setPosition(quiet, slide);
    EXPECT_TRUE(fresh.animatedMove());
    EXPECT_FALSE(fresh.stampShown());
}

TEST(XiangqiIllegalKeyTest, EveryRefusalReasonHasItsTextKeyOrNone)
{
    // The loop below covers the reasons listed here, so a new reason needs a row of its own to be
    // tested.
    const std::vector<std::pair<XiangqiIllegal, const char*>> table{
        {XiangqiIllegal::horseLeg, "ill_horse_leg"},         {XiangqiIllegal::elephantEye, "ill_elephant_eye"},
        {XiangqiIllegal::elephantRiver, "ill_elephant_river"}, {XiangqiIllegal::palace, "ill_palace"},
        {XiangqiIllegal::pawnBackward, "ill_pawn_back"},     {XiangqiIllegal::pawnSideways, "ill_pawn_side"},
        {XiangqiIllegal::cannonScreen, "ill_cannon"},        {XiangqiIllegal::blocked, "ill_blocked"},
        {XiangqiIllegal::flyingGeneral, "ill_flying"},       {XiangqiIllegal::mustAnswerCheck, "ill_check"},
        {XiangqiIllegal::exposesKing, "ill_exposes"},        {XiangqiIllegal::pattern, "ill_pattern"},
        {XiangqiIllegal::notOwnPiece, ""},                   {XiangqiIllegal::ownPieceThere, ""},
    };
    for (const auto& [reason, key] : table) EXPECT_EQ(xiangqiIllegalKey(reason), QLatin1String(key)) << key;
    EXPECT_EQ(xiangqiIllegalKey(std::nullopt), QString());
}

} // namespace
