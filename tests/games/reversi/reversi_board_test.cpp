// The reversi board view: the comparison of boards into placed and turned discs with their rings, the flip
// run and its cues on the virtual clock, the pointer flows with and without confirm-moves, refusals, the
// hover preview, the stale preview cleared after the frame, the keyboard cursor, and the felts released
// with the last board.
#include "games/reversi/reversi_board.h"

#include "games/shell/game_feedback.h"
#include "games/shell/recorded_picture_cache.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <numbers>

using namespace kavo;
using namespace kavo::reversi;

namespace {

constexpr int kB = kReversiBlack;
constexpr int kW = kReversiWhite;

// Row 0 as given, every other square empty.
ReversiBoard firstRow(std::array<int, 8> row)
{
    ReversiBoard board{};
    for (int c = 0; c < 8; ++c) board[c] = std::uint8_t(row[c]);
    return board;
}

TEST(ReversiBoardDiffTest, TurnedDiscsTakeTheirRingFromTheNearestNewDisc)
{
    // Each flip is keyed by its point and lists ring, colour before the turn, and angle. The ring
    // is the distance to the nearest new disc, and the angle is the direction from that disc to
    // the turned one: 0 points right, pi points left. In the tie case, point 2 lies two squares
    // from both 0 and 4 and goes with 0, hence ring 2 and angle 0, while point 3 is next to 4 and
    // gets ring 1 and angle pi.
    struct Case {
        const char* what;
        ReversiBoard before;
        ReversiBoard after;
        std::set<int> placed;
        std::map<int, ReversiFlip> flips;
        int rings;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {"a five-ring move", firstRow({0, kW, kW, kW, kW, kW, kB, 0}), firstRow({kB, kB, kB, kB, kB, kB, kB, 0}), {0},
         {{1, {1, kW, 0}}, {2, {2, kW, 0}}, {3, {3, kW, 0}}, {4, {4, kW, 0}}, {5, {5, kW, 0}}}, 5},
        {"an undo: the disc vanishes, its flips turn back as ring 1", firstRow({kB, kB, kB, 0, 0, 0, 0, 0}),
         firstRow({0, kW, kB, 0, 0, 0, 0, 0}), {}, {{1, {1, kB, 0}}}, 1},
        {"two new discs: the nearest wins, the lower point on a tie", firstRow({0, kW, kW, kW, 0, 0, 0, 0}),
         firstRow({kB, kB, kB, kB, kB, 0, 0, 0}), {0, 4}, {{1, {1, kW, 0}}, {2, {2, kW, 0}}, {3, {1, kW, pi}}}, 2},
        {"the same board: nothing", reversiStartBoard(), reversiStartBoard(), {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReversiBoardDiff d = reversiBoardDiff(c.before, c.after);
        EXPECT_EQ(d.placed, c.placed);
        EXPECT_EQ(d.rings, c.rings);
        // Equal sizes together with every expected point being found rule out extra flips. Both
        // checks are assertions because the at() calls below would throw on a missing point.
        ASSERT_EQ(d.flips.size(), c.flips.size());
        for (const auto& [point, flip] : c.flips) {
            ASSERT_TRUE(d.flips.contains(point)) << point;
            EXPECT_EQ(d.flips.at(point).ring, flip.ring) << point;
            EXPECT_EQ(d.flips.at(point).from, flip.from) << point;
            // The angle is a computed floating-point value, so it is compared with a tolerance;
            // ring and colour are integers and must match exactly.
            EXPECT_NEAR(d.flips.at(point).angle, flip.angle, 1e-9) << point;
        }
    }
    // A disc below and to the right of the new one turns away from it, y downward.
    ReversiBoard before{};
    before[9] = kW;
    ReversiBoard after{};
    after[0] = kB;
    after[9] = kB;
    // Point 9 is row 1, column 1, one step right and one step down from point 0. With y growing
    // downward that is plus pi / 4; an upward y axis would give the opposite sign.
    EXPECT_NEAR(reversiBoardDiff(before, after).flips.at(9).angle, pi / 4, 1e-9);
}

// Shows one board at a time in the base fixture's window and records what it reports: placements,
// refusals and sounded cues. The controller belongs to the fixture and not to the view, so a
// preview set in one step is still there when a test replaces the board.
class ReversiBoardViewTest : public test::GameShellTest {
protected:
    // Frames of the screen's pace: the cue timers fire on their own milliseconds between them.
    ReversiBoardViewTest() : GameShellTest(std::chrono::milliseconds(16)), feedback(clock, player)
    {
        // The player reports sound names, and a cue can have several variants, so each name is
        // mapped back to its cue before it is recorded. Sounds outside these four cues are
        // dropped. The time is whole milliseconds since the last restartClock().
        player->setObserver({{}, [this](const QString& name, double) {
                                 for (const GameCue cue : {GameCue::select, GameCue::illegal, GameCue::place, GameCue::flip})
                                     if (gameCueVariants(cue).contains(name))
                                         heard.emplace_back(gameCueName(cue), (clock.monotonicMicros() - since) / 1000);
                             }});
    }

    // An empty toPlay stands for a board nobody may play on: the legal set stays empty as well.
    // Otherwise the legal moves are worked out from the given board, so a test that needs a
    // mismatch has to edit the result.
    ReversiBoardInputs inputsWith(ReversiBoard board, std::optional<int> toPlay = kB, bool confirm = false)
    {
        ReversiBoardInputs in;
        in.board = board;
        in.toPlay = toPlay;
        if (toPlay) {
            const std::vector<int> moves = reversiLegalMoves(board, *toPlay);
            in.legal = {moves.begin(), moves.end()};
        }
        in.confirmMoves = confirm;
        in.controller = &controller;
        in.feedback = &feedback;
        // The callbacks just record. The board shown does not change when a move is placed, which
        // is why a successful placement in these tests brings no place or flip cue by itself.
        in.onPlace = [this](int point) { placedAt.push_back(point); };
        in.onRejected = [this](int point, ReversiTapRejection why) { rejected.emplace_back(point, why); };
        return in;
    }
    ReversiBoardView* make(ReversiBoardInputs in)
    {
        // The old board goes first, so two views are not attached to the same controller at once.
        // On the first call the pointer is null and the delete does nothing. A test that deletes
        // the view itself must reset the pointer, or the next call would delete it twice.
        delete view;
        view = new ReversiBoardView(std::move(in), &window);
        view->setGeometry(10, 10, 400, 400);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    // Call this after make() and before the change under test: cue times are measured from here,
    // and a cue sounded with the change itself is expected at 0.
    void restartClock()
    {
        heard.clear();
        since = clock.monotonicMicros();
    }
    // A negative point maps to a spot near the corner, which lies on the frame and belongs to no
    // square.
    [[nodiscard]] QPoint at(int point) const
    {
        return point < 0 ? QPoint(2, 2) : view->pointCentre(point).toPoint();
    }
    [[nodiscard]] QStringList cueNames() const
    {
        QStringList names;
        for (const auto& [name, millis] : heard) names.append(name);
        return names;
    }

    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback;
    BoardPreviewController controller;
    ReversiBoardView* view = nullptr;
    std::vector<std::pair<QString, std::int64_t>> heard; // cue and milliseconds since the change
    std::int64_t since = 0;
    std::vector<int> placedAt;
    std::vector<std::pair<int, ReversiTapRejection>> rejected;
};

TEST_F(ReversiBoardViewTest, AFiveRingMoveTurnsRingByRingWithACuePerRing)
{
    // No side is to move here, so legal moves and previews play no part and the run comes from the
    // board difference alone.
    make(inputsWith(firstRow({0, kW, kW, kW, kW, kW, kB, 0}), std::nullopt));
    restartClock();
    view->setInputs(inputsWith(firstRow({kB, kB, kB, kB, kB, kB, kB, 0}), std::nullopt));
    // The first ring starts at 90 ms, each further ring 64 ms later, and the run ends 180 ms after
    // the last start: 90 + 4 * 64 + 180 = 526.
    EXPECT_EQ(view->flipRunMillis(), 526);
    EXPECT_TRUE(view->flipping());
    EXPECT_TRUE(view->placing());
    advance(600);
    // One cue sounds per ring, at the ring's start: 90, then 90 + 64 = 154, and so on up to 90 + 4
    // * 64 = 346. The place cue comes with the change itself.
    const std::vector<std::pair<QString, std::int64_t>> wanted{
        {"place", 0}, {"flip", 90}, {"flip", 154}, {"flip", 218}, {"flip", 282}, {"flip", 346}};
    EXPECT_EQ(heard, wanted);
    EXPECT_FALSE(view->flipping());
    EXPECT_FALSE(view->placing());
}

TEST_F(ReversiBoardViewTest, TheStillLayerRepaintsAtEachStartAndEndOfARun)
{
    make(inputsWith(firstRow({0, kW, kB, 0, 0, 0, 0, 0}), std::nullopt));
    // The count is taken after make(), since showing the board may already have moved it; the
    // checks look at the difference.
    const int before = view->ticks();
    view->setInputs(inputsWith(firstRow({kB, kB, kB, 0, 0, 0, 0, 0}), std::nullopt));
    EXPECT_EQ(view->ticks(), before + 1);
    // A single ring ends at 90 + 180 = 270 ms, so 400 ms covers the end of both runs.
    advance(400);
    // The place run and the flip run each ended once.
    EXPECT_EQ(view->ticks(), before + 3);
}

TEST_F(ReversiBoardViewTest, AnUndoTurnsBackAsOneRingWithOneCue)
{
    make(inputsWith(firstRow({kB, kB, kB, kB, 0, 0, 0, 0}), std::nullopt));
    restartClock();
    // Disc 0 vanishes while discs 1 and 2 turn back. With no new disc to measure from, both are
    // ring 1, so the run lasts 90 + 180 = 270 ms and two turning discs share one cue.
    view->setInputs(inputsWith(firstRow({0, kW, kW, kB, 0, 0, 0, 0}), std::nullopt));
    EXPECT_EQ(view->flipRunMillis(), 270);
    EXPECT_TRUE(view->placed().empty());
    advance(400);
    const std::vector<std::pair<QString, std::int64_t>> wanted{{"flip", 90}};
    EXPECT_EQ(heard, wanted);
}

TEST_F(ReversiBoardViewTest, TheSameBoardAgainLeavesTheEarlierCuesRunning)
{
    make(inputsWith(firstRow({0, kW, kW, kW, kW, kW, kB, 0}), std::nullopt));
    restartClock();
    view->setInputs(inputsWith(firstRow({kB, kB, kB, kB, kB, kB, kB, 0}), std::nullopt));
    advance(100);
    // At 100 ms the place cue and the flip at 90 have sounded, and four flips are still due
    // between 154 and 346. Equal inputs must neither cancel those nor start the run again, which
    // would show as missing or additional names below.
    view->setInputs(inputsWith(firstRow({kB, kB, kB, kB, kB, kB, kB, 0}), std::nullopt));
    advance(500);
    EXPECT_EQ(cueNames(), (QStringList{"place", "flip", "flip", "flip", "flip", "flip"}));
    // A new change cancels the cues still pending.
    restartClock();
    view->setInputs(inputsWith(firstRow({0, kW, kW, kW, kW, kW, kB, 0}), std::nullopt));
    advance(100);
    view->setInputs(inputsWith(firstRow({0, kW, kW, kW, kW, kW, kW, 0}), std::nullopt));
    advance(600);
    EXPECT_EQ(cueNames(), (QStringList{"flip", "flip"}));
}

TEST_F(ReversiBoardViewTest, ThePointerFlows)
{
    // The expect step checks the controller's preview in the middle of a gesture, before the
    // release settles it.
    enum class Do { tap, press, move, release, confirm, expect };
    struct Step {
        Do what;
        int point; // −1: off the board (on the frame); for expect, the preview wanted (−1 none)
    };
    struct Case {
        const char* what;
        bool confirm;
        std::vector<Step> steps;
        std::vector<int> placed;
        std::vector<std::pair<int, ReversiTapRejection>> rejected;
        int previewAfter;
        QStringList cues;
    };
    using R = ReversiTapRejection;
    // On the start board black may play 19, 26, 37 and 44. Point 27 holds a white disc, and point
    // 0 is empty but would turn nothing, which gives the two reasons for refusal. A refusal needs
    // the press on the refused square too: dragging from 19 or 26 to 0 reports none and sounds no
    // cue.
    const Case cases[] = {
        {"a press previews at once, its release places", false, {{Do::press, 19}, {Do::expect, 19}, {Do::release, 19}}, {19}, {}, -1, {}},
        {"a drag onto an illegal point hides the preview and places nothing there", false,
         {{Do::press, 19}, {Do::move, 0}, {Do::expect, -1}, {Do::release, 0}}, {}, {}, -1, {}},
        {"a release on another legal point places there", false,
         {{Do::press, 19}, {Do::move, 0}, {Do::move, 26}, {Do::expect, 26}, {Do::release, 26}}, {26}, {}, -1, {}},
        {"a release off the board cancels", false, {{Do::press, 19}, {Do::move, -1}, {Do::release, -1}}, {}, {}, -1, {}},
        {"occupied flashes and cues", false, {{Do::tap, 27}}, {}, {{27, R::occupied}}, -1, {"illegal"}},
        {"a point that flips nothing flashes and cues", false, {{Do::tap, 0}}, {}, {{0, R::noFlip}}, -1, {"illegal"}},
        {"under confirm a press previews nothing", true, {{Do::press, 19}, {Do::expect, -1}, {Do::release, 19}}, {}, {}, 19, {"select"}},
        {"a tap on another legal point moves the preview", true, {{Do::tap, 19}, {Do::tap, 26}}, {}, {}, 26, {"select", "select"}},
        {"a second tap on the preview places", true, {{Do::tap, 19}, {Do::tap, 19}}, {19}, {}, -1, {"select"}},
        {"dragging never moves the preview", true,
         {{Do::tap, 19}, {Do::press, 26}, {Do::move, 37}, {Do::expect, 19}, {Do::move, 44}, {Do::expect, 19}, {Do::release, 26}}, {}, {}, 26,
         {"select", "select"}},
        {"a release on another illegal point keeps the preview", true, {{Do::tap, 19}, {Do::press, 26}, {Do::move, 0}, {Do::release, 0}},
         {}, {}, 19, {"select"}},
        {"the place button places the preview", true, {{Do::tap, 44}, {Do::confirm, 0}}, {44}, {}, -1, {"select"}},
        {"the place button without a preview does nothing", true, {{Do::confirm, 0}}, {}, {}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placedAt.clear();
        rejected.clear();
        // The controller outlives each case's board, so a preview left by the case before would
        // turn a first tap into a confirming one.
        controller.clear();
        make(inputsWith(reversiStartBoard(), kB, c.confirm));
        restartClock();
        for (const Step& step : c.steps) {
            QWidget* s = view->surface();
            switch (step.what) {
            case Do::tap: QTest::mouseClick(s, Qt::LeftButton, {}, at(step.point)); break;
            case Do::press: QTest::mousePress(s, Qt::LeftButton, {}, at(step.point)); break;
            case Do::move: QTest::mouseMove(s, at(step.point)); break;
            case Do::release: QTest::mouseRelease(s, Qt::LeftButton, {}, at(step.point)); break;
            case Do::confirm: controller.confirm(); break;
            case Do::expect:
                // The optional is compared as a whole, so a wanted −1 demands that no preview is
                // set and not merely that it differs from some point.
                EXPECT_EQ(controller.preview(), step.point < 0 ? std::nullopt : std::optional<int>(step.point));
                break;
            }
            advance(50); // past the cue's repeat window
        }
        EXPECT_EQ(placedAt, c.placed);
        EXPECT_EQ(rejected, c.rejected);
        EXPECT_EQ(controller.preview(), c.previewAfter < 0 ? std::nullopt : std::optional<int>(c.previewAfter));
        EXPECT_EQ(cueNames(), c.cues);
    }
}

TEST_F(ReversiBoardViewTest, ARefusalFlashesExceptOutOfTurn)
{
    make(inputsWith(reversiStartBoard()));
    QTest::mouseClick(view->surface(), Qt::LeftButton, {}, at(27));
    EXPECT_EQ(view->flashPoint(), 27);
    // The flash ends by itself on the virtual clock; 400 ms is enough for it to be gone.
    advance(400);
    EXPECT_EQ(view->flashPoint(), std::nullopt);

    // The preview is set before a board without a side to move is built. With an empty legal set
    // it must not survive, which the last check of this test confirms.
    controller.setPreview(19);
    make(inputsWith(reversiStartBoard(), std::nullopt, true));
    restartClock();
    // The tap on 27 above also recorded a refusal, which would spoil the exact comparison below.
    rejected.clear();
    QTest::mouseClick(view->surface(), Qt::LeftButton, {}, at(19));
    // Out of turn the caller still learns of the tap through onRejected, but the board gives no
    // flash and no sound.
    EXPECT_EQ(rejected, (std::vector<std::pair<int, ReversiTapRejection>>{{19, ReversiTapRejection::notYourTurn}}));
    EXPECT_EQ(view->flashPoint(), std::nullopt);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(controller.preview(), std::nullopt);
}

TEST_F(ReversiBoardViewTest, AHoverShowsTheGhostWithoutTouchingTheController)
{
    make(inputsWith(reversiStartBoard()));
    QTest::mouseMove(view->surface(), at(19));
    EXPECT_EQ(view->shownPreview(), 19);
    EXPECT_EQ(controller.preview(), std::nullopt);
    // Black on 19 encloses the white disc on 27 against the black one on 35, straight down the
    // same column, so 27 is the one disc to turn.
    EXPECT_EQ(view->paintInputs().previewFlips, std::vector<int>{27});
    // A hover on an illegal point shows nothing; the controller's preview takes precedence.
    QTest::mouseMove(view->surface(), at(0));
    EXPECT_EQ(view->shownPreview(), std::nullopt);
    QTest::mouseMove(view->surface(), at(19));
    controller.setPreview(44);
    EXPECT_EQ(view->shownPreview(), 44);
    // Clearing the controller leaves the hover over 19 as the sole source of a ghost, so the next
    // check tests the turn and not the precedence.
    controller.clear();
    // Out of turn the hover shows nothing.
    view->setInputs(inputsWith(reversiStartBoard(), std::nullopt));
    EXPECT_EQ(view->shownPreview(), std::nullopt);
    EXPECT_TRUE(view->paintInputs().previewFlips.empty());
}

TEST_F(ReversiBoardViewTest, APreviewMadeIllegalIsClearedAfterTheFrame)
{
    make(inputsWith(reversiStartBoard(), kB, true));
    controller.setPreview(19);
    ReversiBoardInputs next = inputsWith(reversiStartBoard(), kB, true);
    // The board stays the same and just the legal set shrinks, so legality alone has to make the
    // preview stale.
    next.legal.erase(19);
    view->setInputs(std::move(next));
    // The clearing is deferred: setInputs() returns with the controller untouched, and the preview
    // goes once the event loop has run. Code that reads the controller straight after setInputs()
    // can still see the old point.
    EXPECT_EQ(controller.preview(), 19);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.preview(), std::nullopt);
}

TEST_F(ReversiBoardViewTest, ConfirmWithoutAViewDoesNothing)
{
    BoardPreviewController lone;
    lone.setPreview(19);
    // With no view attached nobody can carry the move out, so the preview is kept instead of being
    // used up.
    lone.confirm();
    EXPECT_EQ(lone.preview(), 19);
    make(inputsWith(reversiStartBoard(), kB, true));
    // The deleted board must have let go of the controller; otherwise confirm() would reach a
    // destroyed view. The empty placedAt shows that its callback was not run.
    delete view;
    view = nullptr;
    controller.setPreview(19);
    controller.confirm();
    EXPECT_TRUE(placedAt.empty());
}

TEST_F(ReversiBoardViewTest, TheKeyboardCursorPreviewsAndPlaces)
{
    make(inputsWith(reversiStartBoard(), kB, true));
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Reversi board"));
    view->surface()->setFocus(Qt::TabFocusReason);
    // The cursor starts on c4, point 26: the letter is the column and the digit the row plus one,
    // so 3 * 8 + 2 = 26.
    EXPECT_EQ(view->surface()->accessibleName(), QStringLiteral("c4, empty"));
    // The cursor on a legal square shows the ghost with its flips.
    QTest::keyClick(view->surface(), Qt::Key_Right);
    EXPECT_EQ(view->cursorPoint(), 27);
    EXPECT_EQ(view->surface()->accessibleName(), QStringLiteral("d4, White"));
    QTest::keyClick(view->surface(), Qt::Key_Left);
    EXPECT_EQ(view->shownPreview(), 26);
    EXPECT_EQ(view->paintInputs().previewFlips, std::vector<int>{27});
    // Return follows the same two steps as a tap under confirm-moves: the first sets the
    // controller's preview to the cursor's point, the second places it.
    QTest::keyClick(view->surface(), Qt::Key_Return);
    EXPECT_EQ(controller.preview(), 26);
    advance(50);
    QTest::keyClick(view->surface(), Qt::Key_Return);
    EXPECT_EQ(placedAt, std::vector<int>{26});
}

TEST_F(ReversiBoardViewTest, TheLastBoardReleasesTheFelts)
{
    ReversiFelts shared;
    ReversiBoardInputs in = inputsWith(reversiStartBoard());
    in.felts = &shared;
    make(in);
    // Both boards draw from the same felts but differ in size, 400 against 200, so each needs an
    // image of its own.
    auto* second = new ReversiBoardView(in, &window);
    second->setGeometry(0, 0, 200, 200);
    second->show();
    // repaint() paints at once rather than queueing an update, so the felts exist before they are
    // counted.
    view->stillLayer()->repaint();
    second->stillLayer()->repaint();
    EXPECT_EQ(shared.holders(), 2);
    // The boards' felts are rasterised straight into images, without a picture.
    EXPECT_EQ(shared.imageKeys().size(), 2u);
    delete second;
    // Images are not dropped board by board: the smaller one stays while another holder remains,
    // and everything goes when the count of holders reaches 0.
    EXPECT_EQ(shared.imageKeys().size(), 2u);
    delete view;
    view = nullptr;
    EXPECT_EQ(shared.holders(), 0);
    EXPECT_EQ(shared.pictures().size(), 0);
    EXPECT_TRUE(shared.imageKeys().empty());
    // The next board makes its felt afresh.
    make(in);
    view->stillLayer()->repaint();
    EXPECT_EQ(shared.imageKeys().size(), 1u);
    delete view; // before the felts it holds
    view = nullptr;
}

TEST_F(ReversiBoardViewTest, TheHintPulsesUntilItGoes)
{
    ReversiBoardInputs in = inputsWith(reversiStartBoard());
    in.hint = 19;
    make(std::move(in));
    EXPECT_TRUE(view->pulsing());
    // Past the first leg out: it turns back and keeps going.
    advance(1300);
    EXPECT_TRUE(view->pulsing());
    // Inputs without a hint stop the pulse at once; no clock time passes before the check.
    view->setInputs(inputsWith(reversiStartBoard()));
    EXPECT_FALSE(view->pulsing());
}

} // namespace
