// The interface runtime: scopes found on ancestors, the after-frame pump, animations on the virtual clock.
#include "verad/verad_animation.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"
#include "verad_widget_fixture.h"

#include <QEasingCurve>
#include <QSignalSpy>

#include <memory>

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

using VeradRuntime = VeradWidgetTest;

TEST_F(VeradRuntime, WidgetsHearEveryScopeAboveThemIncludingLaterOnesAndAfterAMove)
{
    QWidget root;
    auto* page = new QWidget(&root);
    auto* control = new QWidget(page);
    int heard = 0;
    veradWatchScopes(control, [&heard] { ++heard; });

    auto* motion = new VeradAnimationPreferenceScope(&root); // made after the listener
    motion->setEnergySaving(true);
    EXPECT_EQ(heard, 1);

    auto themes = std::make_shared<VeradAppThemes>();
    themes->update(AppVisualTheme::velvet, QString(), 1.0);
    auto* theme = new VeradThemeScope(page, themes->light());
    EXPECT_EQ(VeradThemeScope::of(control).tokens.accent, 0xFFA71D55);
    EXPECT_EQ(control->palette().color(QPalette::Window).rgba(), VeradThemeScope::of(control).tokens.canvas);
    theme->setTheme(themes->dark());
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(VeradThemeScope::of(control).isDark());
    theme->setTheme(themes->dark()); // the same theme says nothing
    EXPECT_EQ(heard, 2);

    // Moved out from under the theme: it hears the move, then only the scopes of its new place.
    QWidget other;
    control->setParent(&other);
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(VeradThemeScope::of(control).tokens.accent, 0xFF4F46E5); // the default outside every scope
    theme->setTheme(themes->light());
    motion->setEnergySaving(false);
    EXPECT_EQ(heard, 3);
}

TEST_F(VeradRuntime, TheViewScopeFollowsItsHostAndSpeaksOnlyWhenTheLayoutChanges)
{
    QWidget window;
    window.resize(500, 800);
    showExposed(window);
    auto* scope = new VeradViewScope(&window);
    auto* child = new QWidget(&window);
    QSignalSpy changed(scope, &VeradScope::changed);
    EXPECT_EQ(VeradViewScope::layoutOf(child).widthClass, VeradWidthClass::compact);
    window.resize(520, 800);
    EXPECT_EQ(changed.count(), 1); // the size is part of the layout
    window.resize(1300, 800);
    EXPECT_EQ(VeradViewScope::layoutOf(child).widthClass, VeradWidthClass::large);
    scope->setTextScale(1.25);
    scope->setTextScale(1.25);
    EXPECT_EQ(VeradViewScope::textScaleOf(child), 1.25);
    EXPECT_EQ(changed.count(), 3);
}

class PaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_F(VeradRuntime, AfterNextFrameRunsOnceAfterThePaintAndSkipsWorkOfGoneWidgets)
{
    PaintCounter window;
    window.resize(100, 100);
    showExposed(window);
    auto* doomed = new QWidget(&window);

    int paintsSeen = -1;
    int runs = 0;
    VeradFrames::afterNextFrame(&window, [&] {
        paintsSeen = window.paints;
        ++runs;
        VeradFrames::afterNextFrame(&window, [&] { ++runs; }); // waits for the following frame
    });
    VeradFrames::afterNextFrame(doomed, [&] { ADD_FAILURE() << "ran for a deleted widget"; });
    delete doomed;
    const int paintsBefore = window.paints;
    EXPECT_EQ(VeradFrames::pending(), 2);

    EXPECT_EQ(VeradFrames::pump(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_GT(paintsSeen, paintsBefore); // the frame was painted before the work ran
    EXPECT_EQ(VeradFrames::pending(), 1);
    EXPECT_EQ(VeradFrames::pump(), 1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(VeradFrames::pump(), 0);
}

// Each window keeps its own waiting work: a pump ends a frame in every window, and a window that goes
// takes its work along, never leaving it to another.
TEST_F(VeradRuntime, EachWindowKeepsItsOwnFrameWorkAndAWindowThatGoesTakesItsWorkAlong)
{
    PaintCounter kept;
    kept.resize(100, 100);
    showExposed(kept);
    auto gone = std::make_unique<PaintCounter>();
    gone->resize(100, 100);
    showExposed(*gone);
    int keptRuns = 0;
    VeradFrames::afterNextFrame(&kept, [&] { ++keptRuns; });
    VeradFrames::afterNextFrame(gone.get(), [] { ADD_FAILURE() << "ran for a closed window"; });
    VeradFrames::afterNextFrame(gone.get(), [] { ADD_FAILURE() << "ran for a closed window"; });
    EXPECT_EQ(VeradFrames::pending(), 3);

    gone.reset();
    EXPECT_EQ(VeradFrames::pending(), 1);
    EXPECT_EQ(VeradFrames::pump(), 1);
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(VeradFrames::pending(), 0);
}

// A child that asks for a frame while its window is going, after the window's queue went, asks nothing of
// the queue that is gone.
TEST_F(VeradRuntime, AChildAskingForAFrameWhileItsWindowGoesTouchesNoQueueThatWent)
{
    class LateAsker final : public QWidget {
    public:
        using QWidget::QWidget;
        ~LateAsker() override { VeradFrames::afterNextFrame(parentWidget(), [] {}); }
    };
    auto window = std::make_unique<QWidget>();
    // The queue is made before the child, so it goes first.
    VeradFrames::afterNextFrame(window.get(), [] {});
    new LateAsker(window.get());
    window.reset();
    EXPECT_EQ(VeradFrames::pump(), 0);
}

// A page asks for its first frame while it is being made, before it has a parent: the work runs once the
// window it is then placed in paints, by the window's own update request (no pump).
TEST_F(VeradRuntime, WorkQueuedBeforeTheWidgetHadAWindowRunsAfterTheFrameOfTheWindowItJoined)
{
    PaintCounter window;
    window.resize(100, 100);
    showExposed(window);
    auto* page = new QWidget;
    auto* inner = new QWidget(page);
    int runs = 0;
    int paintsSeen = -1;
    VeradFrames::afterNextFrame(page, [&] { ++runs; });
    VeradFrames::afterNextFrame(inner, [&] {
        paintsSeen = window.paints;
        ++runs;
    });
    const int paintsBefore = window.paints;
    page->setParent(&window);
    page->show();
    for (int turn = 0; turn < 20 && runs < 2; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(runs, 2);
    EXPECT_GT(paintsSeen, paintsBefore);
    EXPECT_EQ(VeradFrames::pending(), 0);
}

TEST_F(VeradRuntime, AnimationsRunOnTheVirtualClockAndLeaveNoTimerBehind)
{
    QWidget widget;
    showExposed(widget);
    VeradAnimation position(&widget);
    int finished = 0;
    position.setOnFinished([&finished] { ++finished; });

    QEasingCurve linear(QEasingCurve::Linear);
    position.animateTo(1.0, milliseconds(100), linear);
    advance(25);
    EXPECT_NEAR(position.value(), 0.25, 0.011);
    advance(50);
    EXPECT_NEAR(position.value(), 0.75, 0.011);
    advance(40);
    EXPECT_EQ(position.value(), 1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(position.isRunning());
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // A motion spec gives duration and curve; the standard curve is past half way at a quarter.
    position.animateTo(0.0, VeradMotion::standard(VeradMotionKind::state));
    advance(40);
    EXPECT_LT(position.value(), 0.4);

    // Hiding the widget ends the run at its target at once.
    widget.hide();
    EXPECT_FALSE(position.isRunning());
    EXPECT_EQ(position.value(), 0.0);
    advance(200);
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // A hidden widget does not animate at all.
    position.animateTo(1.0, milliseconds(100), linear);
    EXPECT_EQ(position.value(), 1.0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

} // namespace
} // namespace kavo::test
