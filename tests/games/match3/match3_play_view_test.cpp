// The play view on the virtual clock: the guide and its coach texts, replays, toasts, the hint button, the
// tutorial stages, the display kept in step wave by wave, and both arrangements.
#include <gtest/gtest.h>

#include "games/match3/match3_game.h"
#include "games/match3/match3_play_view.h"
#include "tests/games/match3/match3_test_board.h"
#include "tests/games/support/vs_computer_driver.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace kavo::match3 {
namespace {

using namespace std::chrono_literals;

Match3Spec playLevel(int moves = 20)
{
    return match3::testing::specOf(7, 7, {.goals = {Match3Goal::score(100000)}, .moves = moves, .colors = 5});
}

// A view in the driver's window, shown and laid out.
Match3PlayView* showView(test::VsComputerDriver& driver, Match3PlayParams params)
{
    auto* view = new Match3PlayView(driver.feedback, std::move(params), &driver.window());
    view->setGeometry(driver.window().rect());
    view->show();
    driver.flush();
    return view;
}

// Plays the engine's hint through the board and waits until the move has settled.
void playHint(test::VsComputerDriver& driver, Match3PlayView& view)
{
    ASSERT_TRUE(driver.pumpUntil([&] { return !view.board()->model().busy(); })); // the intro
    const auto hint = view.game().hint();
    ASSERT_TRUE(hint.has_value());
    ASSERT_TRUE(view.board()->trySwap((*hint)[0], (*hint)[1]));
    ASSERT_TRUE(driver.pumpUntil([&] { return !view.board()->model().busy(); }));
}

TEST(Match3PlayView, TheGuideLightsTheHintedSwapAndItsLineBeforeTheSwap)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    Match3PlayView* view = showView(driver, {.spec = playLevel(), .seed = 5, .tutorial = true});
    const auto hint = view->game().hint();
    ASSERT_TRUE(hint.has_value());
    ASSERT_TRUE(view->guideSwap().has_value());
    EXPECT_EQ(*view->guideSwap(), (M3CellPair{(*hint)[0], (*hint)[1]}));
    EXPECT_EQ(view->board()->params().guideSwap, view->guideSwap());
    // The lit cells hold, before the swap, the gems that will line up: of the swapped gems' colours.
    ASSERT_FALSE(view->guideCells().empty());
    const auto colourAt = [&](int cell) { return view->game().tiles()[std::size_t(cell)] % 8; };
    for (const int cell : view->guideCells())
        EXPECT_TRUE(colourAt(cell) == colourAt((*hint)[0]) || colourAt(cell) == colourAt((*hint)[1])) << cell;
    EXPECT_GE(view->guideCells().size(), 3u);
    EXPECT_EQ(view->coachText(), QStringLiteral("Swipe the glowing gem to line up three of a kind"));
    EXPECT_FALSE(view->hintButton()->isEnabled()); // disabled during the guide
    playHint(driver, *view);
    EXPECT_FALSE(view->guideSwap().has_value());
    EXPECT_EQ(view->tutorialStage(), 1);
    EXPECT_TRUE(view->hintButton()->isEnabled());
    EXPECT_EQ(view->coachText(), QStringLiteral("Nice! Keep going · Match 4 or 5 at once to make special gems"));
}

TEST(Match3PlayView, EverySettleInTheEarlyStagesAdvancesTheStageOnce)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    int done = 0;
    Match3PlayView* view =
        showView(driver, {.spec = playLevel(), .seed = 5, .tutorial = true, .onTutorialDone = [&] { ++done; }});
    playHint(driver, *view); // stage 1; its settle schedules the step to 2
    playHint(driver, *view); // a second settle in stage 1 schedules another step
    EXPECT_EQ(view->tutorialStage(), 1);
    driver.settle(2600ms);
    EXPECT_EQ(view->tutorialStage(), 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(view->coachText(), QString());
    playHint(driver, *view); // from stage 3 on a settle schedules nothing
    driver.settle(3000ms);
    EXPECT_EQ(view->tutorialStage(), 3);
    EXPECT_EQ(done, 1);
}

TEST(Match3PlayView, AReplayedGameHasNoGuide)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    Match3Game played(playLevel(), 5);
    const auto hint = played.hint();
    ASSERT_TRUE(hint.has_value());
    Match3PlayView* view = showView(driver, {.spec = playLevel(), .seed = 5, .replay = {*hint}, .tutorial = true});
    EXPECT_FALSE(view->guideSwap().has_value());
    EXPECT_EQ(view->coachText(), QString());
    EXPECT_EQ(view->game().moveLog().size(), 1u);
    EXPECT_TRUE(view->hintButton()->isEnabled());
}

TEST(Match3PlayView, AReplayThatEndsTheGameReportsTheEndOnceAfterTheFirstFrame)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    Match3Game played(playLevel(1), 5);
    const auto hint = played.hint();
    ASSERT_TRUE(hint.has_value());
    int ends = 0;
    Match3PlayView* view =
        showView(driver, {.spec = playLevel(1), .seed = 5, .replay = {*hint}, .onEnd = [&](Match3Game&) { ++ends; }, .tutorial = true});
    driver.settle(600ms);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(view->guideSwap().has_value());
    EXPECT_FALSE(view->hintButton()->isEnabled());
    driver.settle(1000ms);
    EXPECT_EQ(ends, 1);
}

TEST(Match3PlayView, TheLastMoveEndsTheGame450MsAfterItSettles)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    int ends = 0;
    int steps = 0;
    Match3PlayView* view = showView(driver, {.spec = playLevel(1), .seed = 5, .onStep = [&](Match3Game&) { ++steps; },
                                             .onEnd = [&](Match3Game&) { ++ends; }});
    playHint(driver, *view);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(view->endReported());
    driver.settle(450ms);
    EXPECT_EQ(ends, 1);
    // The display equals the engine at the settle, without the win bonus.
    EXPECT_EQ(view->shown(), M3HudState::of(view->game()));
    EXPECT_FALSE(view->hintButton()->isEnabled());
}

TEST(Match3PlayView, AClosedViewNeverReportsItsEnd)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    int ends = 0;
    Match3PlayView* view = showView(driver, {.spec = playLevel(1), .seed = 5, .onEnd = [&](Match3Game&) { ++ends; }});
    playHint(driver, *view);
    delete view;
    driver.settle(1000ms);
    EXPECT_EQ(ends, 0);
}

TEST(Match3PlayView, ASecondToastReplacesTheFirstForAFull1600Ms)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    Match3PlayView* view = showView(driver, {.spec = playLevel(), .seed = 5});
    view->showToast(QStringLiteral("first"));
    driver.settle(1000ms);
    view->showToast(QStringLiteral("second"));
    driver.settle(1000ms);
    EXPECT_EQ(view->toast(), QStringLiteral("second"));
    driver.settle(700ms);
    EXPECT_FALSE(view->toast().has_value());
}

TEST(Match3PlayView, TheDisplayRisesWaveByWaveAndEqualsTheEngineAtTheSettle)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    Match3PlayView* view = showView(driver, {.spec = playLevel(), .seed = 5});
    const auto hint = view->game().hint();
    ASSERT_TRUE(hint.has_value());
    ASSERT_TRUE(driver.pumpUntil([&] { return !view->board()->model().busy(); }));
    ASSERT_TRUE(view->board()->trySwap((*hint)[0], (*hint)[1]));
    EXPECT_EQ(view->shown().moves, view->game().movesLeft()); // the moves drop at once
    EXPECT_EQ(view->shown().score, 0);                         // the points come with the waves
    ASSERT_TRUE(driver.pumpUntil([&] { return !view->board()->model().busy(); }));
    EXPECT_EQ(view->shown(), M3HudState::of(view->game()));
    EXPECT_EQ(view->hud()->hud(), view->shown());
}

TEST(Match3PlayView, WideBesideTheBoardAndNarrowAboveIt)
{
    EXPECT_TRUE(Match3PlayView::wideFor(QSize(1200, 800)));
    EXPECT_FALSE(Match3PlayView::wideFor(QSize(1000, 900)));
    EXPECT_FALSE(Match3PlayView::wideFor(QSize(590, 300)));
    for (const auto& [size, wide] : {std::pair{QSize(1200, 800), true}, std::pair{QSize(1000, 900), false}}) {
        test::VsComputerDriver driver(size);
        Match3PlayView* view = showView(driver, {.spec = playLevel(), .seed = 5});
        EXPECT_EQ(view->wide(), wide);
        EXPECT_EQ(view->hud()->wide(), wide);
        const QRect hud = view->hud()->geometry();
        const QRect board = view->board()->mapTo(view, QPoint(0, 0)).isNull() ? QRect() : QRect(view->board()->mapTo(view, QPoint(0, 0)), view->board()->size());
        if (wide) EXPECT_LE(hud.right(), board.left());
        else EXPECT_LE(hud.bottom(), board.top());
    }
}

} // namespace
} // namespace kavo::match3
