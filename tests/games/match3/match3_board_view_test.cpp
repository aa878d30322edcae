// The board view through pointer events and the keyboard on the virtual clock: drags and taps, holes and
// ice, refused and guided swaps, input while animating, new games, stalls, labels, and whole levels played
// with the keyboard to their end.
#include "games/match3/match3_board.h"
#include "games/match3/match3_clear_planner.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_segments.h"
#include "games/match3/match3_sfx.h"
#include "tests/games/match3/match3_test_board.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

namespace kavo::match3 {
namespace {

using namespace std::chrono_literals;
using testing::board;
using testing::BoardOptions;
using testing::specOf;

class BoardRig {
public:
    explicit BoardRig(Match3Game made, bool intro = false, std::optional<M3CellPair> guide = {}, bool reduced = false)
        : game(std::move(made))
    {
        if (reduced) (new VeradAnimationPreferenceScope(&driver.window()))->setSystemDisableAnimations(true);
        Match3BoardParams params;
        params.game = &game;
        params.controller = &controller;
        params.intro = intro;
        params.hintDelay = 6000ms;
        params.guideSwap = guide;
        params.onStep = [this](const Match3Step&) { ++steps; };
        params.onWave = [this](const Match3Wave& wave) { waves.push_back(wave.index); };
        params.onSettled = [this](const Match3Step&) { ++settled; };
        params.onIllegal = [this](const QString& key) { illegal.push_back(key); };
        view = new Match3Board(driver.feedback, params, &driver.window());
        view->setGeometry(0, 0, 400, 400);
        view->show();
        view->setFocus();
        driver.pumpUntil([this] { return !view->model().busy(); });
        driver.clearSounds();
    }

    ~BoardRig() { delete view; }
    BoardRig(const BoardRig&) = delete;
    BoardRig& operator=(const BoardRig&) = delete;

    [[nodiscard]] QPointF centre(int cell) const { return view->model().geo->cellCenter(cell); }
    [[nodiscard]] double cellEdge() const { return view->model().geo->cell; }

    void mouse(QEvent::Type type, QPointF at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void drag(int from, QPointF offsetInCells, int moves = 1)
    {
        const QPointF start = centre(from);
        mouse(QEvent::MouseButtonPress, start);
        for (int i = 1; i <= moves; ++i) mouse(QEvent::MouseMove, start + offsetInCells * cellEdge() * i);
        mouse(QEvent::MouseButtonRelease, start + offsetInCells * cellEdge() * moves);
    }
    void tap(int cell)
    {
        mouse(QEvent::MouseButtonPress, centre(cell));
        mouse(QEvent::MouseButtonRelease, centre(cell));
    }
    // The swap the board queued last, if any.
    [[nodiscard]] const M3SwapSeg* queuedSwap() const
    {
        const M3Anim& m = view->model();
        for (auto it = m.queue.rbegin(); it != m.queue.rend(); ++it)
            if (const auto* swap = dynamic_cast<const M3SwapSeg*>(it->get())) return swap;
        return dynamic_cast<const M3SwapSeg*>(m.current.get());
    }
    void settle() { driver.pumpUntil([this] { return !view->model().busy(); }); }

    test::VsComputerDriver driver{QSize(400, 400)};
    Match3Game game;
    Match3BoardController controller;
    Match3Board* view = nullptr;
    int steps = 0;
    int settled = 0;
    std::vector<int> waves;
    std::vector<QString> illegal;
};

// Each row the one above shifted by two colours: no swap of two neighbours lines up three.
Match3Game quietBoard(std::optional<std::vector<std::string>> layout = {})
{
    BoardOptions options;
    options.layout = std::move(layout);
    return board({"0 1 2 3 4", "2 3 4 0 1", "4 0 1 2 3", "1 2 3 4 0", "3 4 0 1 2"}, options);
}

TEST(Match3Board, DragsPickOneNeighbourByTheFortyFiveDegreeRule)
{
    struct Case {
        const char* name;
        int from;
        QPointF offset;
        std::optional<int> target;
    };
    const std::vector<Case> cases{
        {"exact diagonal is vertical", 12, {0.3, 0.3}, 17}, {"right", 12, {0.5, 0.1}, 13}, {"left", 12, {-0.5, -0.2}, 11},
        {"up", 12, {0.1, -0.5}, 7},  {"too short", 12, {0.2, 0.2}, std::nullopt}, {"off the left edge", 10, {-0.6, 0}, std::nullopt},
        {"off the top edge", 2, {0, -0.6}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig(quietBoard());
        rig.drag(c.from, c.offset);
        const M3SwapSeg* swap = rig.queuedSwap();
        ASSERT_EQ(swap != nullptr, c.target.has_value());
        if (c.target) {
            EXPECT_EQ(swap->from, c.from);
            EXPECT_EQ(swap->to, *c.target);
        }
    }
}

TEST(Match3Board, ADragMakesOneAttemptOnly)
{
    BoardRig rig(quietBoard());
    // Off the edge first, then back over the board: the drag is used up.
    const QPointF start = rig.centre(10);
    rig.mouse(QEvent::MouseButtonPress, start);
    rig.mouse(QEvent::MouseMove, start + QPointF(-0.6, 0) * rig.cellEdge());
    rig.mouse(QEvent::MouseMove, start + QPointF(0.8, 0) * rig.cellEdge());
    rig.mouse(QEvent::MouseButtonRelease, start + QPointF(0.8, 0) * rig.cellEdge());
    EXPECT_EQ(rig.queuedSwap(), nullptr);
    EXPECT_TRUE(rig.illegal.empty());
}

TEST(Match3Board, HolesAndIce)
{
    BoardRig rig(quietBoard(std::vector<std::string>{".....", ".#1..", ".....", ".....", "....."}));
    // A drag that starts on a hole does nothing; one onto a hole makes no sound and no callback.
    rig.drag(6, {0.5, 0});
    rig.drag(5, {0.5, 0});
    EXPECT_EQ(rig.queuedSwap(), nullptr);
    EXPECT_TRUE(rig.driver.sounds().isEmpty());
    EXPECT_TRUE(rig.illegal.empty());
    // A tap on ice with nothing selected reports it without a sound.
    rig.tap(7);
    EXPECT_EQ(rig.illegal, (std::vector<QString>{QStringLiteral("illegal_ice")}));
    EXPECT_TRUE(rig.driver.sounds().isEmpty());
    // A swap with the iced neighbour: the reason, the cue, no swap-back.
    rig.drag(8, {-0.5, 0});
    EXPECT_EQ(rig.illegal.back(), QStringLiteral("illegal_ice"));
    EXPECT_EQ(rig.queuedSwap(), nullptr);
    EXPECT_EQ(rig.driver.sounds(), QStringList{QStringLiteral("illegal")});
    EXPECT_DOUBLE_EQ(rig.driver.volumes().back(), 0.7);
}

TEST(Match3Board, RefusedSwapSpringsBackIn340)
{
    BoardRig rig(quietBoard());
    const std::vector<int> before = rig.view->model().tiles;
    rig.tap(12);
    EXPECT_EQ(rig.view->model().selected, 12);
    EXPECT_DOUBLE_EQ(rig.driver.volumes().back(), 0.6);
    rig.tap(13);
    EXPECT_FALSE(rig.view->model().selected);
    ASSERT_NE(rig.queuedSwap(), nullptr);
    EXPECT_DOUBLE_EQ(rig.queuedSwap()->duration, 340);
    EXPECT_EQ(rig.illegal, (std::vector<QString>{QStringLiteral("illegal_nomatch")}));
    EXPECT_EQ(rig.driver.sounds().back(), QStringLiteral("illegal"));
    EXPECT_DOUBLE_EQ(rig.driver.volumes().back(), 0.7);
    const double start = rig.view->boardTime();
    rig.settle();
    // 340 segment ms are 234.5 clock ms, plus the frame that admits the ticker and the frame that ends it.
    EXPECT_NEAR(rig.view->boardTime() - start, 340 / 1.45, 32);
    EXPECT_EQ(rig.view->model().tiles, before);
    EXPECT_EQ(rig.steps, 0);
}

TEST(Match3Board, TapsSelectMoveAndDeselect)
{
    BoardRig rig(quietBoard());
    rig.tap(0);
    rig.tap(0);
    EXPECT_FALSE(rig.view->model().selected);
    rig.tap(0);
    rig.tap(12);
    EXPECT_EQ(rig.view->model().selected, 12);
    EXPECT_EQ(rig.queuedSwap(), nullptr);
}

Match3Game oneMoveBoard()
{
    // Only the swap of cells 2 and 7 (or a few like it) makes a line.
    return board({"0 0 1 2 3", "3 4 0 3 4", "4 3 4 1 2", "1 2 3 4 1", "2 1 2 3 4"});
}

TEST(Match3Board, GuideAllowsOnlyItsSwapInEitherDirection)
{
    BoardRig rig(oneMoveBoard(), false, M3CellPair{2, 7});
    EXPECT_FALSE(rig.view->hintArmed());
    rig.drag(12, {0.5, 0});
    EXPECT_EQ(rig.driver.sounds(), QStringList{QStringLiteral("illegal")});
    EXPECT_DOUBLE_EQ(rig.driver.volumes().back(), 0.6);
    EXPECT_TRUE(rig.illegal.empty());
    EXPECT_EQ(rig.queuedSwap(), nullptr);
    rig.drag(7, {0, -0.5});
    EXPECT_EQ(rig.steps, 1);
}

TEST(Match3Board, InputIsIgnoredWhileAnimating)
{
    BoardRig rig(oneMoveBoard());
    rig.drag(2, {0, 0.5});
    ASSERT_EQ(rig.steps, 1);
    ASSERT_TRUE(rig.view->model().busy());
    rig.tap(20);
    QTest::keyClick(rig.view, Qt::Key_Return);
    QTest::keyClick(rig.view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(rig.view->model().selected);
    EXPECT_EQ(rig.steps, 1);
    // A hint asked for meanwhile is not shown, but the timer is armed again.
    rig.controller.showHint();
    EXPECT_FALSE(rig.view->model().hint);
    EXPECT_TRUE(rig.view->hintArmed());
    rig.settle();
    EXPECT_EQ(rig.settled, 1);
}

TEST(Match3Board, NoSettleAfterTheViewIsGone)
{
    BoardRig rig(oneMoveBoard());
    rig.drag(2, {0, 0.5});
    ASSERT_EQ(rig.steps, 1);
    delete rig.view;
    rig.view = nullptr;
    EXPECT_EQ(rig.controller.board(), nullptr);
    rig.driver.settle(std::chrono::milliseconds(3000));
    EXPECT_EQ(rig.settled, 0);
}

TEST(Match3Board, HintShowsAfterTheDelayAndClearsOnSelection)
{
    BoardRig rig(oneMoveBoard());
    rig.driver.pumpUntil([&] { return rig.view->model().hint.has_value(); }, 16ms, 20'000);
    EXPECT_TRUE(rig.view->model().hint);
    EXPECT_TRUE(rig.view->ticking());
    rig.tap(20);
    EXPECT_FALSE(rig.view->model().hint);
    EXPECT_TRUE(rig.view->hintArmed());
}

TEST(Match3Board, NewGameObjectReplaysTheIntro)
{
    BoardRig rig(quietBoard(), true);
    Match3BoardParams same = rig.view->params();
    same.interactive = true;
    rig.view->setParams(same);
    EXPECT_FALSE(rig.view->model().busy());
    Match3Game other = oneMoveBoard();
    Match3BoardParams next = rig.view->params();
    next.game = &other;
    rig.view->setParams(next);
    // The ticker's start runs its first frame at once, which begins the intro.
    const M3Seg* first = rig.view->model().current ? rig.view->model().current.get() : rig.view->model().queue.front().get();
    EXPECT_NE(dynamic_cast<const M3IntroSeg*>(first), nullptr);
    EXPECT_EQ(rig.view->model().tiles, other.tiles());
    next.game = &rig.game;
    rig.view->setParams(next); // back to the rig's game before it goes
}

TEST(Match3Board, AStallAdvancesTheClockBy100)
{
    BoardRig rig(quietBoard());
    const double before = rig.view->boardTime();
    rig.view->onFrame(0);
    rig.view->onFrame(5000);
    EXPECT_DOUBLE_EQ(rig.view->boardTime() - before, 100);
}

TEST(Match3Board, ReducedMotionRunsFaster)
{
    BoardRig usual(quietBoard());
    EXPECT_DOUBLE_EQ(usual.view->model().speed, 1.45);
    BoardRig reduced(quietBoard(), false, std::nullopt, true);
    EXPECT_DOUBLE_EQ(reduced.view->model().speed, 2.4);
}

TEST(Match3Board, PaintsWellsGemsIceAndHoles)
{
    BoardRig rig(quietBoard(std::vector<std::string>{".....", ".#2..", ".....", ".....", "....."}));
    QImage frame(rig.view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    frame.fill(Qt::transparent);
    rig.view->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto at = [&](QPointF p) { return frame.pixelColor(int(p.x() * 2), int(p.y() * 2)); };
    const M3Geo& geo = *rig.view->model().geo;
    // A hole gets no well and no gem; its neighbours' rims outline it, but its middle stays bare.
    EXPECT_EQ(at(geo.cellCenter(6)).alpha(), 0);
    // A gem at rest covers its well's centre with its colour (cell 11 holds a red heart).
    const QColor gem = at(geo.cellCenter(11));
    EXPECT_GT(gem.red(), gem.green() + 60);
    // Ice lies over its gem: pale blue.
    const QColor ice = at(geo.cellCenter(7) + QPointF(0, 0.2) * geo.cell);
    EXPECT_GT(ice.blue(), 150);
    EXPECT_GT(ice.blue(), ice.red());
    // Between two wells there is no seam of the page behind.
    for (int i = 0; i < 24; ++i) {
        if (i % 5 == 4 || i == 5 || i == 6 || i == 7) continue;
        const QPointF seam((geo.cellRect(i).right()), geo.cellCenter(i).y() - 0.45 * geo.cell);
        EXPECT_EQ(at(seam).alpha(), 255) << i;
    }
}

TEST(Match3Board, CuesMapOntoTheFoundation)
{
    test::VsComputerDriver driver;
    m3Play(driver.feedback, M3Sfx::star);
    driver.clock.advance(50ms);
    m3Play(driver.feedback, M3Sfx::star, 2);
    driver.clock.advance(50ms);
    m3Play(driver.feedback, M3Sfx::clear3, std::nullopt, 1.5);
    m3Play(driver.feedback, M3Sfx::clear3);
    m3Play(driver.feedback, M3Sfx::fail);
    EXPECT_EQ(driver.sounds(), (QStringList{QStringLiteral("gem_star_1"), QStringLiteral("gem_star_3"), QStringLiteral("gem_clear_3"),
                                            QStringLiteral("lose")}));
    EXPECT_DOUBLE_EQ(driver.volumes()[2], 1.0);
    EXPECT_EQ(m3SfxName(M3Sfx::clear5), QStringLiteral("M3Sfx.clear5"));
}

TEST(Match3Board, ChainLabels)
{
    const std::vector<std::pair<int, QString>> table{{0, QString()},
                                                      {1, QStringLiteral("×2  Good!")},
                                                      {2, QStringLiteral("×3  Great!")},
                                                      {3, QStringLiteral("×4  Excellent!")},
                                                      {4, QStringLiteral("×5  Amazing!")},
                                                      {5, QStringLiteral("×5  Unstoppable!")},
                                                      {9, QStringLiteral("×5  Unstoppable!")}};
    for (const auto& [index, text] : table) EXPECT_EQ(m3ChainText(u"en", index), text) << index;
}

TEST(Match3Board, KeyboardSwapsAndNames)
{
    BoardRig rig(oneMoveBoard());
    EXPECT_EQ(rig.view->accessibleName(), QStringLiteral("Match 3 board. 20 moves left, score 0."));
    EXPECT_EQ(rig.view->accessibleDescription(), QStringLiteral("red heart"));
    QTest::keyClick(rig.view, Qt::Key_Right);
    QTest::keyClick(rig.view, Qt::Key_Right);
    EXPECT_EQ(rig.view->accessibleDescription(), QStringLiteral("gold star"));
    // Enter selects, Enter on a neighbour swaps.
    QTest::keyClick(rig.view, Qt::Key_Return);
    EXPECT_EQ(rig.view->model().selected, 2);
    QTest::keyClick(rig.view, Qt::Key_Down);
    QTest::keyClick(rig.view, Qt::Key_Space);
    EXPECT_EQ(rig.steps, 1);
    rig.settle();
    EXPECT_NE(rig.view->accessibleName(), QStringLiteral("Match 3 board. 20 moves left, score 0."));
    // H shows the hint at once.
    QTest::keyClick(rig.view, Qt::Key_H);
    EXPECT_EQ(rig.view->model().hint.has_value(), rig.game.hint().has_value());
}

TEST(Match3Board, CellNamesTellSpecialsCoversAndHoles)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{"#j1", "...", "..."};
    BoardRig rig(board({"0 r1 c2", "b3 * 3", "4 5 0"}, options));
    EXPECT_EQ(rig.view->cellName(0), QStringLiteral("empty"));
    EXPECT_EQ(rig.view->cellName(1), QStringLiteral("gold star line jelly"));
    EXPECT_EQ(rig.view->cellName(2), QStringLiteral("green emerald line ice"));
    EXPECT_EQ(rig.view->cellName(3), QStringLiteral("blue drop bomb"));
    EXPECT_EQ(rig.view->cellName(4), QStringLiteral("rainbow"));
}

// Plays the engine's hint move after move with the keyboard, each to its settle, checking the shown board
// against the engine and the waves reported against the step.
void playToTheEnd(Match3Game game)
{
    BoardRig rig(std::move(game), true);
    std::vector<int> expectedWaves;
    int moves = 0;
    while (rig.game.status() == Match3Status::playing) {
        const auto hint = rig.game.hint();
        ASSERT_TRUE(hint);
        const int cols = rig.game.cols();
        const QPoint from((*hint)[0] % cols, (*hint)[0] / cols);
        const QPoint to((*hint)[1] % cols, (*hint)[1] / cols);
        rig.driver.moveCursor(rig.view, rig.view->cursorCell(), from);
        ASSERT_EQ(rig.view->cursorCell(), from);
        const int key = to.x() > from.x() ? Qt::Key_Right : to.x() < from.x() ? Qt::Key_Left : to.y() > from.y() ? Qt::Key_Down : Qt::Key_Up;
        const int settledBefore = rig.settled;
        rig.waves.clear();
        QTest::keyClick(rig.view, Qt::Key(key), Qt::ShiftModifier);
        ASSERT_EQ(rig.steps, ++moves);
        ASSERT_TRUE(rig.driver.pumpUntil([&] { return rig.settled > settledBefore; }));
        EXPECT_EQ(rig.view->model().tiles, rig.game.tiles());
        EXPECT_EQ(rig.view->model().jelly, rig.game.jelly());
        EXPECT_EQ(rig.view->model().ice, rig.game.ice());
        std::vector<int> inOrder(rig.waves.size());
        std::iota(inOrder.begin(), inOrder.end(), 0);
        EXPECT_EQ(rig.waves, inOrder);
        EXPECT_FALSE(rig.waves.empty());
        rig.settle();
    }
    EXPECT_NE(rig.game.status(), Match3Status::playing);
    EXPECT_GT(moves, 0);
}

BoardOptions levelOptions(std::optional<std::vector<std::string>> layout, std::vector<Match3Goal> goals, int moves, int colors)
{
    BoardOptions options;
    options.layout = std::move(layout);
    options.goals = std::move(goals);
    options.moves = moves;
    options.colors = colors;
    return options;
}

TEST(Match3Board, PlaysALevelToItsEnd)
{
    {
        SCOPED_TRACE("score goal");
        playToTheEnd(Match3Game(specOf(7, 7, levelOptions(std::nullopt, {Match3Goal::score(100'000)}, 6, 5)), 11));
    }
    {
        SCOPED_TRACE("jelly with ice");
        const std::vector<std::string> layout{".......", ".jj.jj.", ".1...1.", "..J.J..", ".2...2.", ".jj.jj.", "......."};
        playToTheEnd(Match3Game(specOf(7, 7, levelOptions(layout, {Match3Goal::jelly(), Match3Goal::ice()}, 6, 5)), 23));
    }
    {
        SCOPED_TRACE("collect");
        playToTheEnd(Match3Game(specOf(6, 6, levelOptions(std::nullopt, {Match3Goal::collect(2, 12)}, 8, 4)), 5));
    }
}

} // namespace
} // namespace kavo::match3
