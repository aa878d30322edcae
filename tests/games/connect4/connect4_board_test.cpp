// The connect four board view: new discs found by comparing cells and let fall in batches, aiming by hover,
// press and slide, confirm taps and the keys, refusals with their flash, the winning line after the last
// disc landed, and the layout's board width.
#include "games/connect4/connect4_board.h"

#include "games/shell/game_feedback.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::connect4;

namespace {

// Drives a real Connect4BoardView with synthetic mouse and key events and checks what it gives
// back: the columns handed to onPlace, the refusals handed to onRejected and the cues that reach
// the sound player. Tests change the position with place() and then pass fresh inputsWith() to the
// view, which lets it notice new discs.
class Connect4BoardViewTest : public test::GameShellTest {
protected:
    Connect4BoardViewTest() : GameShellTest(std::chrono::milliseconds(5)), feedback(clock, player)
    {
        player->setObserver({{}, [this](const QString& name, double volume) {
                                 // The player reports a sound name, not a cue, so the name is
                                 // mapped back through the cue's variants. Sounds outside these
                                 // three cues are not recorded: an empty list proves silence for
                                 // select, illegal and drop and says nothing about the rest.
                                 for (const GameCue cue : {GameCue::select, GameCue::illegal, GameCue::drop})
                                     if (gameCueVariants(cue).contains(name)) heard.push_back({cue, volume, clock.monotonicMicros() / 1000});
                             }});
    }

    // Takes the cells as they stand at the call, so place() must come first. A disc of
    // std::nullopt stands for a moment when the user may not drop.
    Connect4BoardInputs inputsWith(std::optional<int> disc = kRed, bool confirm = false)
    {
        Connect4BoardInputs in;
        in.cells = cells;
        in.toPlay = disc;
        in.confirmMoves = confirm;
        in.controller = &controller;
        in.feedback = &feedback;
        // The callbacks record and do nothing else. An accepted drop puts no disc into cells, so
        // the board keeps its position until the test sends new inputs.
        in.onPlace = [this](int column) { dropped.push_back(column); };
        in.onRejected = [this](int column, Connect4TapRejection why) { rejected.emplace_back(column, why); };
        return in;
    }
    Connect4BoardView* make(Connect4BoardInputs in)
    {
        // The window is the parent and deletes the view, so the fixture keeps a plain pointer.
        view = new Connect4BoardView(std::move(in), &window);
        view->setGeometry(10, 10, 400, 420);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    // Cells run row by row from the top, seven to a row: row 5, column 3 is 5 * 7 + 3 = 38, the
    // bottom of the middle column.
    void place(int row, int col, int disc) { cells[std::size_t(row * 7 + col)] = std::uint8_t(disc); }
    void tap(int column)
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, view->columnPoint(column, 2));
        advance(50); // past the cue's repeat window
    }
    void key(int k)
    {
        QTest::keyClick(view, Qt::Key(k));
        advance(50);
    }
    [[nodiscard]] std::vector<GameCue> cues() const
    {
        std::vector<GameCue> names;
        for (const auto& h : heard) names.push_back(h.cue);
        return names;
    }

    static constexpr int kRed = 1;
    struct Heard {
        GameCue cue;
        double volume;
        std::int64_t atMs;
    };
    // Declared ahead of feedback because members are built in declaration order and feedback's
    // constructor is given this pointer.
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback;
    BoardPreviewController controller;
    Connect4BoardView* view = nullptr;
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(42, 0);
    std::vector<Heard> heard;
    std::vector<int> dropped;
    std::vector<std::pair<int, Connect4TapRejection>> rejected;
};

TEST_F(Connect4BoardViewTest, TwoDiscsOfOneUpdateFallHigherIndexFirstWithTwoCues)
{
    make(inputsWith());
    place(5, 3, 1);
    place(5, 4, 2);
    heard.clear();
    view->setInputs(inputsWith());
    EXPECT_TRUE(view->dropping());
    EXPECT_EQ(view->fallStart().at(39), 0) << "the right-hand disc of the row first";
    EXPECT_EQ(view->fallStart().at(38), 115);
    // 115 ms until the second disc starts, 305 ms for its fall to row 5 and 120 ms of bounce give
    // 540 ms, so the 600 ms advanced below outlast the batch.
    EXPECT_EQ(view->dropMs(), 115 + 305 + 120);
    advance(600);
    ASSERT_EQ(cues(), (std::vector<GameCue>{GameCue::drop, GameCue::drop}));
    EXPECT_EQ(heard[1].atMs - heard[0].atMs, 115);
    EXPECT_FALSE(view->dropping());
}

// Five new discs of both colours, values 1, 2, 1, 2, 1, come in one update, yet the count stops at
// three. The 1200 ms leave time for a late fourth cue to show up if the limit broke.
TEST_F(Connect4BoardViewTest, ThreeOrMoreDiscsSoundAtMostThreeCues)
{
    make(inputsWith());
    for (int col = 0; col < 5; ++col) place(5, col, 1 + col % 2);
    heard.clear();
    view->setInputs(inputsWith());
    advance(1200);
    EXPECT_EQ(cues().size(), 3u);
}

TEST_F(Connect4BoardViewTest, ANewPositionMidFallStartsANewBatchFromTheTop)
{
    make(inputsWith());
    place(5, 3, 1);
    view->setInputs(inputsWith());
    // 100 ms is short of the 305 ms fall to the bottom row, so disc 38 is still in the air when
    // disc 37 arrives. The new batch replaces the old one instead of joining it.
    advance(100);
    place(5, 2, 2);
    view->setInputs(inputsWith());
    EXPECT_EQ(view->fallStart().size(), 1u) << "the earlier disc's start is forgotten";
    EXPECT_EQ(view->fallStart().at(37), 0);
    EXPECT_EQ(connect4FallOffset(view->paintInputs(), 38), 0) << "the earlier disc rests in its hole";
}

TEST_F(Connect4BoardViewTest, UndoOfTwoDiscsVanishesSilentlyAndResetsTheLine)
{
    for (int col = 0; col < 4; ++col) place(5, col, 1);
    Connect4BoardInputs won = inputsWith();
    won.winningLine = {35, 36, 37, 38};
    // Discs already there when the view is created are not new, so nothing falls and the line has
    // no landing to wait for.
    make(won);
    advance(20);
    EXPECT_EQ(view->lineValue(), 1) << "a finished game shown afresh draws its line at once";
    EXPECT_TRUE(view->glowing());
    place(5, 3, 0);
    place(5, 2, 0);
    heard.clear();
    // Cells 38 and 37 go from filled to empty and the winning line is gone from the inputs. A
    // removal starts no fall, and line and pulse are back at 0 before any time passes.
    view->setInputs(inputsWith());
    EXPECT_FALSE(view->dropping());
    EXPECT_EQ(view->shown()[38], 0);
    EXPECT_EQ(view->lineValue(), 0);
    EXPECT_EQ(view->pulseValue(), 0);
    advance(200);
    EXPECT_TRUE(cues().empty());
}

TEST_F(Connect4BoardViewTest, AnotherBoardSizeShowsWithoutAnimation)
{
    make(inputsWith());
    Connect4BoardInputs classic = inputsWith();
    classic.rows = 7;
    classic.cells.assign(49, 0);
    // Row 6, column 6 of the 49 cells. It was on no earlier board, yet it does not fall: when the
    // size changes, the position is taken over whole instead of being compared cell by cell.
    classic.cells[48] = 1;
    heard.clear();
    view->setInputs(classic);
    EXPECT_FALSE(view->dropping());
    EXPECT_TRUE(view->fallStart().empty());
    EXPECT_EQ(view->shown()[48], 1);
    advance(100);
    EXPECT_TRUE(cues().empty());
}

TEST_F(Connect4BoardViewTest, TheLineDrawsOnlyAfterTheWinningDiscLanded)
{
    for (int col = 0; col < 3; ++col) place(5, col, 1);
    make(inputsWith());
    place(5, 3, 1);
    Connect4BoardInputs won = inputsWith(std::nullopt);
    won.winningLine = {35, 36, 37, 38};
    view->setInputs(won);
    // Still 5 ms short of the 305 ms fall to row 5, so a line started with the update rather than
    // after the landing would show here as a value above 0.
    advance(300);
    EXPECT_EQ(view->lineValue(), 0) << "the winning disc is still falling";
    advance(200); // 425 ms: landed and bounced
    EXPECT_GT(view->lineValue(), 0);
    advance(400);
    EXPECT_EQ(view->lineValue(), 1);
    EXPECT_TRUE(view->glowing());
}

TEST_F(Connect4BoardViewTest, ConfirmModeAimsThenDropsAndASlideMovesTheAim)
{
    make(inputsWith(kRed, true));
    tap(2);
    EXPECT_EQ(controller.preview(), 2);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(cues(), std::vector<GameCue>{GameCue::select});
    tap(4);
    EXPECT_EQ(controller.preview(), 4) << "a tap on another column moves the aim";
    tap(4);
    EXPECT_EQ(dropped, std::vector<int>{4});
    EXPECT_FALSE(controller.preview());
    // Aimed at 2, a press slid to 5 moves the aim with the soft cue and its release does not drop.
    tap(2);
    heard.clear();
    // The press lands on the column already aimed, where a plain click would drop. What counts at
    // release is the column aimed when the press began: that was 2 and the release is at 5, so the
    // aim moves and nothing drops.
    QTest::mousePress(view, Qt::LeftButton, {}, view->columnPoint(2, 2));
    QTest::mouseMove(view, view->columnPoint(5, 2));
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->columnPoint(5, 2));
    EXPECT_EQ(controller.preview(), 5);
    EXPECT_EQ(dropped.size(), 1u);
    ASSERT_EQ(cues(), std::vector<GameCue>{GameCue::select});
    EXPECT_DOUBLE_EQ(heard[0].volume, 0.35);
    // Raw press and release calls skip the pause built into tap(), so it is made up here before
    // the next gesture.
    advance(50);
    // Sliding back and releasing on the aimed column drops.
    QTest::mousePress(view, Qt::LeftButton, {}, view->columnPoint(5, 2));
    QTest::mouseMove(view, view->columnPoint(2, 2));
    QTest::mouseMove(view, view->columnPoint(5, 2));
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->columnPoint(5, 2));
    EXPECT_EQ(dropped, (std::vector<int>{4, 5}));
    // The page's button drops the aimed column.
    tap(1);
    controller.confirm();
    EXPECT_EQ(dropped, (std::vector<int>{4, 5, 1}));
}

// Without confirm moves the press sets the preview and the release drops at once in the column
// under the pointer at that moment: pressed at 1 and slid to 3, the drop goes to 3.
TEST_F(Connect4BoardViewTest, ImmediateModePreviewsUnderTheFingerAndDropsOnRelease)
{
    make(inputsWith());
    QTest::mousePress(view, Qt::LeftButton, {}, view->columnPoint(1, 2));
    EXPECT_EQ(controller.preview(), 1);
    QTest::mouseMove(view, view->columnPoint(3, 2));
    EXPECT_EQ(controller.preview(), 3);
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->columnPoint(3, 2));
    EXPECT_EQ(dropped, std::vector<int>{3});
    EXPECT_FALSE(controller.preview());
}

TEST_F(Connect4BoardViewTest, NotYourTurnIsSilentAndAFullColumnFlashesForItsTime)
{
    make(inputsWith(std::nullopt));
    controller.setPreview(2);
    advance(20);
    heard.clear();
    // With a preview already standing, the refused tap has something to clear: it leaves no
    // preview, one rejection and no sound.
    tap(2);
    EXPECT_FALSE(view->flashing());
    EXPECT_TRUE(cues().empty());
    EXPECT_FALSE(controller.preview());
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0], std::make_pair(2, Connect4TapRejection::notYourTurn));

    for (int row = 0; row < 6; ++row) place(row, 6, 1 + row % 2);
    view->setInputs(inputsWith());
    advance(600);
    heard.clear();
    tap(6);
    EXPECT_TRUE(view->flashing());
    EXPECT_EQ(view->flashColumn(), 6);
    EXPECT_EQ(cues(), std::vector<GameCue>{GameCue::illegal});
    EXPECT_EQ(rejected.back(), std::make_pair(6, Connect4TapRejection::full));
    // tap() has already advanced 50 ms, so this makes 390 ms, just past the time the flash lasts.
    advance(340);
    EXPECT_FALSE(view->flashing()) << "380 ms after the tap";
    // The controller's confirm on a full column is refused the same way.
    controller.setPreview(6);
    controller.confirm();
    EXPECT_TRUE(view->flashing());
    EXPECT_FALSE(controller.preview());
}

// The controller's aim takes precedence over the hovered column: with the pointer resting on 4, a
// preview of 1 makes the aim 1. Once the user may not drop, the hover shows nothing although the
// pointer has not moved.
TEST_F(Connect4BoardViewTest, HoverPreviewsOnlyWhileTheUserMayDropAndNothingIsAimed)
{
    make(inputsWith());
    QTest::mouseMove(view, view->columnPoint(4, 1));
    EXPECT_EQ(view->paintInputs().aim, 4);
    EXPECT_EQ(view->paintInputs().aimRow, 5);
    controller.setPreview(1);
    EXPECT_EQ(view->paintInputs().aim, 1);
    controller.clear();
    view->setInputs(inputsWith(std::nullopt));
    EXPECT_FALSE(view->paintInputs().aim);
}

TEST_F(Connect4BoardViewTest, AStaleAimIsClearedAfterTheFrame)
{
    make(inputsWith());
    controller.setPreview(3);
    view->setInputs(inputsWith());
    EXPECT_EQ(controller.preview(), 3) << "a playable aim survives";
    view->setInputs(inputsWith(std::nullopt));
    EXPECT_EQ(controller.preview(), 3) << "not while the page builds";
    // Clearing a stale aim is left to the event loop, so code that reads the controller straight
    // after setInputs() can still see the old column.
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.preview());
}

TEST_F(Connect4BoardViewTest, TheKeysAimDropAndClear)
{
    make(inputsWith());
    view->setFocus();
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Connect Four board"));
    key(Qt::Key_Right);
    EXPECT_EQ(controller.preview(), 3) << "the first key aims the middle column";
    key(Qt::Key_Right);
    EXPECT_EQ(controller.preview(), 4);
    EXPECT_EQ(view->accessibleDescription(), QStringLiteral("Column 5, 6"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(controller.preview());
    // Escape removes the aim but not the place to resume from. The first Left takes up column 4
    // again and the second reaches 3, which Down drops; a restart from the middle would have ended
    // at 2.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Down);
    EXPECT_EQ(dropped, std::vector<int>{3});
    // Seven columns need at most six steps from edge to edge, so nine presses run into the left
    // edge whatever the starting column.
    for (int i = 0; i < 9; ++i) key(Qt::Key_Left);
    EXPECT_EQ(controller.preview(), 0) << "clamped at the edge";
    key(Qt::Key_Return);
    EXPECT_EQ(dropped, (std::vector<int>{3, 0}));
}

TEST_F(Connect4BoardViewTest, UnderConfirmMovesEnterAimsFirst)
{
    make(inputsWith(kRed, true));
    view->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(controller.preview(), 3);
    EXPECT_TRUE(dropped.empty());
    key(Qt::Key_Space);
    EXPECT_EQ(dropped, std::vector<int>{3});
}

TEST(Connect4BoardLayout, TheBoardFitsItsBoxWhateverTheColumns)
{
    for (const int cols : {4, 7, 10}) {
        for (const auto& box : {QSizeF(400, 300), QSizeF(300, 600)}) {
            const double width = connect4BoardWidth(box.width(), box.height(), 6, cols);
            const Connect4Geometry g(width, 6, cols);
            EXPECT_LE(g.height(), box.height() + 1e-9) << cols;
            EXPECT_LE(width, box.width() + 1e-9);
            // One of the two sides has to be filled. Without this check a board of width zero
            // would pass both upper bounds.
            EXPECT_TRUE(std::abs(width - box.width()) < 1e-9 || std::abs(g.height() - box.height()) < 1e-9) << cols;
        }
    }
    // Seven columns: the factor 7.5 as before.
    EXPECT_DOUBLE_EQ(connect4BoardWidth(400, 300, 6, 7), 300 * 7.5 / 8);
}

} // namespace
