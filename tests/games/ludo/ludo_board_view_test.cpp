// The ludo board view: tap routing by pointer and by keyboard, the pulse on the virtual clock, the layers
// and the accessible pieces.
#include "games/ludo/ludo_board.h"
#include "games/ludo/ludo_scene.h"
#include "games/shell/board_raster.h"
#include "tests/games/ludo/ludo_screens_support.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

namespace kavo::ludo_tests {
namespace {

using namespace kavo::ludo;
using namespace kavo::ludo::screens_test;

// At 450 pixels for 15 cells one cell is 30 pixels, so an offset of 0.22 cells is 6.6 pixels and
// cell 7 covers pixels 210 to 239.
constexpr int kViewSide = 450;
constexpr double kViewCell = kViewSide / 15.0;

// One callback as a value. Numbers a callback does not pass stay -1, so a piece report with key 0
// equals {"piece", 0} and nothing that carries a second number.
struct Report {
    std::string what;
    int a = -1;
    int b = -1;
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as cell(7,7)
// instead of raw bytes.
void PrintTo(const Report& r, std::ostream* os)
{
    *os << r.what << "(" << r.a << "," << r.b << ")";
}

// The fixture's name hides the widget of the same name that the using directive brings in, which
// is why the tests write ludo::LudoBoardView for the view.
class LudoBoardView : public kavo::test::VeradWidgetTest {
protected:
    // The three callbacks capture the fixture and append to its reports, so their order is kept
    // across several events. No colour is on turn here; tests about the burst set activeColour
    // themselves.
    LudoBoardInputs inputs(std::set<int> movable = {}, std::optional<LudoChoice> preview = {}, int turns = 0)
    {
        LudoBoardInputs in;
        in.rule = "ludo";
        in.colours = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("yellow"), QStringLiteral("blue")};
        in.seatColours = {0, 1, 2, 3};
        in.inPlay = {0, 1, 2, 3};
        in.quarterTurns = turns;
        in.movable = std::move(movable);
        in.preview = std::move(preview);
        in.semanticsLabel = QStringLiteral("Board");
        in.onTapPiece = [this](int key) { reports.push_back({"piece", key}); };
        in.onConfirm = [this] { reports.push_back({"confirm"}); };
        in.onTapBoard = [this](int row, int col) { reports.push_back({"cell", row, col}); };
        return in;
    }
    // The size has to stay kViewSide square, because screen() and the points built from kViewCell
    // assume it.
    std::unique_ptr<ludo::LudoBoardView> make(LudoBoardInputs in)
    {
        auto view = std::make_unique<ludo::LudoBoardView>(scene, std::move(in), clock);
        view->resize(kViewSide, kViewSide);
        showExposed(*view);
        return view;
    }
    // ludoCell gives the spot in cell units and the geometry turns that into pixels. The turns
    // passed here must equal the quarterTurns of the view's inputs, or the point lands on another
    // cell.
    QPointF screen(const LudoSpot& spot, int turns = 0) const
    {
        return LudoGeometry{double(kViewSide), turns}.toScreen(ludoCell(spot));
    }
    // Clearing first makes the result depend on this click alone. No report or several become
    // count(n), which no expectation uses, so a silent tap and a doubled one both fail and show
    // their number.
    Report click(ludo::LudoBoardView& view, QPointF point)
    {
        reports.clear();
        QTest::mouseClick(&view, Qt::LeftButton, {}, point.toPoint());
        return reports.size() == 1 ? reports[0] : Report{"count", int(reports.size())};
    }

    // Views are locals of the test bodies and are destroyed before this member, so the scene they
    // are built on outlives them.
    ludo::LudoScene scene;
    std::vector<Report> reports;
};

TEST_F(LudoBoardView, TapsRouteToExactlyOneCallback)
{
    // Three movable pieces share one cell and are drawn apart in a triangle: one 6.6 pixels above
    // the centre, two 4.2 pixels below it and 6.6 to either side. Each tap on a corner must find
    // its own piece.
    const LudoSpot stack = spotOf(0, 0, 10);
    const LudoSpot lone = spotOf(1, 0, 20);
    scene.snap({{0, 0, stack}, {0, 1, stack}, {0, 2, stack}, {1, 0, lone}, {0, 3, spotOf(0, 3, -1)}});
    LudoChoice preview = moveOf(0, 3, -1, {{0, "takeoff"}});
    const QPointF s = screen(stack);
    const QPointF target = screen(preview.to);
    struct Case {
        const char* what;
        std::set<int> movable;
        bool withPreview;
        QPointF point;
        Report want;
    };
    // In the edge cases toPoint rounds 449.5 to 450, one past the last pixel. 450 / 30 is 15,
    // which must be held to 14, while 100 / 30 gives 3. The target is tapped half a cell off its
    // centre and must still confirm.
    const Case cases[] = {
        {"stack apex", {0, 1, 2}, false, s + QPointF(0, -0.22 * kViewCell), {"piece", 0}},
        {"stack left", {0, 1, 2}, false, s + QPointF(-0.22 * kViewCell, 0.14 * kViewCell), {"piece", 1}},
        {"stack right", {0, 1, 2}, false, s + QPointF(0.22 * kViewCell, 0.14 * kViewCell), {"piece", 2}},
        {"target", {0, 1, 2}, true, target + QPointF(0.5 * kViewCell, 0), {"confirm"}},
        {"unmovable piece", {0, 1, 2}, false, screen(lone), {"cell", lone.row, lone.col}},
        {"empty cell", {}, false, QPointF(7.5, 7.5) * kViewCell, {"cell", 7, 7}},
        {"right edge", {}, false, QPointF(kViewSide - 0.5, 100), {"cell", 3, 14}},
        {"bottom edge", {}, false, QPointF(100, kViewSide - 0.5), {"cell", 14, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = make(inputs(c.movable, c.withPreview ? std::optional<LudoChoice>(preview) : std::nullopt));
        EXPECT_EQ(click(*view, c.point), c.want);
    }
}

TEST_F(LudoBoardView, AMovablePieceAsNearAsTheTargetTakesTheTap)
{
    const LudoSpot spot = spotOf(0, 0, 10);
    scene.snap({{0, 0, spot}});
    // The preview takes piece 1 from 9 to 10, where movable piece 0 already stands. The tap is
    // therefore equally far from the piece and the target, and the piece has to win the tie.
    LudoChoice preview = moveOf(0, 1, 9, {{10, "step"}});
    auto view = make(inputs({0}, preview));
    EXPECT_EQ(click(*view, screen(spot)), (Report{"piece", 0}));
}

TEST_F(LudoBoardView, TheEdgesReportTheLastRowAndColumn)
{
    auto view = make(inputs());
    reports.clear();
    // Calling tap directly passes the exact corner without a mouse event or rounding. Both
    // coordinates divide to 15, one more than the last index.
    view->tap(QPointF(kViewSide, kViewSide), kViewSide);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Report{"cell", 14, 14}));
}

TEST_F(LudoBoardView, AnAnimatedPieceIsNeverReported)
{
    const LudoSpot from = spotOf(0, 0, 10);
    scene.snap({{0, 0, from}});
    auto view = make(inputs({0}));
    scene.enqueue(moveEvent(0, moveOf(0, 0, 10, {{11, "step"}, {12, "step"}, {13, "step"}})));
    advance(30);
    // Guards the click below: it proves something only while piece 0 is in flight. The piece is
    // still listed as movable, yet its starting cell must be reported.
    ASSERT_EQ(scene.sprites().count(0), 1u);
    EXPECT_EQ(click(*view, screen(from)), (Report{"cell", from.row, from.col}));
}

TEST_F(LudoBoardView, EveryQuarterTurnMapsACornerTapToItsCells)
{
    struct Case {
        int turns;
        int rowMin;
        int colMin;
    };
    // The bottom-left screen corner shows the quadrant of colour index (1 − turns) mod 4.
    const Case cases[] = {{0, 9, 0}, {1, 9, 9}, {2, 0, 9}, {3, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        auto view = make(inputs({}, std::nullopt, c.turns));
        // The click at (60, 390) is row 13, column 2 of the unturned board, inside the 6 by 6
        // corner that starts at row 9, column 0. A turn of -1 must act like 3.
        const Report got = click(*view, QPointF(2 * kViewCell, kViewSide - 2 * kViewCell));
        EXPECT_EQ(got.what, "cell");
        EXPECT_GE(got.a, c.rowMin);
        EXPECT_LT(got.a, c.rowMin + 6);
        EXPECT_GE(got.b, c.colMin);
        EXPECT_LT(got.b, c.colMin + 6);
        // The round trip is checked apart from the view. The points are not symmetric in x and y,
        // so swapped axes would show.
        const LudoGeometry g{double(kViewSide), c.turns};
        for (QPointF p : {QPointF(0.3, 14.2), QPointF(7.5, 2.25), QPointF(11, 6)}) {
            EXPECT_NEAR(g.fromScreen(g.toScreen(p)).x(), p.x(), 1e-9);
            EXPECT_NEAR(g.fromScreen(g.toScreen(p)).y(), p.y(), 1e-9);
        }
    }
}

TEST_F(LudoBoardView, KeysRouteLikeTaps)
{
    const LudoSpot a = spotOf(0, 0, 10);
    const LudoSpot b = spotOf(0, 2, 30);
    scene.snap({{0, 0, a}, {0, 2, b}});
    LudoChoice preview = moveOf(0, 2, 30, {{31, "step"}});
    auto view = make(inputs({0, 2}, preview));
    view->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(view->focusedPiece(), 0);
    reports.clear();
    // Focus starts on piece 0. Return there reports the piece, as the preview belongs to piece 2;
    // Space on piece 2 confirms that preview.
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->focusedPiece(), 2);
    QTest::keyClick(view.get(), Qt::Key_Space);
    // Escape reports the focused piece's cell, as a tap beside the choices would, and leaves the
    // focus on piece 2.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    // The focus wraps at both ends: Right from the last movable piece goes to 0, and Left from 0
    // goes back to 2. The arrows add no report, so three entries are expected for seven keys.
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->focusedPiece(), 0);
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(view->focusedPiece(), 2);
    const std::vector<Report> want{{"piece", 0}, {"confirm"}, {"cell", b.row, b.col}};
    EXPECT_EQ(reports, want);
    // The ring shows while the keyboard is in use on the board: a click puts it away.
    const QPointF ringTop = screen(a) + QPointF(0, -0.62 * kViewCell);
    const QPointF centre = QPointF(ringTop.x(), ringTop.y());
    // Moves the focus from piece 2 back to piece 0, because the sampled pixel lies 18.6 pixels
    // above that piece.
    QTest::keyClick(view.get(), Qt::Key_Left);
    const QColor withRing = snapshot(*view).pixelColor(centre.toPoint());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(5, 5));
    const QColor withoutRing = snapshot(*view).pixelColor(centre.toPoint());
    EXPECT_NE(withRing, withoutRing);
}

TEST_F(LudoBoardView, MovablePiecesAreAccessibleButtons)
{
    // Progress -1 is read out as the hangar and 53 as the home lane. Spoken piece numbers start at
    // one, so piece 1 is "Red 2".
    scene.snap({{0, 1, spotOf(0, 1, -1)}, {0, 2, spotOf(0, 2, 53)}});
    auto view = make(inputs({1, 2}));
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("Board"));
    QStringList names;
    // Buttons may sit at any depth below the board, so the walk recurses; it is a std::function
    // because a plain lambda cannot name itself.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child == nullptr) continue;
            if (child->role() == QAccessible::Button) names << child->text(QAccessible::Name);
            walk(child);
        }
    };
    walk(board);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Red 2, hangar"), QStringLiteral("Red 3, home lane")}));
}

TEST_F(LudoBoardView, APulseBurstOnANewTurnEndsAtZero)
{
    LudoBoardInputs in = inputs();
    in.activeColour = 1;
    auto view = make(in);
    EXPECT_TRUE(view->pulsing());
    EXPECT_TRUE(view->bursting());
    advance(450);
    EXPECT_NEAR(view->pulse(), 0.5, 0.02);
    // If this restarted the burst at 450 ms, it would still be running at the final check at 5450
    // ms.
    view->setInputs(in); // the same colour on turn starts nothing
    advance(4000);
    // A change to none starts nothing and does not cut the burst short.
    in.activeColour.reset();
    view->setInputs(in);
    // The clock now stands at 450 + 4000 + 900 = 5350 ms. The burst must end between here and 5450
    // ms.
    advance(900);
    EXPECT_TRUE(view->pulsing());
    EXPECT_TRUE(view->bursting());
    advance(100);
    EXPECT_FALSE(view->pulsing());
    EXPECT_FALSE(view->bursting());
    EXPECT_DOUBLE_EQ(view->pulse(), 0);
}

TEST_F(LudoBoardView, MovablePiecesSwitchToTheEndlessPulse)
{
    scene.snap({{0, 0, spotOf(0, 0, 10)}});
    LudoBoardInputs in = inputs();
    in.activeColour = 0;
    // Not shown: the pulse runs all the same, and twenty seconds of frames paint nothing.
    auto view = std::make_unique<ludo::LudoBoardView>(scene, in, clock);
    advance(1000);
    ASSERT_TRUE(view->bursting());
    in.movable = {0};
    view->setInputs(in);
    EXPECT_FALSE(view->bursting());
    // Far longer than a burst lasts, so a pulse still running can only be the endless one.
    advance(20000);
    EXPECT_TRUE(view->pulsing());
    // The colour on turn is unchanged, so removing the last movable piece stops the pulse at zero
    // and does not bring back the interrupted burst.
    in.movable.clear();
    view->setInputs(in);
    EXPECT_FALSE(view->pulsing());
    EXPECT_DOUBLE_EQ(view->pulse(), 0);
    // A new colour on turn with nothing movable starts one burst.
    in.activeColour = 2;
    view->setInputs(in);
    EXPECT_TRUE(view->bursting());
}

TEST_F(LudoBoardView, UnderReducedMotionThePulseRestsAndTheScenePlaysAtTopSpeed)
{
    QWidget host;
    // The host owns both the scope and the view, and the scope is in place before the view is
    // created.
    auto* scope = new VeradAnimationPreferenceScope(&host);
    scope->setSystemDisableAnimations(true);
    scene.snap({{0, 0, spotOf(0, 0, 10)}});
    LudoBoardInputs in = inputs({0});
    in.activeColour = 0;
    auto* view = new ludo::LudoBoardView(scene, in, clock, &host);
    view->resize(kViewSide, kViewSide);
    showExposed(host);
    view->setInputs(in);
    EXPECT_FALSE(view->pulsing());
    EXPECT_DOUBLE_EQ(view->pulse(), 0);
    // The test never sets this flag itself; it must follow from the preference once the view is
    // shown.
    EXPECT_TRUE(scene.reduceMotion);
}

TEST_F(LudoBoardView, ThreeLayersTransparentToInputAndTheBoardFromItsRaster)
{
    auto view = make(inputs());
    for (int i = 0; i < 3; ++i) {
        // The layers cover the whole view, so without this attribute they would take the clicks
        // meant for it.
        EXPECT_TRUE(view->layer(i)->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(view->layer(i)->geometry(), QRect(0, 0, kViewSide, kViewSide));
    }
    // The snapshot makes the view paint, so the raster is asked for its image only afterwards. The
    // pixel read below is (21, 21), in the top-left cell.
    const QImage picture = snapshot(*view);
    EXPECT_TRUE(view->raster().hasImage(QStringLiteral("board")));
    EXPECT_GT(picture.pixelColor(int(0.7 * kViewCell), int(0.7 * kViewCell)).red(), 150);
}

} // namespace
} // namespace kavo::ludo_tests
