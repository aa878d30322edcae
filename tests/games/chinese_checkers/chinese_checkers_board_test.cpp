// The Chinese checkers board view: the tap rules with their refusals, the controller's coalesced
// notifications, the hop cues and their cancelling, the celebration after a running move, the pulse, the
// zoom and the keyboard, offscreen on the virtual clock with the feedback recorded.
#include "games/chinese_checkers/chinese_checkers_board.h"

#include "games/shell/game_feedback.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kavo;
using namespace kavo::chinese_checkers;

namespace {

// Colours are plain numbers, the same values the cells array stores for a marble, with -1 for an
// empty hole.
constexpr int kRed = 0;
constexpr int kBlue = 4;
constexpr int kMine = 144;    // steps to 127, hops to 146 over 145, chains on to 148
constexpr int kOther = 93;    // another own marble, one step to 77
constexpr int kBlocked = 76;  // own, nowhere to go
constexpr int kTheirs = 145;  // blue
constexpr int kEmpty = 110;   // not a target of anyone

// Legal moves are keyed by marble, then by target; the value is the list of landings, ending in
// the target itself. So 148 carries {146, 148}, two landings, while 127 and 146 carry one each.
// That difference decides whether a tap previews or plays at once. kBlocked has no entry, which is
// what makes it an own marble that cannot move.
CcLegal fixtureLegal()
{
    return {{kMine, {{127, {127}}, {146, {146}}, {148, {146, 148}}}}, {kOther, {{77, {77}}}}};
}

// The cells must agree with fixtureLegal: blue at 145 and 147 are the marbles hopped over on the
// way 144 to 146 to 148. Changing one of the two functions means checking the other.
std::vector<int> fixtureCells()
{
    std::vector<int> cells(kCcCells, -1);
    for (const int h : {kMine, kOther, kBlocked}) cells[std::size_t(h)] = kRed;
    cells[kTheirs] = kBlue;
    cells[147] = kBlue;
    return cells;
}

class CcBoardViewTest : public test::GameShellTest {
protected:
    // The observer body may touch sounds although that field is declared further down, because a
    // constructor body runs after every member has been initialised.
    CcBoardViewTest() : GameShellTest(std::chrono::milliseconds(5)), feedback(clock, player)
    {
        player->setObserver({{}, [this](const QString& name, double) { sounds.append(name); }});
        // Counts emissions of changed, not calls of set(); the coalescing test depends on that
        // difference.
        QObject::connect(&controller, &CcBoardController::changed, [this] { ++notifications; });
    }

    // Builds a fresh set of inputs on each call, so a test can alter one field without affecting
    // the next. The controller and feedback are passed as pointers to fixture members, and the
    // callbacks write into the fixture, so results stay readable after a view is deleted.
    CcBoardInputs inputsWith(bool myMove = true)
    {
        CcBoardInputs in;
        in.cells = fixtureCells();
        in.myColor = kRed;
        in.myTurn = myMove;
        // Without the move the legal map stays empty. Whose turn it is and whether moves exist are
        // separate inputs, and TheTapRules sets them apart on purpose.
        if (myMove) in.legal = fixtureLegal();
        in.controller = &controller;
        in.feedback = &feedback;
        in.onMove = [this](int from, int to) { moves.emplace_back(from, to); };
        in.onReject = [this](int hole, CcTapRejection why) { rejected.emplace_back(hole, why); };
        in.semanticLabel = QStringLiteral("Board");
        return in;
    }
    CcBoardView* make(CcBoardInputs in)
    {
        // The window is the parent and so owns the view; view is a plain pointer to it. A test
        // that needs a second view deletes the first and resets the pointer itself.
        view = new CcBoardView(std::move(in), &window);
        view->setGeometry(10, 10, 349, 400);
        view->show();
        // Delivers what show() has queued, so that the view has its final geometry before a test
        // asks for hole centres.
        QCoreApplication::processEvents();
        return view;
    }
    void settle() { advance(50); }
    // Steps until the move animation has ended (within a frame); false when it never does.
    bool untilLanded()
    {
        // At most 300 steps of 5 ms, or 1500 ms of virtual time, which leaves room for the 940 ms
        // of threeMoves. A longer animation would need a higher bound.
        for (int i = 0; i < 300 && view->animating(); ++i) advance(5);
        // One more step after the end gives whatever waits for the landing, such as a celebration,
        // a frame in which to start.
        advance(5);
        return !view->animating();
    }
    // The cues heard, by name.
    [[nodiscard]] QStringList cues() const
    {
        // Works backwards from recorded sound names. A cue can have several variants, so the name
        // is looked up among them instead of being compared with one string. Sounds of cues
        // outside these four are left out of the result.
        QStringList names;
        for (const QString& sound : sounds)
            for (const GameCue cue : {GameCue::select, GameCue::illegal, GameCue::hop, GameCue::marble})
                if (gameCueVariants(cue).contains(sound)) names.append(gameCueName(cue));
        return names;
    }
    [[nodiscard]] int count(const QString& cue) const { return int(cues().count(cue)); }

    // Must stay declared before feedback, which receives it in the constructor: members are
    // initialised in declaration order, whatever the initialiser list says.
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback;
    CcBoardController controller;
    CcBoardView* view = nullptr;
    QStringList sounds;
    int notifications = 0;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::pair<int, CcTapRejection>> rejected;
};

// One row of the tap table: the state before the tap, the tap, and what must hold afterwards. An
// unset want field is itself an expectation, namely no selection, no preview, no move or no
// refusal. The rows use designated initialisers, which must follow the declaration order, so a new
// field with a default belongs where existing rows still compile.
struct TapCase {
    const char* name = "";
    // Decides whether legal moves are handed over at all; myTurn further down is the turn flag
    // alone.
    bool myMove = true;
    bool previewChains = true;
    std::optional<int> selected{};
    std::optional<int> preview{};
    // Unset means a tap outside every hole, which clears the selection.
    std::optional<int> tap{};
    std::optional<int> wantSelected{};
    std::optional<int> wantPreview{};
    std::optional<std::pair<int, int>> wantMove{};
    std::optional<CcTapRejection> wantRejection{};
    bool myTurn = true;
    // Removes myColor, so no marble counts as the player's own, even one that has legal moves.
    bool colourless = false;
};

TEST_F(CcBoardViewTest, TheTapRules)
{
    using R = CcTapRejection;
    // The rows pin down the order of the rules. A target with one landing plays at once even while
    // another is previewed, as with 127 after 148. A played move leaves no selection behind, hence
    // no wantSelected there. Out of turn, a tap on an own marble is the one that gets a refusal;
    // their marbles and empty holes stay silent.
    const TapCase cases[] = {
        {.name = "select own marble", .tap = kMine, .wantSelected = kMine},
        {.name = "tap selected clears", .selected = kMine, .tap = kMine},
        {.name = "multi-landing target previews", .selected = kMine, .tap = 148, .wantSelected = kMine, .wantPreview = 148},
        {.name = "previewed hole plays", .selected = kMine, .preview = 148, .tap = 148, .wantMove = std::pair(kMine, 148)},
        {.name = "single landing plays at once", .selected = kMine, .tap = 146, .wantMove = std::pair(kMine, 146)},
        {.name = "another target moves the preview", .selected = kMine, .preview = 148, .tap = 127, .wantMove = std::pair(kMine, 127)},
        {.name = "without previews a chain plays at once", .previewChains = false, .selected = kMine, .tap = 148,
         .wantMove = std::pair(kMine, 148)},
        {.name = "another own marble moves the selection", .selected = kMine, .preview = 148, .tap = kOther, .wantSelected = kOther},
        {.name = "their marble", .tap = kTheirs, .wantRejection = R::notYours},
        {.name = "their marble keeps the selection", .selected = kMine, .tap = kTheirs, .wantSelected = kMine,
         .wantRejection = R::notYours},
        {.name = "empty hole, nothing selected", .tap = kEmpty, .wantRejection = R::pickPiece},
        {.name = "empty non-target with a selection", .selected = kMine, .tap = kEmpty, .wantSelected = kMine,
         .wantRejection = R::badTarget},
        {.name = "blocked own marble", .tap = kBlocked, .wantRejection = R::cannotMove},
        {.name = "outside every hole clears", .selected = kMine, .preview = 148, .tap = std::nullopt},
        {.name = "own marble out of turn", .myMove = false, .tap = kMine, .wantRejection = R::notYourTurn, .myTurn = false},
        {.name = "own marble, may not move, still my turn", .myMove = false, .tap = kMine},
        {.name = "their marble out of turn", .myMove = false, .tap = kTheirs, .myTurn = false},
        {.name = "empty hole out of turn", .myMove = false, .tap = kEmpty, .myTurn = false},
        {.name = "colourless player may move", .tap = kMine, .wantRejection = R::notYours, .colourless = true},
        {.name = "colourless player may not move", .myMove = false, .tap = kMine, .myTurn = false, .colourless = true},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        CcBoardInputs in = inputsWith(c.myMove);
        // Overrides the value inputsWith derived from myMove, so that "no moves, yet my turn" can
        // be expressed.
        in.myTurn = c.myTurn;
        in.previewChains = c.previewChains;
        if (c.colourless) in.myColor.reset();
        std::vector<int> path;
        // Takes the path a real preview tap would have stored. It dereferences selected, so a row
        // with a preview must also name a selected marble.
        if (c.preview) path = fixtureLegal()[*c.selected][*c.preview];
        // The state is set before the view exists, so each row also relies on a new view taking
        // over what the controller already holds.
        controller.set(c.selected, c.preview, path);
        make(std::move(in));
        settle();
        // Cleared after the view has settled, so that nothing from the set-up is counted as a
        // result of the tap.
        moves.clear();
        rejected.clear();
        sounds.clear();
        // Calls the view directly with a hole number; the mapping from mouse position to hole is
        // covered by the next test.
        view->tap(c.tap);
        settle();
        EXPECT_EQ(controller.selected(), c.wantSelected);
        EXPECT_EQ(controller.preview(), c.wantPreview);
        if (c.wantMove) EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{*c.wantMove}));
        else EXPECT_TRUE(moves.empty());
        if (c.wantRejection) {
            ASSERT_EQ(rejected.size(), 1u);
            EXPECT_EQ(rejected[0].first, *c.tap);
            EXPECT_EQ(rejected[0].second, *c.wantRejection);
            EXPECT_EQ(count(QStringLiteral("illegal")), 1);
            // Still set after settle(), because the 50 ms waited are well inside the 350 ms of the
            // shake.
            EXPECT_EQ(view->rejectedHole(), c.tap);
        } else {
            EXPECT_TRUE(rejected.empty());
            EXPECT_EQ(count(QStringLiteral("illegal")), 0);
        }
        if (c.wantPreview) {
            // The tap passes a hole alone, so the controller's path must have been looked up in
            // the legal moves.
            EXPECT_EQ(controller.path(), (std::vector<int>{146, 148}));
        }
        // Controller and window outlive the row. The old view has to go before the next is made,
        // and the empty set() below drops the selection so that it cannot leak into the next row.
        delete view;
        view = nullptr;
        controller.set();
        settle();
    }
}

TEST_F(CcBoardViewTest, MouseTapsAndTheConfirmHook)
{
    make(inputsWith());
    // holeCentre answers in the view's coordinates while the click goes to the frame inside it, so
    // the point is mapped from one to the other first.
    QTest::mouseClick(view->frame(), Qt::LeftButton, {}, view->frame()->mapFrom(view, view->holeCentre(kMine).toPoint()));
    settle();
    EXPECT_EQ(controller.selected(), kMine);
    QTest::mouseClick(view->frame(), Qt::LeftButton, {}, view->frame()->mapFrom(view, view->holeCentre(148).toPoint()));
    settle();
    EXPECT_EQ(controller.preview(), 148);
    // Choosing a marble and previewing a chain sound the same cue.
    EXPECT_EQ(cues(), (QStringList{"select", "select"}));
    // Confirming from outside plays the stored preview through onMove, as a second tap on hole 148
    // would, and clears the selection.
    controller.confirm();
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{kMine, 148}}));
    EXPECT_EQ(controller.selected(), std::nullopt);
    // Cancel through the hook; after the view is gone the hooks do nothing.
    controller.set(kMine);
    controller.cancel();
    EXPECT_EQ(controller.selected(), std::nullopt);
    delete view;
    view = nullptr;
    // Deleting the view unbinds the controller. The confirm that follows has a complete preview to
    // play, yet the move count stays at 1 because no view is there to carry it out.
    EXPECT_FALSE(controller.bound());
    controller.set(kMine, 148, {146, 148});
    controller.confirm();
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(CcBoardViewTest, ARefusedMarbleShakesFor350Ms)
{
    make(inputsWith());
    view->tap(kTheirs);
    advance(100);
    EXPECT_EQ(view->paintInputs().flashCell, kTheirs);
    // 400 ms after the tap in total, past the 350 ms of the shake.
    advance(300);
    EXPECT_EQ(view->paintInputs().flashCell, std::nullopt);
}

TEST_F(CcBoardViewTest, ControllerNotifiesOnceAfterTheEvent)
{
    controller.set(kMine);
    controller.set(kMine, 148, {146, 148});
    controller.set(kOther);
    // Three changes within one event are still unannounced here. The single notification arrives
    // with the event loop, and by then listeners read the last state, kOther.
    EXPECT_EQ(notifications, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(controller.selected(), kOther);
    // Only the path differs: nothing stored, nobody told.
    controller.set(kMine, 148, {146, 148});
    QCoreApplication::processEvents();
    // Going from kOther back to kMine is a real change and raises the count from 1 to 2.
    EXPECT_EQ(notifications, 2);
    // Marble and target equal the stored ones, so the shorter path is dropped and the controller
    // keeps {146, 148}.
    controller.set(kMine, 148, {148});
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(controller.path(), (std::vector<int>{146, 148}));
}

TEST_F(CcBoardViewTest, NewLegalMovesKeepAStillValidSelection)
{
    EXPECT_TRUE(ccSameLegal(fixtureLegal(), fixtureLegal()));
    CcLegal otherPath = fixtureLegal();
    otherPath[kMine][148] = {148};
    // The comparison covers marbles and targets and ignores paths.
    EXPECT_TRUE(ccSameLegal(fixtureLegal(), otherPath));
    CcLegal fewer = fixtureLegal();
    fewer[kMine].erase(148);
    EXPECT_FALSE(ccSameLegal(fixtureLegal(), fewer));
    CcLegal moved = fixtureLegal();
    // Swaps target 148 for 149, so the number of targets stays at three. A comparison by size
    // alone would wrongly call these equal.
    moved[kMine].erase(148);
    moved[kMine][149] = {149};
    EXPECT_FALSE(ccSameLegal(fixtureLegal(), moved));

    make(inputsWith());
    controller.set(kMine, 148, {146, 148});
    settle();
    // The same marbles and targets in a new object: nothing changes.
    CcBoardInputs same = inputsWith();
    same.legal = otherPath;
    view->setInputs(same);
    settle();
    EXPECT_EQ(controller.selected(), kMine);
    EXPECT_EQ(controller.preview(), 148);
    EXPECT_EQ(controller.path(), (std::vector<int>{146, 148}));
    // New targets that still hold the preview keep it, path included.
    CcBoardInputs more = inputsWith();
    // The extra target makes the maps differ, so here the view really has to check the selection
    // against the new moves, unlike in the step before.
    more.legal[kMine][160] = {160};
    view->setInputs(more);
    settle();
    EXPECT_EQ(controller.preview(), 148);
    EXPECT_EQ(controller.path(), (std::vector<int>{146, 148}));
    // The previewed target gone: the marble stays selected without a preview.
    CcBoardInputs without = inputsWith();
    without.legal = fewer;
    view->setInputs(without);
    settle();
    EXPECT_EQ(controller.selected(), kMine);
    EXPECT_EQ(controller.preview(), std::nullopt);
    EXPECT_TRUE(controller.path().empty());
    // The marble without targets: cleared.
    view->setInputs(inputsWith(false));
    settle();
    EXPECT_EQ(controller.selected(), std::nullopt);
}

// Shared by the animation tests. The id tells the view whether an animation is new, and before is
// the position ahead of the first move. The durations add up to 560 + 190 + 190 = 940 ms, and the
// waits in the tests are chosen around that sum.
CcBoardAnimation threeMoves(int id)
{
    std::vector<int> before(kCcCells, -1);
    before[93] = kRed;
    before[110] = kBlue;
    before[60] = kBlue;
    // A three-landing chain (165 × 3 + 65 = 560 ms), a step (190 ms), a step (190 ms).
    return {id, before, {{93, {127, 161, 195}, kRed}, {110, {111}, kBlue}, {60, {76}, kBlue}}, false};
}

TEST_F(CcBoardViewTest, CuesComeBeforeEachLandingAndANewAnimationCancelsThem)
{
    CcBoardInputs in = inputsWith(false);
    in.animation = threeMoves(1);
    make(std::move(in));
    EXPECT_TRUE(view->animating());
    // One cue per landing: three for the chain and one for each of the two steps.
    EXPECT_EQ(view->pendingCues(), 5);
    // The cues at 145, 310 (hops) and 475 ms (the chain's landing).
    advance(150);
    EXPECT_EQ(cues(), (QStringList{"hop"}));
    advance(200);
    EXPECT_EQ(cues(), (QStringList{"hop", "hop"}));
    // Cut short in its first move: the rest of its cues never play.
    CcBoardInputs next = inputsWith(false);
    next.animation = CcBoardAnimation{2, std::vector<int>(kCcCells, -1), {{144, {145}, kRed}}, false};
    view->setInputs(next);
    // The three cues left over from the first animation are gone; the one pending belongs to the
    // new step.
    EXPECT_EQ(view->pendingCues(), 1);
    // Runs far past the 940 ms of the old animation, so a cue that had survived the change would
    // be heard here.
    advance(2000);
    EXPECT_EQ(cues(), (QStringList{"hop", "hop", "marble"}));
    EXPECT_FALSE(view->animating());
    // The same id again starts nothing.
    view->setInputs(next);
    EXPECT_FALSE(view->animating());
}

TEST_F(CcBoardViewTest, TapsDuringAnAnimationAreIgnoredButOutsideClears)
{
    make(inputsWith());
    controller.set(kOther);
    settle();
    CcBoardInputs in = inputsWith();
    in.animation = threeMoves(1);
    view->setInputs(in);
    // With the board at rest this tap would move the selection and the next would be refused with
    // a notification; during the animation neither happens.
    view->tap(kMine);
    view->tap(kTheirs);
    settle();
    EXPECT_EQ(controller.selected(), kOther);
    EXPECT_TRUE(rejected.empty());
    view->tap(std::nullopt);
    settle();
    EXPECT_EQ(controller.selected(), std::nullopt);
}

TEST_F(CcBoardViewTest, ACelebrationWaitsForTheRunningMove)
{
    CcBoardInputs in = inputsWith(false);
    in.animation = threeMoves(1); // 940 ms
    in.celebration = CcCelebration{7, 3, kRed};
    make(std::move(in));
    advance(500);
    EXPECT_TRUE(view->animating());
    EXPECT_FALSE(view->partying());
    EXPECT_TRUE(untilLanded());
    EXPECT_TRUE(view->partying());
    // Measured from the landing, not from the start of the view: the party still shows after 1300
    // ms and is over 200 ms later.
    advance(1300);
    EXPECT_TRUE(view->partying());
    advance(200);
    EXPECT_FALSE(view->partying());
    // The same id is not shown again.
    CcBoardInputs again = inputsWith(false);
    again.celebration = CcCelebration{7, 3, kRed};
    view->setInputs(again);
    settle();
    EXPECT_FALSE(view->partying());
}

TEST_F(CcBoardViewTest, ACelebrationWithoutAnAnimationStartsAtOnce)
{
    CcBoardInputs in = inputsWith(false);
    in.celebration = CcCelebration{3, 0, kBlue};
    make(std::move(in));
    advance(20);
    EXPECT_TRUE(view->partying());
    ASSERT_TRUE(view->paintInputs().party);
    EXPECT_EQ(view->paintInputs().party->camp, 0);
}

TEST_F(CcBoardViewTest, AWaitingCelebrationSurvivesANewerAnimation)
{
    CcBoardInputs in = inputsWith(false);
    in.animation = threeMoves(1);
    in.celebration = CcCelebration{9, 3, kRed};
    make(std::move(in));
    advance(300);
    // The next moves arrive before the first animation ended.
    CcBoardInputs next = inputsWith(false);
    next.animation = threeMoves(2);
    next.celebration = CcCelebration{9, 3, kRed};
    view->setInputs(next);
    // 1100 ms after the start. The first animation would have ended at 940 ms, the second, begun
    // at 300 ms, ends at 1240 ms. No party yet shows that the celebration now waits for the newer
    // one.
    advance(800);
    EXPECT_TRUE(view->animating());
    EXPECT_FALSE(view->partying());
    EXPECT_TRUE(untilLanded());
    EXPECT_TRUE(view->partying());
}

TEST_F(CcBoardViewTest, ThePulseRunsOnlyWhileSomethingBreathes)
{
    CcBoardInputs in = inputsWith(false);
    in.turnCamp = 3;
    in.turnColor = kBlue;
    make(std::move(in));
    EXPECT_TRUE(view->pulsing());
    advance(1500);
    EXPECT_TRUE(view->pulsing());
    view->setInputs(inputsWith(false));
    EXPECT_FALSE(view->pulsing());
    // Targets shown on the player's move breathe; hidden ones do not.
    view->setInputs(inputsWith(true));
    EXPECT_TRUE(view->pulsing());
    CcBoardInputs hidden = inputsWith(true);
    // With targets hidden, the legal moves alone no longer keep the pulse running, which lets the
    // selection below be tested as a cause by itself.
    hidden.showTargets = false;
    view->setInputs(hidden);
    EXPECT_FALSE(view->pulsing());
    // A selection breathes.
    controller.set(kMine);
    settle();
    EXPECT_TRUE(view->pulsing());
    controller.set();
    settle();
    EXPECT_FALSE(view->pulsing());
    CcBoardInputs hint = inputsWith(false);
    // A hint keeps the pulse going even when the player has no legal moves.
    hint.hint = CcMove{kOther, 77, {77}};
    view->setInputs(hint);
    EXPECT_TRUE(view->pulsing());
}

TEST_F(CcBoardViewTest, ZoomAbove102CountsAsZoomed)
{
    make(inputsWith());
    // Exactly 1.02 still counts as fitted; the scale must exceed it before the fit button appears.
    view->frame()->setViewTransform(QTransform::fromScale(1.02, 1.02));
    EXPECT_FALSE(view->zoomed());
    EXPECT_FALSE(view->frame()->fitButton()->isVisible());
    view->frame()->setViewTransform(QTransform::fromScale(1.05, 1.05));
    EXPECT_TRUE(view->zoomed());
    EXPECT_TRUE(view->frame()->fitButton()->isVisible());
    // A scale of 4 is limited to the maximum of 2.6.
    view->frame()->setViewTransform(QTransform::fromScale(4, 4));
    EXPECT_DOUBLE_EQ(view->frame()->scale(), 2.6);
    // The fit button sits inside the view.
    QCoreApplication::processEvents();
    // The button's position is relative to its own parent, so its corner is mapped into the view
    // before the rectangles are compared.
    const QRect button(view->frame()->fitButton()->mapTo(view, QPoint(0, 0)), view->frame()->fitButton()->size());
    EXPECT_TRUE(view->rect().contains(button));
    view->frame()->fitButton()->click();
    EXPECT_FALSE(view->zoomed());
    // Taps stay in the board's own coordinates under the zoom.
    view->frame()->zoomBy(2, QPointF(100, 100));
    // Selects the marble only if holeCentre and the hit test apply the zoom in the same way.
    QTest::mouseClick(view->frame(), Qt::LeftButton, {}, view->frame()->mapFrom(view, view->holeCentre(kMine).toPoint()));
    settle();
    EXPECT_EQ(controller.selected(), kMine);
}

TEST_F(CcBoardViewTest, TheKeyboardWalksTheHoles)
{
    CcBoardInputs in = inputsWith();
    make(std::move(in));
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Board"));
    view->frame()->setFocus(Qt::TabFocusReason);
    // The cursor starts on the first own marble in hole order.
    EXPECT_EQ(view->cursorHole(), kBlocked);
    // Rows and diagonals are spoken from 1. The numbers fit 17 places to a row: 76 = 4 × 17 + 8
    // gives row 5, diagonal 9.
    EXPECT_EQ(view->frame()->accessibleName(), QStringLiteral("Row 5, diagonal 9, Red"));
    QTest::keyClick(view->frame(), Qt::Key_Right);
    EXPECT_EQ(view->cursorHole(), 77);
    EXPECT_EQ(view->frame()->accessibleName(), QStringLiteral("Row 5, diagonal 10, empty"));
    QTest::keyClick(view->frame(), Qt::Key_Left);
    QTest::keyClick(view->frame(), Qt::Key_Left);
    EXPECT_EQ(view->cursorHole(), 75);
    // Down to the nearest hole of the next row on screen, the earlier on a tie.
    QTest::keyClick(view->frame(), Qt::Key_Down);
    // Hole 75 lies midway between 91 and 92 of the next row, so the tie goes to 91.
    EXPECT_EQ(view->cursorHole(), 91);
    QTest::keyClick(view->frame(), Qt::Key_Right);
    QTest::keyClick(view->frame(), Qt::Key_Right);
    EXPECT_EQ(view->cursorHole(), kOther);
    QTest::keyClick(view->frame(), Qt::Key_Return);
    settle();
    EXPECT_EQ(controller.selected(), kOther);
    QTest::keyClick(view->frame(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(controller.selected(), std::nullopt);
    QTest::keyClick(view->frame(), Qt::Key_Return);
    // From 93 the holes 76 and 77 are equally near; Up takes the earlier, 76, and Right then
    // reaches the target 77.
    QTest::keyClick(view->frame(), Qt::Key_Up);
    QTest::keyClick(view->frame(), Qt::Key_Right);
    EXPECT_EQ(view->cursorHole(), 77);
    // Return acts like a tap: 77 has a single landing, so the move is played without a preview.
    QTest::keyClick(view->frame(), Qt::Key_Return);
    settle();
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{kOther, 77}}));
}

} // namespace
