// The hex board view: taps through the preview controller, refusals with their flash and cue, the zoom
// limits, the winning path opened finished or arriving in play, the swap effect, and the keyboard.
#include "games/hex/hex_board.h"

#include "games/hex/hex_position.h"
#include "games/hex/hex_strings.h"
#include "games/shell/game_feedback.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::hex;

namespace {

// On an 11 by 11 board a cell is row * 11 + column, so the centre is 5 * 11 + 5 = 60.
constexpr int kCentre11 = 60;
// The right-hand neighbour of the centre in the same row, empty in the inputs that inputsWith
// builds.
constexpr int kOther = 61;
// The one cell inputsWith fills, with a blue stone; a test that needs an empty cell must pick
// another.
constexpr int kTaken = 0;
// Below zero, like kConfirm, so that neither marker can be mistaken for a cell index in a step
// table.
constexpr int kPlate = -2;   // a tap on the plate beyond the cells
constexpr int kConfirm = -1; // the page's place button

class HexBoardViewTest : public test::GameShellTest {
protected:
    HexBoardViewTest() : GameShellTest(std::chrono::milliseconds(16)), feedback(clock, player)
    {
        player->setObserver({{}, [this](const QString& name, double) { sounds.append(name); }});
    }

    // Builds a baseline of one blue stone and an otherwise empty board. An empty turn stands for a
    // viewer who may not move. The callbacks capture the fixture and append to placed and
    // rejected, so views made one after another write to the same two lists until a test clears
    // them.
    HexBoardInputs inputsWith(int size = 11, std::optional<int> turn = kHexRed, bool confirm = false)
    {
        HexBoardInputs in;
        in.size = size;
        in.cells.assign(std::size_t(size * size), 0);
        in.cells[kTaken] = kHexBlue;
        in.toPlay = turn;
        in.confirmMoves = confirm;
        in.controller = &controller;
        in.feedback = &feedback;
        in.coordinates = false;
        in.onPlace = [this](int cell) { placed.push_back(cell); };
        in.onRejected = [this](int cell, HexTapRejection why) { rejected.emplace_back(cell, why); };
        return in;
    }
    // Overwrites the view pointer without deleting the earlier view, so a test that makes a second
    // one deletes the first itself. The frame is wider than high, which the keyboard test relies
    // on until it resizes the view.
    HexBoardView* make(HexBoardInputs in)
    {
        view = new HexBoardView(std::move(in), &window);
        view->setGeometry(10, 10, 400, 300);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    // Plays one step of a table: kConfirm goes straight to the controller, while other values
    // become a real mouse click, so hit testing is covered too.
    void tap(int cell)
    {
        if (cell == kConfirm) controller.confirm();
        else {
            // The plate point lies one layout scale unit above the centre of cell 0, which is in
            // the top row, and so falls outside the cells.
            const QPointF at = cell == kPlate ? view->cellCentre(0) + QPointF(0, -1.0 * view->layout().scale())
                                              : view->cellCentre(cell);
            // Cell centres are in the view's coordinates but the frame receives the click, so the
            // point is mapped first.
            QTest::mouseClick(view->frame(), Qt::LeftButton, {}, view->frame()->mapFrom(view, at.toPoint()));
        }
        advance(50);
    }
    // Turns recorded sound names back into cue names, in the order played. A cue has several sound
    // variants, so each name is looked up in the variant lists. Sounds of cues other than select
    // and illegal are dropped, so an empty result does not mean silence.
    [[nodiscard]] QStringList cues() const
    {
        QStringList names;
        for (const QString& sound : sounds)
            for (const GameCue cue : {GameCue::select, GameCue::illegal})
                if (gameCueVariants(cue).contains(sound)) names.append(gameCueName(cue));
        return names;
    }

    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback;
    BoardPreviewController controller;
    HexBoardView* view = nullptr;
    QStringList sounds;
    std::vector<int> placed;
    std::vector<std::pair<int, HexTapRejection>> rejected;
};

} // namespace

TEST_F(HexBoardViewTest, TheBoardFlow)
{
    // What must hold after one tap. The lists are cumulative within a flow, because nothing is
    // cleared between steps: the second preview of the first flow expects two select cues, not
    // one.
    struct Step {
        int cell;
        std::optional<int> preview;
        std::vector<int> placed;
        std::vector<std::pair<int, HexTapRejection>> rejected;
        QStringList cues;
        bool flash;
    };
    struct Flow {
        const char* name;
        std::optional<int> turn;
        bool confirm;
        // A preview set directly on the controller before the first tap, so that it adds no select
        // cue to the expected lists.
        std::optional<int> startPreview;
        std::vector<Step> steps;
    };
    using R = HexTapRejection;
    const std::vector<Flow> flows{
        {"confirm: preview, move, place once",
         kHexRed,
         true,
         std::nullopt,
         {{kCentre11, kCentre11, {}, {}, {"select"}, false},
          {kOther, kOther, {}, {}, {"select", "select"}, false},
          {kOther, std::nullopt, {kOther}, {}, {"select", "select"}, false}}},
        {"confirm button places the preview",
         kHexRed,
         true,
         std::nullopt,
         {{kCentre11, kCentre11, {}, {}, {"select"}, false}, {kConfirm, std::nullopt, {kCentre11}, {}, {"select"}, false}}},
        {"direct placement", kHexBlue, false, std::nullopt, {{kCentre11, std::nullopt, {kCentre11}, {}, {}, false}}},
        {"occupied flashes and reports",
         kHexRed,
         true,
         kCentre11,
         {{kTaken, std::nullopt, {}, {{kTaken, R::occupied}}, {"illegal"}, true}}},
        {"not your turn clears the preview silently",
         std::nullopt,
         true,
         kCentre11,
         {{kOther, std::nullopt, {}, {{kOther, R::notYourTurn}}, {}, false}}},
        {"not your turn on an occupied cell",
         std::nullopt,
         false,
         std::nullopt,
         {{kTaken, std::nullopt, {}, {{kTaken, R::notYourTurn}}, {}, false}}},
        {"a plate tap does nothing", kHexRed, false, std::nullopt, {{kPlate, std::nullopt, {}, {}, {}, false}}},
        {"confirm without a preview", kHexRed, true, std::nullopt, {{kConfirm, std::nullopt, {}, {}, {}, false}}},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.name);
        placed.clear();
        rejected.clear();
        sounds.clear();
        // The controller outlives each view, so a preview left by one flow would otherwise leak
        // into the next.
        controller.clear();
        make(inputsWith(11, flow.turn, flow.confirm));
        if (flow.startPreview) controller.setPreview(flow.startPreview);
        for (const Step& step : flow.steps) {
            tap(step.cell);
            EXPECT_EQ(controller.preview(), step.preview);
            EXPECT_EQ(placed, step.placed);
            EXPECT_EQ(rejected, step.rejected);
            EXPECT_EQ(cues(), step.cues);
            // Read 50 ms after the tap, while the flash of a refused cell is still showing.
            EXPECT_EQ(view->flashCell().has_value(), step.flash);
        }
        // Destroying the view also withdraws its confirm handler from the controller, which the
        // checks after the loop depend on.
        delete view;
        view = nullptr;
        advance(400);
    }
    // Without a view the confirm does nothing.
    controller.setPreview(kCentre11);
    // The preview is set but no view is there to act on it, so confirm must find no handler and
    // place nothing.
    EXPECT_FALSE(controller.hasConfirm());
    controller.confirm();
    EXPECT_TRUE(placed.empty());
}

TEST_F(HexBoardViewTest, AStalePreviewIsClearedAfterTheFrame)
{
    make(inputsWith(11, kHexRed, true));
    tap(kCentre11);
    ASSERT_EQ(controller.preview(), kCentre11);
    // Taking the turn away makes the preview stale. The view leaves it alone inside setInputs and
    // clears it once events are processed.
    view->setInputs(inputsWith(11, std::nullopt, true));
    EXPECT_EQ(controller.preview(), kCentre11); // not while the page builds
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.preview(), std::nullopt);
}

TEST_F(HexBoardViewTest, ZoomLimitsAndTheFitButton)
{
    EXPECT_DOUBLE_EQ(HexBoardView::maxZoom(13), 3.0);
    EXPECT_DOUBLE_EQ(HexBoardView::maxZoom(19), 4.0);
    make(inputsWith(11));
    // A factor of 10 is far past the limit, so the resulting scale is the limit itself: 3 on this
    // board, and 4 after the switch to size 19 below.
    view->frame()->zoomBy(10, QPointF(100, 100));
    EXPECT_DOUBLE_EQ(view->frame()->scale(), 3.0);
    EXPECT_TRUE(view->zoomed());
    EXPECT_TRUE(view->frame()->fitButton()->isVisible());
    // The button's geometry is shifted by the frame's position to compare it with the view's own
    // rectangle.
    EXPECT_TRUE(view->rect().contains(view->frame()->fitButton()->geometry().translated(view->frame()->pos())));
    view->frame()->fitButton()->click();
    EXPECT_FALSE(view->zoomed());
    view->setInputs(inputsWith(19));
    view->frame()->zoomBy(10, QPointF(100, 100));
    EXPECT_DOUBLE_EQ(view->frame()->scale(), 4.0);
}

TEST_F(HexBoardViewTest, AFinishedGameShowsThePathAtOnceAndOneInPlayDrawsIn)
{
    HexBoardInputs done = inputsWith();
    // Cells 5, 16 and 27 are 11 apart, one column over three rows. They hold no stones here: the
    // view shows the path it is given.
    done.winningPath = {5, 16, 27};
    make(done);
    EXPECT_DOUBLE_EQ(view->pathValue(), 1);
    EXPECT_TRUE(view->pulseRunning());
    delete view;

    make(inputsWith());
    // The same inputs now reach an existing view, so the path is drawn over time. After 400 ms it
    // is between 0.3 and 0.7, and by 900 ms it is complete and the pulse has taken over.
    view->setInputs(done);
    EXPECT_TRUE(view->pathRunning());
    EXPECT_FALSE(view->pulseRunning());
    advance(400);
    EXPECT_GT(view->pathValue(), 0.3);
    EXPECT_LT(view->pathValue(), 0.7);
    advance(500);
    EXPECT_FALSE(view->pathRunning());
    EXPECT_TRUE(view->pulseRunning());
    // 1300 * 6 + 200 is 8000 ms, by which time the pulse must have ended by itself.
    advance(1300 * 6 + 200);
    EXPECT_FALSE(view->pulseRunning());
    // A new game takes the path away.
    view->setInputs(inputsWith());
    EXPECT_DOUBLE_EQ(view->pathValue(), 0);
}

TEST_F(HexBoardViewTest, ASwapPlaysItsEffectWithNoStoneAdded)
{
    HexBoardInputs first = inputsWith();
    first.cells[kCentre11] = kHexRed;
    first.lastMove = kCentre11;
    make(first);
    // Cells and last move stay as they were and just the swap fields change, so the effect must
    // come from those and no stone may drop.
    HexBoardInputs swapped = first;
    swapped.swapCount = 1;
    swapped.swapCell = kCentre11;
    view->setInputs(swapped);
    EXPECT_TRUE(view->swapRunning());
    EXPECT_FALSE(view->dropRunning());
    advance(325);
    EXPECT_GT(view->swapValue(), 0.3);
    advance(400);
    EXPECT_FALSE(view->swapRunning());
    // A new last stone drops in over 195 ms.
    HexBoardInputs next = swapped;
    next.cells[kOther] = kHexBlue;
    next.lastMove = kOther;
    view->setInputs(next);
    EXPECT_TRUE(view->dropRunning());
    advance(260);
    EXPECT_FALSE(view->dropRunning());
}

TEST_F(HexBoardViewTest, TheKeyboardFollowsTheRhombusOnScreen)
{
    make(inputsWith(11, kHexRed, true));
    view->frame()->setFocus();
    EXPECT_EQ(view->cursorCell(), kCentre11);
    QTest::keyClick(view->frame(), Qt::Key_Right);
    EXPECT_EQ(view->paint().cursor, kCentre11 + 1);
    EXPECT_EQ(view->cursorCell(), kCentre11 + 1);
    // From 61 one row down is 61 + 11 = 72, which is kCentre11 + 12: the column stays the same.
    QTest::keyClick(view->frame(), Qt::Key_Down);
    EXPECT_EQ(view->cursorCell(), kCentre11 + 12);
    EXPECT_EQ(view->frame()->accessibleName(), QString::fromStdString(hexCellName(11, kCentre11 + 12)));
    // With confirmation on, Return previews the cursor's cell, as a first tap does, and Escape
    // takes that preview back.
    QTest::keyClick(view->frame(), Qt::Key_Return);
    EXPECT_EQ(controller.preview(), kCentre11 + 12);
    QTest::keyClick(view->frame(), Qt::Key_Escape);
    EXPECT_EQ(controller.preview(), std::nullopt);
    QTest::keyClick(view->frame(), Qt::Key_Plus);
    EXPECT_TRUE(view->zoomed());
    QTest::keyClick(view->frame(), Qt::Key_0);
    EXPECT_FALSE(view->zoomed());
    // Standing, the rows run from left to right.
    view->setGeometry(10, 10, 300, 500);
    ASSERT_TRUE(view->layout().upright());
    QTest::keyClick(view->frame(), Qt::Key_Right);
    // The cursor was on 72, row 6. With the board standing, Right steps to the next row, so the
    // index divided by 11 gives 7.
    EXPECT_EQ(view->cursorCell() / 11, 7);
    HexBoardInputs labelled = inputsWith();
    labelled.semanticLabel = QStringLiteral("11 × 11 Hex board.");
    view->setInputs(labelled);
    EXPECT_EQ(view->accessibleName(), labelled.semanticLabel);
}
