// The gomoku board view: taps and confirms through the preview controller, refusals with their flash and
// cue, the deferred clearing of a stale preview, the animations on the virtual clock, the zoom with its fit
// button, and the keyboard cursor.
#include "games/gomoku/gomoku_board.h"

#include "games/shell/game_feedback.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::gomoku;

namespace {

// Points are numbered row by row, 15 to a row, from the top left corner: H8 is 7 * 15 + 7 = 112,
// and I8 is one further right. One row up is 15 less and one row down is 15 more, which the zoom
// and keyboard tests rely on.
constexpr int kH8 = 112;
constexpr int kI8 = 113;
// -1 is no point of the board, so it can sit in the same list of steps as real points.
constexpr int kConfirm = -1; // a step that presses the page's place button

// Holds one preview controller for all the views a test builds and records what each view reports:
// points placed, refusals and sounds. Time moves only through advance(), so animations and cue
// windows can be sampled at exact moments.
class GomokuBoardViewTest : public test::GameShellTest {
protected:
    // Frames of the screen's pace: a glow runs for eight seconds.
    GomokuBoardViewTest() : GameShellTest(std::chrono::milliseconds(16)), feedback(clock, player)
    {
        // The observer sees the name of each sound the feedback plays. The volume is dropped
        // because these tests ask only which cue was heard.
        player->setObserver({{}, [this](const QString& name, double) { sounds.append(name); }});
    }

    // Inputs for an empty board on which the given colour may place. An empty toPlay means that
    // the user has no stone to place now. The callbacks capture the fixture and append to its
    // lists, so the order of calls is kept as well as their number.
    GomokuBoardInputs inputsWith(std::optional<int> toPlay = kGomokuBlack, bool confirm = false)
    {
        GomokuBoardInputs in;
        in.toPlay = toPlay;
        in.confirmMoves = confirm;
        in.controller = &controller;
        in.feedback = &feedback;
        in.onPlace = [this](int point) { placed.push_back(point); };
        in.onRejected = [this](int point, GomokuTapRejection why) { rejected.emplace_back(point, why); };
        return in;
    }
    // Builds a view with a fixed geometry and makes it the current one. An earlier view is not
    // deleted here: it stays a child of the window and may still share the controller, which the
    // hook test uses on purpose.
    GomokuBoardView* make(GomokuBoardInputs in)
    {
        view = new GomokuBoardView(std::move(in), &window);
        view->setGeometry(10, 10, 400, 400);
        view->show();
        // Runs the events queued by showing the view, so that it is laid out before a test clicks
        // on it. Deferred work of the view also runs here.
        QCoreApplication::processEvents();
        return view;
    }
    // Clicks the frame, which receives the mouse, and not the view around it. pointCentre()
    // follows the current zoom, so the same helper works on an enlarged board.
    void tap(int point)
    {
        QTest::mouseClick(view->frame(), Qt::LeftButton, {}, view->pointCentre(point).toPoint());
        advance(50); // past the cue's repeat window
    }
    // Keys go to the frame too, since it holds the keyboard focus.
    void key(int k)
    {
        QTest::keyClick(view->frame(), Qt::Key(k));
        advance(50);
    }
    // The cues heard, by name.
    [[nodiscard]] QStringList cues() const
    {
        // A cue can have several sound variants, so a played sound is traced back to the cue whose
        // variants contain it. Only select and illegal are looked up: an empty result does not
        // mean that there was silence, as a placing sound would not be listed.
        QStringList names;
        for (const QString& sound : sounds)
            for (const GameCue cue : {GameCue::select, GameCue::illegal})
                if (gameCueVariants(cue).contains(sound)) names.append(gameCueName(cue));
        return names;
    }

    // Must be declared before the feedback, which the constructor initialises from it; members are
    // built in the order of declaration.
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback;
    BoardPreviewController controller;
    GomokuBoardView* view = nullptr;
    QStringList sounds;
    std::vector<int> placed;
    std::vector<std::pair<int, GomokuTapRejection>> rejected;
};

// Runs each case on a fresh view with the shared controller, then compares everything the view
// reported with the row of the table. The state left in the controller is cleared between cases.
TEST_F(GomokuBoardViewTest, ThePlacementFlow)
{
    struct Case {
        const char* what;
        bool confirm;
        std::optional<int> toPlay;
        // Preview already in the controller before the view is built.
        std::optional<int> previewBefore;
        std::vector<int> steps; // points tapped; kConfirm presses the place button
        std::vector<int> placed;
        std::vector<std::pair<int, GomokuTapRejection>> rejected;
        std::optional<int> previewAfter;
        QStringList cues;
        std::optional<int> flash;
    };
    using R = GomokuTapRejection;
    // A refused tap also drops the preview. In the occupied case the tap on I8 previews it with a
    // select cue; the tap on point 0 is then reported as occupied, flashes 0, plays illegal and
    // leaves no preview. Out of turn, the report comes alone, with neither flash nor cue.
    const Case cases[] = {
        {"one tap places at once", false, kGomokuBlack, {}, {kH8}, {kH8}, {}, {}, {}, {}},
        {"a first tap previews", true, kGomokuBlack, {}, {kH8}, {}, {}, kH8, {"select"}, {}},
        {"a tap on the preview places once", true, kGomokuBlack, {}, {kH8, kH8}, {kH8}, {}, {}, {"select"}, {}},
        {"another point moves the preview", true, kGomokuBlack, {}, {kH8, kI8}, {}, {}, kI8, {"select", "select"}, {}},
        {"the place button places the preview", true, kGomokuBlack, {}, {kI8, kConfirm}, {kI8}, {}, {}, {"select"}, {}},
        {"the place button without a preview does nothing", true, kGomokuBlack, {}, {kConfirm}, {}, {}, {}, {}, {}},
        {"occupied flashes and reports", true, kGomokuBlack, {}, {kI8, 0}, {}, {{0, R::occupied}}, {}, {"select", "illegal"}, 0},
        {"forbidden flashes and reports", false, kGomokuBlack, {}, {1}, {}, {{1, R::forbidden}}, {}, {"illegal"}, 1},
        {"out of turn reports without a flash or a cue", true, {}, kI8, {kH8}, {}, {{kH8, R::notYourTurn}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placed.clear();
        rejected.clear();
        sounds.clear();
        // Set before make(), so the view meets a preview it did not create. In the out of turn
        // case that preview must be gone at the end.
        controller.setPreview(c.previewBefore);
        GomokuBoardInputs in = inputsWith(c.toPlay, c.confirm);
        // Point 0 is occupied and point 1 forbidden in every case; the rows that expect a refusal
        // tap one of these two.
        in.board[0] = kGomokuWhite;
        in.forbidden = {1};
        make(std::move(in));
        for (const int step : c.steps) {
            if (step == kConfirm) {
                // The place button works through the controller: confirm() calls the hook that the
                // view installed there.
                controller.confirm();
                advance(50);
            } else {
                tap(step);
            }
        }
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(rejected, c.rejected);
        EXPECT_EQ(controller.preview(), c.previewAfter);
        EXPECT_EQ(cues(), c.cues);
        // Has to be read before time moves on any further, since a flash is temporary. It is still
        // lit 50 ms after the tap.
        EXPECT_EQ(view->flashPoint(), c.flash);
        // The view goes first and takes its confirm hook with it, then the controller is emptied,
        // so the next view starts from a clean controller.
        delete view;
        controller.clear();
        advance(400);
    }
}

// A confirm is judged by the inputs of the moment, not by those in force when the preview was
// made.
TEST_F(GomokuBoardViewTest, APreviewMadeUnplayableIsRefusedOnConfirm)
{
    make(inputsWith(kGomokuBlack, true));
    tap(kH8);
    GomokuBoardInputs next = inputsWith(kGomokuBlack, true);
    next.forbidden = {kH8};
    view->setInputs(std::move(next));
    // No events run between setInputs() and this call, so the refusal has to come from the confirm
    // itself and not from the deferred clearing of a stale preview.
    controller.confirm();
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(rejected, (std::vector<std::pair<int, GomokuTapRejection>>{{kH8, GomokuTapRejection::forbidden}}));
    EXPECT_EQ(controller.preview(), std::nullopt);
}

// setInputs() leaves the controller alone even when the preview can no longer be placed; the
// clearing is queued and happens once events are processed. Both reasons for a stale preview are
// tried: nobody to place, and a point that was taken.
TEST_F(GomokuBoardViewTest, AStalePreviewIsClearedOnlyAfterTheFrame)
{
    make(inputsWith(kGomokuBlack, true));
    tap(kH8);
    ASSERT_EQ(controller.preview(), kH8);
    // The computer's turn: the page rebuilds without a stone to place.
    view->setInputs(inputsWith(std::nullopt, true));
    // Still there directly after setInputs(). A clearing done inside that call would fail here.
    EXPECT_EQ(controller.preview(), kH8);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.preview(), std::nullopt);
    // A preview on a point that became occupied goes the same way.
    view->setInputs(inputsWith(kGomokuBlack, true));
    tap(kI8);
    // The stone lies exactly on the previewed point; a stone elsewhere would leave the preview
    // playable.
    GomokuBoardInputs taken = inputsWith(kGomokuBlack, true);
    taken.board[kI8] = kGomokuWhite;
    view->setInputs(std::move(taken));
    EXPECT_EQ(controller.preview(), kI8);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.preview(), std::nullopt);
}

// The queued clearing checks again when it runs. It must not act on what was true when it was
// queued.
TEST_F(GomokuBoardViewTest, APreviewPlayableAgainBeforeTheFrameStays)
{
    make(inputsWith(kGomokuBlack, true));
    tap(kH8);
    ASSERT_EQ(controller.preview(), kH8);
    // Out of turn for one description, the user's turn again in the next before the frame is drawn.
    view->setInputs(inputsWith(std::nullopt, true));
    view->setInputs(inputsWith(kGomokuBlack, true));
    // The clearing queued by the first setInputs() runs now, under inputs that allow H8 again, and
    // so must do nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.preview(), kH8);
    // A point the user previews after the stale one, before the frame, is playable and stays.
    GomokuBoardInputs taken = inputsWith(kGomokuBlack, true);
    taken.board[kH8] = kGomokuWhite;
    view->setInputs(std::move(taken));
    // The clearing was queued because of H8, but the controller now holds I8, which is free.
    // Clearing without looking at the current preview would lose the user's new choice.
    controller.setPreview(kI8);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.preview(), kI8);
}

// Two views share one controller, which has room for a single confirm hook. A view may remove the
// hook on destruction only if it is still its own.
TEST_F(GomokuBoardViewTest, TheHookStaysWithTheNewerViewAndIsGoneWithTheLast)
{
    make(inputsWith(kGomokuBlack, true));
    GomokuBoardView* older = view;
    make(inputsWith(kGomokuBlack, true));
    // The older view dies after the newer one has installed its hook. Removing the hook here
    // without a check would leave the place button dead.
    delete older;
    tap(kH8);
    controller.confirm();
    EXPECT_EQ(placed, std::vector<int>{kH8});
    delete view;
    EXPECT_FALSE(controller.hasConfirm());
    controller.setPreview(kI8);
    // Without a hook a confirm has no effect even though a preview is set, so the list still holds
    // only the earlier stone.
    controller.confirm();
    EXPECT_EQ(placed, std::vector<int>{kH8});
}

// The drop starts when new inputs bring a different last move with a stone on it, and ends by
// itself after 180 ms.
TEST_F(GomokuBoardViewTest, ANewLastMoveDropsOver180Milliseconds)
{
    make(inputsWith());
    GomokuBoardInputs moved = inputsWith();
    moved.board[kH8] = kGomokuBlack;
    moved.lastMove = kH8;
    view->setInputs(moved);
    EXPECT_EQ(view->dropPoint(), kH8);
    EXPECT_EQ(view->paintInputs().dropPoint, kH8);
    // Six frames of 16 ms: 96 / 180 is about 0.53. The tolerance of 0.05 is 9 ms of the drop, less
    // than one frame.
    advance(96);
    EXPECT_NEAR(view->dropValue(), 96.0 / 180, 0.05);
    // 96 + 110 = 206 ms, past the end at 180. The drop point is then empty and the painted value
    // rests at 1, a stone fully down.
    advance(110);
    EXPECT_EQ(view->dropPoint(), std::nullopt);
    EXPECT_DOUBLE_EQ(view->paintInputs().drop, 1.0);
    // The same last move again, or a last move on an empty cell, starts none.
    view->setInputs(moved);
    EXPECT_EQ(view->dropPoint(), std::nullopt);
    GomokuBoardInputs empty = inputsWith();
    empty.lastMove = kI8;
    view->setInputs(empty);
    EXPECT_EQ(view->dropPoint(), std::nullopt);
}

// The sweep takes 460 ms and the glow starts only when it is complete. Taking the line out of the
// inputs stops both without waiting for the glow to end.
TEST_F(GomokuBoardViewTest, ALineArrivingLaterSweepsThenGlowsAndGoesWithItsGlow)
{
    make(inputsWith());
    GomokuBoardInputs won = inputsWith();
    // Row 7, columns 5 to 9: 7 * 15 + 5 = 110 and the next four points.
    won.winLine = {110, 111, 112, 113, 114};
    for (const int p : won.winLine) won.board[p] = kGomokuBlack;
    view->setInputs(won);
    EXPECT_DOUBLE_EQ(view->lineValue(), 0);
    // Half of the 460 ms sweep. The next step brings the total to 470 ms, just past its end.
    advance(230);
    EXPECT_NEAR(view->lineValue(), 0.5, 0.02);
    EXPECT_FALSE(view->glowing());
    advance(240);
    EXPECT_DOUBLE_EQ(view->lineValue(), 1);
    EXPECT_TRUE(view->glowing());
    // Half of a 1300 ms pass, where the pulse is at about 0.5.
    advance(650);
    EXPECT_NEAR(view->pulseValue(), 0.5, 0.05);
    // Six passes of 1300 ms, then the pulse rests at 0.
    advance(1300 * 6);
    EXPECT_FALSE(view->glowing());
    EXPECT_DOUBLE_EQ(view->pulseValue(), 0);
    // A new sweep and glow, then the line is taken back: line and glow go at once.
    view->setInputs(inputsWith());
    view->setInputs(won);
    // 470 ms finish the sweep and 400 ms more lie well inside the first pass of the glow.
    advance(470 + 400);
    ASSERT_TRUE(view->glowing());
    view->setInputs(inputsWith());
    EXPECT_DOUBLE_EQ(view->lineValue(), 0);
    EXPECT_FALSE(view->glowing());
    EXPECT_DOUBLE_EQ(view->pulseValue(), 0);
}

// Only a line that arrives while the view exists is swept in. One present at construction is shown
// complete and glows straight away.
TEST_F(GomokuBoardViewTest, AViewBuiltWithALineShowsItWholeAtOnce)
{
    GomokuBoardInputs won = inputsWith();
    // A falling diagonal from the corner: each step of 16 is one row down and one column right.
    won.winLine = {0, 16, 32, 48, 64};
    make(won);
    EXPECT_DOUBLE_EQ(view->lineValue(), 1);
    EXPECT_DOUBLE_EQ(view->paintInputs().line, 1);
    EXPECT_TRUE(view->glowing());
    // The glow runs from the first frame on screen.
    advance(16);
    // The pulse has already moved a little by the first sample, so the test compares the gain over
    // 650 ms, half a pass, and not the value itself.
    const double first = view->pulseValue();
    advance(650);
    EXPECT_NEAR(view->pulseValue() - first, 0.5, 0.05);
}

// The fit button is visible only while the board is zoomed, and taps must find the right point on
// the enlarged board.
TEST_F(GomokuBoardViewTest, TheFitButtonAndATapOnTheZoomedBoard)
{
    make(inputsWith());
    ZoomableBoard* frame = view->frame();
    EXPECT_FALSE(frame->fitButton()->isVisible());
    EXPECT_EQ(frame->fitButton()->toolTip(), QStringLiteral("Fit board"));
    // zoomBy() takes its focus in board coordinates, so the centre in the frame is converted
    // first. H8 stays in view, and with it the neighbouring points used below.
    frame->zoomBy(2.2, frame->toBoard(view->pointCentre(kH8)));
    EXPECT_TRUE(view->zoomed());
    EXPECT_TRUE(view->paintInputs().direct);
    EXPECT_TRUE(frame->fitButton()->isVisible());
    // One row below I8. Confirming is off here, so a single tap places.
    tap(kI8 + 15);
    EXPECT_EQ(placed, std::vector<int>{kI8 + 15});
    // pointAt() must undo pointCentre() while zoomed as well; the point is one row up and one
    // column left of H8.
    EXPECT_EQ(view->pointAt(view->pointCentre(kH8 - 16)), kH8 - 16);
    QTest::mouseClick(frame->fitButton(), Qt::LeftButton);
    EXPECT_FALSE(view->zoomed());
    EXPECT_DOUBLE_EQ(frame->scale(), 1.0);
    EXPECT_FALSE(frame->fitButton()->isVisible());
    EXPECT_DOUBLE_EQ(GomokuBoardView::kMaxZoom, 3.0);
    // From scale 1 a factor of 5 would give 5; it is held at the limit of 3.
    frame->zoomBy(5, {0, 0});
    EXPECT_DOUBLE_EQ(frame->scale(), 3.0);
}

// The cursor moves over occupied points too, and Return or Space act on it as a tap does: the
// first press previews, the second places.
TEST_F(GomokuBoardViewTest, TheKeyboardCursorPreviewsPlacesAndClears)
{
    GomokuBoardInputs in = inputsWith(kGomokuBlack, true);
    in.board[kI8] = kGomokuWhite;
    make(std::move(in));
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Gomoku board"));
    // Focus given to the view ends up on its frame. Arriving by Tab is what shows the cursor,
    // which starts in the centre.
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->frame()->hasFocus());
    EXPECT_TRUE(view->showsCursor());
    EXPECT_EQ(view->cursorPoint(), kH8);
    // The frame's accessible name follows the cursor and tells the point and what lies on it.
    EXPECT_EQ(view->frame()->accessibleName(), QStringLiteral("H8, empty"));
    key(Qt::Key_Right);
    EXPECT_EQ(view->frame()->accessibleName(), QStringLiteral("I8, White"));
    key(Qt::Key_Up);
    EXPECT_EQ(view->cursorPoint(), kI8 - 15);
    key(Qt::Key_Return);
    EXPECT_EQ(controller.preview(), kI8 - 15);
    key(Qt::Key_Escape);
    EXPECT_EQ(controller.preview(), std::nullopt);
    key(Qt::Key_Space);
    // The first Space previewed the point, this one places it. The cursor stays where it is
    // afterwards.
    key(Qt::Key_Space);
    EXPECT_EQ(placed, std::vector<int>{kI8 - 15});
    EXPECT_EQ(view->paintInputs().cursor, kI8 - 15);
    // The zoom keys reach the frame.
    key(Qt::Key_Plus);
    EXPECT_TRUE(view->zoomed());
    key(Qt::Key_0);
    EXPECT_FALSE(view->zoomed());
    // A tap hides the cursor again.
    tap(0);
    EXPECT_FALSE(view->showsCursor());
}

} // namespace
