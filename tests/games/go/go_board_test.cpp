// The go board view: the hit test with and without coordinates, taps and confirms through the preview
// controller, refusals with their flash and cue, counting taps, the animations on the virtual clock, the
// zoom limits and a tap on the zoomed board, and the keyboard cursor.
#include "games/go/go_board.h"

#include "games/shell/game_feedback.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::go;

namespace {

// Points are numbered row by row from the top left, so on nine lines row 4, column 4 is 4 * 9 + 4
// = 40.
constexpr int kCentre9 = 40; // E5
// This point and the next are illegal only because the placement table's illegalReason callback
// says so; no ko or suicide position is set up on the board.
constexpr int kKoPoint = 3;
constexpr int kNoLiberty = 4;
constexpr int kStone = 0; // white on the test board
constexpr int kTapConfirm = -1; // a step that presses the page's place button

// Each test builds inputs with inputsWith(), hands them to make(), drives the view with tap(),
// key() or the controller, then reads what the callbacks recorded. The recorders, the controller
// and the feedback belong to the fixture and outlive a single view, so a test that makes several
// views must clear or account for what an earlier one left there.
class GoBoardViewTest : public test::GameShellTest {
protected:
    // Frames of the screen's pace: a pulse runs for seven seconds.
    GoBoardViewTest() : GameShellTest(std::chrono::milliseconds(16)), feedback(clock, player)
    {
        // Sounds are recorded by name in the order they are played; the second argument is
        // ignored.
        player->setObserver({{}, [this](const QString& name, double) { sounds.append(name); }});
    }

    // The defaults are an empty board with Black to play, one tap placing at once and no
    // coordinates. The callbacks capture the fixture, and illegalReason and onToggleDead stay
    // unset unless a test fills them in.
    GoBoardInputs inputsWith(int size = 9, std::optional<int> toPlay = kGoBlack, bool confirm = false)
    {
        GoBoardInputs in;
        in.size = size;
        // One entry per point, 81 for nine lines, and 0 means empty.
        in.board.assign(std::size_t(size * size), 0);
        in.toPlay = toPlay;
        in.confirmMoves = confirm;
        in.controller = &controller;
        in.feedback = &feedback;
        in.coordinates = false;
        in.onPlace = [this](int point) { placed.push_back(point); };
        in.onRejected = [this](int point, GoTapRejection why) { rejected.emplace_back(point, why); };
        return in;
    }
    // Overwrites the view pointer without deleting the previous view, so a test that wants both
    // must keep the older pointer, and a loop deletes its view before the next round. The fixed
    // 400 by 400 geometry is what tests with literal positions rely on.
    GoBoardView* make(GoBoardInputs in)
    {
        view = new GoBoardView(std::move(in), &window);
        view->setGeometry(10, 10, 400, 400);
        view->show();
        // Delivers the pending show and layout events before a test measures the frame or clicks
        // on it.
        QCoreApplication::processEvents();
        return view;
    }
    // Clicks the frame at the point's centre, rounded to a whole pixel. The centre is asked for at
    // each tap, so it follows the current zoom.
    void tap(int point)
    {
        QTest::mouseClick(view->frame(), Qt::LeftButton, {}, view->pointCentre(point).toPoint());
        advance(50); // past the cue's repeat window
    }
    void key(int k)
    {
        QTest::keyClick(view->frame(), Qt::Key(k));
        advance(50);
    }
    // Turns recorded sounds back into cue names, since one cue can have several sound variants and
    // a test should not depend on which was played. Only select and illegal are looked up, so an
    // empty list means that neither of them sounded, not that there was silence.
    [[nodiscard]] QStringList cues() const
    {
        QStringList names;
        for (const QString& sound : sounds)
            for (const GameCue cue : {GameCue::select, GameCue::illegal})
                if (gameCueVariants(cue).contains(sound)) names.append(gameCueName(cue));
        return names;
    }

    // Must stay declared before feedback: members are initialised in declaration order, and the
    // constructor passes player to feedback.
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback;
    BoardPreviewController controller;
    GoBoardView* view = nullptr;
    QStringList sounds;
    std::vector<int> placed;
    std::vector<int> toggled;
    std::vector<std::pair<int, GoTapRejection>> rejected;
};

TEST_F(GoBoardViewTest, TheHitTestOnNineteenLines)
{
    struct Case {
        const char* what;
        bool coordinates;
        double column; // in cells from the first line
        double row;
        std::optional<int> point;
    };
    // The half-way case gives the tie between columns 3 and 4 to the higher one, 3 * 19 + 4 = 61.
    // The centre of a square is about 0.71 cells from all four corners, which is out of reach
    // although half a cell is not. The last line is column 18, so 19.2 is 1.2 cells past it.
    const Case cases[] = {
        {"on an intersection", false, 3, 3, 3 * 19 + 3},
        {"on the corner", false, 0, 0, 0},
        {"half a cell between two on a line", false, 3.5, 3, 3 * 19 + 4},
        {"the centre of a square", false, 3.5, 3.5, std::nullopt},
        {"beyond the last line", false, 19.2, 3, std::nullopt},
        {"coordinates on: the intersection itself", true, 3, 3, 3 * 19 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GoBoardInputs in = inputsWith(19);
        in.coordinates = c.coordinates;
        make(std::move(in));
        // Measured from the frame's real side, so the case's cells become the pixels the view
        // itself uses. The margin is in cells too: with 0.62, column 3 lies 3.62 cells from the
        // edge.
        const GoGeometry g = GoGeometry::of(view->frame()->side(), 19, c.coordinates);
        EXPECT_EQ(view->hit(QPointF((g.margin + c.column) * g.cell, (g.margin + c.row) * g.cell)), c.point);
        delete view;
    }
    // The margin grows from 0.62 to 0.92 cells with coordinates: the same position names another point.
    make(inputsWith(19));
    const GoGeometry plain = GoGeometry::of(400, 19, false);
    const QPointF at = plain.point(0) + QPointF(0.55 * plain.cell, 0);
    EXPECT_EQ(view->hit(at), 1);
    GoBoardInputs with = inputsWith(19);
    with.coordinates = true;
    // The same view is kept, so this also checks that new inputs renew the geometry and not just
    // construction.
    view->setInputs(std::move(with));
    EXPECT_EQ(view->hit(at), 0);
}

TEST_F(GoBoardViewTest, ThePlacementFlow)
{
    struct Case {
        const char* what;
        bool confirm;
        std::optional<int> toPlay;
        bool scoring;
        bool mayMark;
        // Set on the controller before the view exists, for the case where a preview is already
        // there when the turn is not the player's.
        std::optional<int> previewBefore;
        std::vector<int> steps; // points tapped; kTapConfirm presses the place button
        std::vector<int> placed;
        std::vector<std::pair<int, GoTapRejection>> rejected;
        std::vector<int> toggled;
        std::optional<int> previewAfter;
        QStringList cues;
        std::optional<int> flash;
    };
    using R = GoTapRejection;
    // In the occupied case the first tap previews E5 with the select cue; the second, on the
    // corner stone, drops the preview, reports occupied, plays illegal and flashes point 0, and
    // nothing is placed. Out of turn also drops the preview and reports, but stays silent and does
    // not flash.
    const Case cases[] = {
        {"one tap places at once", false, kGoBlack, false, false, {}, {kCentre9}, {kCentre9}, {}, {}, {}, {}, {}},
        {"a first tap previews", true, kGoBlack, false, false, {}, {kCentre9}, {}, {}, {}, kCentre9, {"select"}, {}},
        {"a tap on the preview places once", true, kGoBlack, false, false, {}, {kCentre9, kCentre9}, {kCentre9}, {}, {}, {},
         {"select"}, {}},
        {"the place button places the preview", true, kGoBlack, false, false, {}, {kCentre9, kTapConfirm}, {kCentre9}, {}, {}, {},
         {"select"}, {}},
        {"an occupied tap while previewing clears and flashes", true, kGoBlack, false, false, {}, {kCentre9, kStone}, {},
         {{kStone, R::occupied}}, {}, {}, {"select", "illegal"}, kStone},
        {"out of turn clears without a flash or a cue", true, {}, false, false, kCentre9, {kCentre9}, {},
         {{kCentre9, R::notYourTurn}}, {}, {}, {}, {}},
        {"the ko point reports ko", false, kGoBlack, false, false, {}, {kKoPoint}, {}, {{kKoPoint, R::ko}}, {}, {}, {"illegal"},
         kKoPoint},
        {"any other reason reports suicide", false, kGoBlack, false, false, {}, {kNoLiberty}, {}, {{kNoLiberty, R::suicide}}, {},
         {}, {"illegal"}, kNoLiberty},
        {"counting toggles a stone once", false, kGoBlack, true, true, {}, {kStone}, {}, {}, {kStone}, {}, {"select"}, {}},
        {"counting ignores empty points", false, kGoBlack, true, true, {}, {kCentre9}, {}, {}, {}, {}, {}, {}},
        {"a spectator's counting view ignores every tap", false, {}, true, false, {}, {kStone, kCentre9}, {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placed.clear();
        rejected.clear();
        toggled.clear();
        sounds.clear();
        controller.setPreview(c.previewBefore);
        GoBoardInputs in = inputsWith(9, c.toPlay, c.confirm);
        // The corner stone is present in every case, so occupied taps and counting taps use the
        // same point.
        in.board[kStone] = kGoWhite;
        in.illegalReason = [](int point) -> std::optional<GoIllegal> {
            if (point == kKoPoint) return GoIllegal::ko;
            if (point == kNoLiberty) return GoIllegal::suicide;
            return std::nullopt;
        };
        in.scoring = c.scoring;
        // Left unset for the spectator: a counting view without this callback must ignore taps on
        // stones as well as on empty points.
        if (c.mayMark) in.onToggleDead = [this](int point) { toggled.push_back(point); };
        make(std::move(in));
        for (const int step : c.steps) {
            if (step == kTapConfirm) {
                // Goes through the hook that the view installed on the shared controller, the same
                // path the page's button takes.
                controller.confirm();
                advance(50);
            } else {
                tap(step);
            }
        }
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(rejected, c.rejected);
        EXPECT_EQ(toggled, c.toggled);
        EXPECT_EQ(controller.preview(), c.previewAfter);
        EXPECT_EQ(cues(), c.cues);
        // Read 50 ms after the last step, while a flash is still showing.
        EXPECT_EQ(view->flashPoint(), c.flash);
        delete view;
        // The controller outlives the view, so a preview left by this case would otherwise reach
        // the next one. The time that follows keeps the next case's first cue clear of this case's
        // repeat window.
        controller.clear();
        advance(400);
    }
}

// The point was legal when it was previewed, so the confirm has to ask illegalReason again instead
// of relying on the first tap's answer.
TEST_F(GoBoardViewTest, AConfirmedPreviewThatBecameIllegalIsRefused)
{
    make(inputsWith(9, kGoBlack, true));
    tap(kCentre9);
    ASSERT_EQ(controller.preview(), kCentre9);
    // The opponent's move leaves the previewed point without liberties.
    GoBoardInputs next = inputsWith(9, kGoBlack, true);
    next.illegalReason = [](int point) -> std::optional<GoIllegal> {
        return point == kCentre9 ? std::optional(GoIllegal::suicide) : std::nullopt;
    };
    view->setInputs(std::move(next));
    // No events are processed after setInputs(), so the refusal must come from the confirm itself
    // and not from a deferred clearing of the preview.
    controller.confirm();
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(rejected, (std::vector<std::pair<int, GoTapRejection>>{{kCentre9, GoTapRejection::suicide}}));
    EXPECT_EQ(controller.preview(), std::nullopt);
}

TEST_F(GoBoardViewTest, AStalePreviewIsClearedAfterTheFrameAndTheHookStaysWithItsView)
{
    make(inputsWith(9, kGoBlack, true));
    tap(kCentre9);
    GoBoardInputs taken = inputsWith(9, kGoBlack, true);
    taken.board[kCentre9] = kGoWhite;
    view->setInputs(std::move(taken));
    // setInputs() leaves the preview in place; it goes only once the event loop has run, so code
    // that reads the controller straight after an update still sees the old point.
    EXPECT_EQ(controller.preview(), kCentre9);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.preview(), std::nullopt);
    // A newer view installs its own hook; the older one leaving does not withdraw it.
    GoBoardView* older = view;
    make(inputsWith(9, kGoBlack, true));
    delete older;
    // Both views share one controller. The leaving view may withdraw the hook only if it still
    // owns it, or the place button would go dead for the newer view.
    EXPECT_EQ(controller.confirmOwner(), view);
    tap(kCentre9 + 1);
    controller.confirm();
    EXPECT_EQ(placed, std::vector<int>{kCentre9 + 1});
    delete view;
    EXPECT_FALSE(controller.hasConfirm());
}

TEST_F(GoBoardViewTest, ACaptureOfThreeDropsTheStoneWhileTheThreeFade)
{
    // Three white stones in a row on the top edge, Black all around but one point.
    GoBoardInputs before = inputsWith();
    for (const int p : {1, 2, 3}) before.board[p] = kGoWhite;
    // White's only liberty is point 4, to the right of the row, and that is where Black plays
    // next.
    for (const int p : {0, 10, 11, 12}) before.board[p] = kGoBlack;
    make(before);
    GoBoardInputs after = before;
    for (const int p : {1, 2, 3}) after.board[p] = 0;
    after.board[4] = kGoBlack;
    after.lastMove = 4;
    view->setInputs(after);
    // The view is given just the two boards and the last move: the new stone at 4 becomes the
    // drop, and the three stones that vanished become the fade. While the stone drops, the base
    // layer leaves its point out.
    EXPECT_EQ(view->dropPoint(), 4);
    EXPECT_EQ(view->basePaint().hidden, 4);
    EXPECT_EQ(view->fading(), (std::vector<GoFading>{{1, kGoWhite}, {2, kGoWhite}, {3, kGoWhite}}));
    EXPECT_TRUE(view->fadeRunning());
    advance(150);
    EXPECT_TRUE(view->dropRunning());
    advance(40); // 190 ms
    // The drop ends between 150 and 190 ms and the base layer takes the stone over. The fade
    // outlasts it and ends by 330 ms, so the two must not share one end.
    EXPECT_FALSE(view->dropRunning());
    EXPECT_EQ(view->basePaint().hidden, std::nullopt);
    EXPECT_TRUE(view->fadeRunning());
    advance(140); // 330 ms
    EXPECT_FALSE(view->fadeRunning());
    EXPECT_TRUE(view->fading().empty());
}

// The limit is strict: 81 / 2 gives 40, so 40 vanishing stones start no fade and 39 do.
TEST_F(GoBoardViewTest, AChangeEmptyingHalfTheBoardStartsNoFade)
{
    // 81 points: 40 vanishing stones are half of them (rounded down), 39 are fewer.
    for (const auto& [vanishing, fades] : {std::pair(40, false), std::pair(39, true)}) {
        SCOPED_TRACE(vanishing);
        GoBoardInputs full = inputsWith();
        for (int p = 0; p < vanishing; ++p) full.board[p] = kGoWhite;
        make(full);
        view->setInputs(inputsWith());
        EXPECT_EQ(view->fadeRunning(), fades);
        EXPECT_EQ(view->fading().size(), fades ? std::size_t(vanishing) : 0u);
        delete view;
        advance(400);
    }
}

// The new inputs would suit both animations, with a last move to drop and a stone gone from point
// 40. But the same index names another place on another size, so the boards must not be compared.
TEST_F(GoBoardViewTest, ASizeChangeResetsTheZoomAndStartsNeitherAnimation)
{
    GoBoardInputs nine = inputsWith();
    nine.board[kCentre9] = kGoWhite;
    make(nine);
    view->frame()->zoomBy(2, QPointF(200, 200));
    ASSERT_TRUE(view->zoomed());
    GoBoardInputs thirteen = inputsWith(13);
    thirteen.board[5] = kGoBlack;
    thirteen.lastMove = 5;
    view->setInputs(std::move(thirteen));
    EXPECT_FALSE(view->zoomed());
    EXPECT_FALSE(view->dropRunning());
    EXPECT_FALSE(view->fadeRunning());
    view->frame()->zoomBy(10, QPointF(0, 0));
    // The request for 10 is cut to the limit for 13 lines, which shows that the limit changed
    // along with the size.
    EXPECT_DOUBLE_EQ(view->frame()->scale(), 2.6);
}

TEST_F(GoBoardViewTest, TheHintPulseFollowsTheHint)
{
    make(inputsWith());
    EXPECT_FALSE(view->pulseRunning());
    GoBoardInputs hinted = inputsWith();
    hinted.hint = kCentre9;
    view->setInputs(hinted);
    EXPECT_TRUE(view->pulseRunning());
    advance(600);
    const double midway = view->pulseValue();
    EXPECT_GT(midway, 0.3);
    // The same hint again does not restart it.
    view->setInputs(hinted);
    // Inputs are set again for reasons other than the hint, so an unchanged hint must leave the
    // running pulse at its exact value.
    EXPECT_DOUBLE_EQ(view->pulseValue(), midway);
    // Another hint does.
    hinted.hint = kCentre9 + 1;
    view->setInputs(hinted);
    EXPECT_DOUBLE_EQ(view->pulseValue(), 0);
    EXPECT_TRUE(view->pulseRunning());
    // Six passes, then it rests at 0 with the ring kept.
    advance(1200 * 6 + 200);
    EXPECT_FALSE(view->pulseRunning());
    EXPECT_DOUBLE_EQ(view->pulseValue(), 0);
    EXPECT_EQ(view->fxPaint().hint, kCentre9 + 1);
    // Restarted, then taken away: it stops at once.
    hinted.hint = kCentre9;
    view->setInputs(hinted);
    // Lets the pulse get under way, so that the 0 read below comes from the stop and not from the
    // restart.
    advance(300);
    view->setInputs(inputsWith());
    EXPECT_FALSE(view->pulseRunning());
    EXPECT_DOUBLE_EQ(view->pulseValue(), 0);
}

TEST_F(GoBoardViewTest, ZoomLimitsTheZoomedFlagAndATapOnTheZoomedBoard)
{
    EXPECT_DOUBLE_EQ(GoBoardView::maxZoom(9), 2.0);
    EXPECT_DOUBLE_EQ(GoBoardView::maxZoom(13), 2.6);
    EXPECT_DOUBLE_EQ(GoBoardView::maxZoom(19), 3.6);
    for (const int size : {9, 13, 19}) {
        make(inputsWith(size));
        view->frame()->zoomBy(10, QPointF(0, 0));
        EXPECT_DOUBLE_EQ(view->frame()->scale(), GoBoardView::maxZoom(size)) << size;
        delete view;
    }
    make(inputsWith(19));
    ZoomableBoard* frame = view->frame();
    // A scale a hair above 1 still counts as unzoomed: 1.005 does not set the flag and 1.02 does.
    // Direct painting switches together with it.
    frame->setViewTransform(QTransform::fromScale(1.005, 1.005));
    EXPECT_FALSE(view->zoomed());
    EXPECT_FALSE(view->basePaint().direct);
    frame->setViewTransform(QTransform::fromScale(1.02, 1.02));
    EXPECT_TRUE(view->zoomed());
    EXPECT_TRUE(view->basePaint().direct);
    EXPECT_TRUE(frame->fitButton()->isVisible());
    EXPECT_EQ(frame->fitButton()->toolTip(), QStringLiteral("Fit board"));
    // Back to the whole board first, because zoomBy() works from the current scale.
    frame->resetView();
    const int target = 12 * 19 + 14;
    // pointCentre() answers in frame coordinates while the zoom wants its anchor on the board,
    // hence toBoard(). At 3.6 the right-hand neighbour is 3.6 unzoomed cells away, so a hit test
    // that ignored the zoom would name another point.
    frame->zoomBy(3.6, frame->toBoard(view->pointCentre(target)));
    tap(target + 1);
    EXPECT_EQ(placed, std::vector<int>{target + 1});
    QTest::mouseClick(frame->fitButton(), Qt::LeftButton);
    EXPECT_FALSE(view->zoomed());
}

TEST_F(GoBoardViewTest, TheKeyboardCursorTapsClearsAndZooms)
{
    GoBoardInputs in = inputsWith(9, kGoBlack, true);
    in.board[kCentre9 + 1] = kGoWhite;
    make(std::move(in));
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Go board"));
    view->setFocus(Qt::TabFocusReason);
    // Focus given to the view has to land on its frame, which is where key() sends its presses.
    ASSERT_TRUE(view->frame()->hasFocus());
    EXPECT_EQ(view->cursorPoint(), kCentre9);
    EXPECT_EQ(view->frame()->accessibleName(), QStringLiteral("E5"));
    key(Qt::Key_Right);
    EXPECT_EQ(view->frame()->accessibleName(), QStringLiteral("F5, White"));
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    // Right moves from 40 to 41, the white stone, and Up takes off one row of nine: 41 - 9 = 32,
    // an empty point. With confirming on, the first Enter only previews it.
    EXPECT_EQ(controller.preview(), kCentre9 + 1 - 9);
    key(Qt::Key_Escape);
    EXPECT_EQ(controller.preview(), std::nullopt);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    // After Escape it takes two presses again, one to preview and one to place, and the cursor
    // stays on 32.
    EXPECT_EQ(placed, std::vector<int>{kCentre9 + 1 - 9});
    EXPECT_EQ(view->fxPaint().cursor, kCentre9 + 1 - 9);
    key(Qt::Key_Plus);
    EXPECT_TRUE(view->zoomed());
    key(Qt::Key_0);
    EXPECT_FALSE(view->zoomed());
    // In counting mode Enter marks the stone under the cursor.
    GoBoardInputs counting = inputsWith(9, kGoBlack, true);
    counting.board[kCentre9 + 1] = kGoWhite;
    counting.scoring = true;
    counting.onToggleDead = [this](int point) { toggled.push_back(point); };
    view->setInputs(std::move(counting));
    // The cursor survives the new inputs, so Down leads from 32 back to the white stone at 41.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(toggled, std::vector<int>{kCentre9 + 1});
}

} // namespace
