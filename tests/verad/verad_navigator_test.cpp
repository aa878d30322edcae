// The navigator: push and pop with results, popUntil, replace, remove, nested panes, pop scopes, the back
// keys, results of routes that are never popped, and the page transition caught mid-way.
#include "verad/verad_back_gesture.h"
#include "verad/verad_back_keys.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_buttons.h"
#include "verad/verad_page_transitions.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad_caught.h"
#include "verad_widget_fixture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

// A page of one flat colour with a focusable field.
class ColorPage final : public QWidget {
public:
    explicit ColorPage(QRgb color) : color_(color)
    {
        // The child gives the page something that accepts focus. It paints nothing itself, so the
        // page colour shows through.
        field = new QWidget(this);
        field->setFocusPolicy(Qt::StrongFocus);
        field->setGeometry(10, 10, 20, 20);
    }
    QWidget* field;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(color_)); }

private:
    QRgb color_;
};

constexpr QRgb kRed = 0xFFE11D48;
constexpr QRgb kBlue = 0xFF2563EB;

// Makes every route name used by these tests build a page whose object name is the route name, so
// a page can be found by findChild() or recognised as the current one. Only "b" is blue, which
// lets the pixel tests tell a pushed page from the red "home" below it.
void defineColors(VeradNavigator& navigator)
{
    // The builder captures the name by value because it runs long after the loop variable is gone.
    // It returns a page without a parent and leaves it to the navigator.
    for (const QString& name : {QStringLiteral("home"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                QStringLiteral("d")})
        navigator.define(name, [name](const QVariant&) {
            auto* page = new ColorPage(name == QLatin1String("b") ? kBlue : kRed);
            page->setObjectName(name);
            return page;
        });
}

class VeradNavigatorTest : public VeradWidgetTest {
protected:
    // Each test starts with "home" at the bottom, so depth() is 1 before its first push. The
    // navigator is a child of the window, which deletes it unless a test has done so first.
    VeradNavigatorTest()
    {
        window.resize(400, 300);
        navigator = new VeradNavigator(&window);
        navigator->resize(400, 300);
        defineColors(*navigator);
        caught(navigator->push<QString>(QStringLiteral("home")));
    }

    // Ends any transition and flushes queued completions.
    void settle()
    {
        // 400 ms outlasts the 280 ms page transition. Events are processed afterwards so that
        // completions queued by its end are delivered too.
        advance(400);
        QCoreApplication::processEvents();
    }

    QWidget window;
    VeradNavigator* navigator;
};

TEST_F(VeradNavigatorTest, PushAndPopCompleteTheRouteWithItsTypedResult)
{
    auto picked = caught(navigator->push<QString>(QStringLiteral("a")));
    auto counted = caught(navigator->push<int>(QStringLiteral("b")));
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home", "a", "b"}));
    EXPECT_FALSE(counted->done);

    // The value reaches the top route only, and its waiter is done as soon as pop() returns,
    // without running events. The route below stays pending until it is popped itself.
    EXPECT_TRUE(navigator->pop(42));
    ASSERT_TRUE(counted->done);
    EXPECT_EQ(counted->value, 42);
    EXPECT_FALSE(picked->done);

    EXPECT_TRUE(navigator->pop(QStringLiteral("blue"))); // a T the route does not hold is no result
    EXPECT_EQ(picked->value, QStringLiteral("blue"));
    EXPECT_FALSE(navigator->pop()); // the first route stays
    EXPECT_EQ(navigator->currentName(), QStringLiteral("home"));

    // A result of another type still completes the route, but with an empty value: the push
    // expected an int and the pop carried text.
    auto wrongType = caught(navigator->push<int>(QStringLiteral("a")));
    navigator->pop(QStringLiteral("text"));
    EXPECT_TRUE(wrongType->done);
    EXPECT_FALSE(wrongType->value);
    // An undefined name adds no route. Its result completes empty, so a caller waiting for it is
    // not left hanging.
    auto unknown = caught(navigator->push<int>(QStringLiteral("nowhere")));
    EXPECT_TRUE(unknown->done);
    EXPECT_EQ(navigator->depth(), 1);
}

// One step of a touchpad swipe to the right over the widget; a beginning starts the swipe afresh.
bool swipeRightOver(QWidget* over, int pixels, Qt::ScrollPhase phase = Qt::ScrollUpdate)
{
    // The event is built on the stack and handed straight to take(), which answers whether this
    // step completed a back. The position is fixed because the travel is carried by the deltas.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(pixels, 0), QPoint(pixels * 8, 0), Qt::NoButton,
                      Qt::NoModifier, phase, false);
    return VeradBackSwipe::take(over, &wheel);
}

// Each window counts the travel of its own swipe: half a swipe over one and half over another take no back.
TEST_F(VeradNavigatorTest, ASwipeOverOneWindowAddsNothingToTheSwipeOverAnother)
{
    QWidget otherWindow;
    otherWindow.resize(400, 300);
    auto* other = new VeradNavigator(&otherWindow);
    other->resize(400, 300);
    defineColors(*other);
    caught(other->push<QString>(QStringLiteral("home")));
    caught(other->push<QString>(QStringLiteral("a")));
    caught(navigator->push<QString>(QStringLiteral("a")));
    settle();
    // Two halves together pass the distance whether it is even or odd, for example 51 + 51 = 102
    // for 100, while one half alone falls short of it.
    const int half = VeradBackSwipe::kDistance / 2 + 1;

    EXPECT_FALSE(swipeRightOver(navigator->currentPage(), 0, Qt::ScrollBegin));
    EXPECT_FALSE(swipeRightOver(navigator->currentPage(), half));
    // Were the travel shared between windows, this step would be the second half and would pop "a"
    // from the other navigator.
    EXPECT_FALSE(swipeRightOver(other->currentPage(), half));
    settle();
    EXPECT_EQ(other->depth(), 2);
    // The first window's swipe goes on where it was.
    EXPECT_TRUE(swipeRightOver(navigator->currentPage(), half));
    settle();
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(other->depth(), 2);
}

TEST_F(VeradNavigatorTest, PopUntilReplaceAndRemoveCompleteWhatTheyDropEmpty)
{
    auto a = caught(navigator->push<int>(QStringLiteral("a")));
    auto b = caught(navigator->push<int>(QStringLiteral("b")));
    auto c = caught(navigator->push<int>(QStringLiteral("c")));
    auto d = caught(navigator->push<int>(QStringLiteral("d")));
    // The named route itself stays and remains pending; "c" and "d" above it complete without a
    // value.
    navigator->popUntil(QStringLiteral("b"));
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home", "a", "b"}));
    EXPECT_TRUE(c->done && d->done);
    EXPECT_FALSE(c->value || d->value);
    EXPECT_FALSE(b->done);

    // Replacing swaps the top route only: "b" completes empty and "a" beneath it is untouched.
    auto replacement = caught(navigator->replace(QStringLiteral("c")));
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home", "a", "c"}));
    EXPECT_TRUE(b->done);
    EXPECT_FALSE(b->value);

    // "a" lies under the current page here, so this removes a route from the middle of the stack.
    // A second removal finds nothing and returns false.
    EXPECT_TRUE(navigator->remove(QStringLiteral("a")));
    EXPECT_TRUE(a->done);
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home", "c"}));
    EXPECT_FALSE(navigator->remove(QStringLiteral("a")));

    // With no match the pops run down to the first route and stop there, which also completes the
    // replacement.
    navigator->popUntil(QStringLiteral("nowhere")); // never the first route
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home"}));
    EXPECT_TRUE(replacement->done);
}

TEST_F(VeradNavigatorTest, RoutesThatAreNeverPoppedCompleteEmptyWhenTheirPageOrNavigatorGoes)
{
    auto a = caught(navigator->push<int>(QStringLiteral("a")));
    auto b = caught(navigator->push<int>(QStringLiteral("b")));
    navigator->push<int>(QStringLiteral("c")); // nobody awaits this one
    // The page is deleted behind the navigator's back, as a plain widget. Its route must leave the
    // stack and its waiter must complete, while the routes above it stay in order.
    delete navigator->findChild<QWidget*>(QStringLiteral("a"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(a->done);
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home", "b", "c"}));

    // Deleting a child takes it out of its parent's list, so the window will not delete the
    // navigator again.
    delete navigator;
    // The completion is queued, so code waiting on the route resumes from the event loop and
    // cannot touch a navigator that is half destroyed.
    EXPECT_FALSE(b->done); // never inside the navigator's destruction
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->done);
    EXPECT_FALSE(b->value);
}

// A page that follows its navigator, as a home screen does: it looks at it when the navigator hides and
// when the page goes, and notes what it found.
class WatchfulPage final : public QWidget {
public:
    // The list is held by reference and written to from the destructor, so it has to outlive the
    // page.
    explicit WatchfulPage(QStringList& seen) : seen_(seen) {}
    ~WatchfulPage() override { look(parentWidget()); }
    void follow(VeradNavigator& navigator) { navigator.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets the event go on to the navigator, so watching changes nothing in
        // how it hides.
        if (event->type() == QEvent::Hide) look(watched);
        return false;
    }

private:
    void look(const QObject* at)
    {
        // The cast tells how far destruction has come. Once the navigator's own destructor has
        // finished, the object is a plain QWidget to the meta-object system and the cast gives
        // null, noted as "half gone".
        const auto* navigator = qobject_cast<const VeradNavigator*>(at);
        seen_ << (navigator ? QStringLiteral("depth %1").arg(navigator->depth()) : QStringLiteral("half gone"));
    }
    QStringList& seen_;
};

TEST_F(VeradNavigatorTest, AShownWindowDestroyedMidTransitionTakesItsPagesDownWhileItIsWhole)
{
    QStringList seen;
    // The navigator has no parent and is its own top-level window, so deleting it destroys a
    // visible window together with its pages.
    auto* shown = new VeradNavigator;
    shown->resize(400, 300);
    defineColors(*shown);
    shown->define(QStringLiteral("watchful"), [&seen, shown](const QVariant&) {
        auto* page = new WatchfulPage(seen);
        page->follow(*shown);
        return page;
    });
    caught(shown->push<int>(QStringLiteral("home")));
    showExposed(*shown);
    auto watched = caught(shown->push<int>(QStringLiteral("watchful")));
    caught(shown->push<int>(QStringLiteral("a")));
    // Deletion has to happen while the animation runs, when the navigator still deals with both
    // the covered and the entering page.
    ASSERT_TRUE(shown->isTransitioning());

    delete shown;
    // A single entry shows two things: the page went while its parent was still a whole navigator
    // whose routes were already cleared, and no hide of the navigator reached the page before
    // that.
    EXPECT_EQ(seen, QStringList{QStringLiteral("depth 0")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched->done);
    EXPECT_FALSE(watched->value);
}

TEST_F(VeradNavigatorTest, APageMovedToAnotherPaneIsTheSameWidgetAndKeepsItsResult)
{
    // This navigator lives on the stack with the window as its parent. It is destroyed at the end
    // of the test, before the fixture's window, and so leaves the window's child list in time.
    VeradNavigator other(&window);
    defineColors(other);
    caught(other.push<int>(QStringLiteral("home")));
    auto a = caught(navigator->push<int>(QStringLiteral("a")));
    QWidget* page = navigator->currentPage();
    // The route moves with its pending result. The waiter from the first navigator is therefore
    // completed by the pop in the second one, with the widget merely given a new parent.
    ASSERT_TRUE(navigator->moveRoute(page, other));
    EXPECT_EQ(other.currentPage(), page);
    EXPECT_EQ(page->parentWidget(), &other);
    EXPECT_EQ(navigator->depth(), 1);
    other.pop(7);
    EXPECT_EQ(a->value, 7);
}

// A pane inside a page: the back keys pop the innermost navigator that can pop.
class VeradNestedNavigators : public VeradNavigatorTest {
protected:
    // Leaves the outer navigator at home, pane and the inner one at home, a, so both can pop once.
    // The window is shown and active because the tests depend on keyboard focus.
    VeradNestedNavigators()
    {
        auto* pane = new QWidget;
        pane->setObjectName(QStringLiteral("pane"));
        inner = new VeradNavigator(pane);
        inner->resize(400, 300);
        defineColors(*inner);
        navigator->pushPage(pane, QStringLiteral("pane"));
        caught(inner->push<int>(QStringLiteral("home")));
        caught(inner->push<int>(QStringLiteral("a")));
        showExposed(window);
        window.activateWindow();
        settle();
    }
    VeradNavigator* inner;
};

TEST_F(VeradNavigatorTest, ANestedNavigatorWithoutTheRouteBuildsItFromTheNavigatorAroundIt)
{
    // A pane's own navigator names none of the window's routes; a named push inside it still opens the page.
    auto* pane = new QWidget;
    auto* inner = new VeradNavigator(pane);
    inner->resize(400, 300);
    inner->define(QStringLiteral("own"), [](const QVariant&) { return new ColorPage(kRed); });
    // The pane has to be inside the outer navigator before "b" is pushed, since the inner one
    // looks for the missing definition in the navigator around it.
    navigator->pushPage(pane, QStringLiteral("pane"));
    caught(inner->push<int>(QStringLiteral("own")));
    auto picked = caught(inner->push<QString>(QStringLiteral("b")));
    settle();
    // Only the builder comes from outside. The route goes onto the inner stack, and the outer one
    // does not change.
    EXPECT_EQ(inner->routeNames(), (QStringList{"own", "b"}));
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home", "pane"}));
    ASSERT_NE(inner->currentPage(), nullptr);
    EXPECT_EQ(inner->currentPage()->objectName(), QStringLiteral("b"));
    inner->pop(QStringLiteral("done"));
    settle();
    ASSERT_TRUE(picked->done);
    EXPECT_EQ(picked->value, std::optional<QString>(QStringLiteral("done")));

    // A name nobody defines still opens nothing and completes empty.
    auto none = caught(inner->push<QString>(QStringLiteral("nowhere")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(none->done);
    EXPECT_FALSE(none->value.has_value());
    EXPECT_EQ(inner->routeNames(), (QStringList{"own"}));
}

TEST_F(VeradNestedNavigators, EscAltLeftAndTheMouseBackButtonPopTheInnermostNavigatorFirst)
{
    // The search for a navigator starts from the widget that gets the key, so focus has to be
    // inside the inner page.
    inner->currentPage()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(inner->routeNames(), (QStringList{"home"}));
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home", "pane"}));

    // The inner navigator is down to its first route, so the back goes on to the outer one, which
    // pops the whole pane. The test does not use inner after this.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier); // inner cannot pop
    settle();
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home"}));

    caught(navigator->push<int>(QStringLiteral("a")));
    settle();
    QTest::mousePress(navigator->currentPage(), Qt::BackButton, {}, {50, 50});
    settle();
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home"}));

    QTest::keyClick(navigator->currentPage(), Qt::Key_Left); // Left alone is no back
    QTest::keyClick(navigator->currentPage(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(VeradBackKeys::back(navigator->currentPage())); // nothing can pop
}

TEST_F(VeradNestedNavigators, APopScopeRefusesOrDelaysTheBackAndBacksQueueInOrder)
{
    // A scope belongs to the page it is created on. While it refuses, the back counts as handled:
    // the inner navigator could pop, so the outer one is not asked in its place.
    auto* refusing = new VeradPopScope(inner->currentPage(), false);
    QTest::keyClick(inner->currentPage(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(inner->routeNames(), (QStringList{"home", "a"})); // refused, and not passed outwards
    EXPECT_EQ(navigator->depth(), 2);
    refusing->setCanPop(true);

    caught(inner->push<int>(QStringLiteral("b")));
    caught(inner->push<int>(QStringLiteral("c")));
    settle();
    // The top page asks for 100 ms before it lets go; two backs meanwhile pop c, then b.
    int asked = 0;
    // A lambda's captures live in the lambda object and not in the coroutine frame, so the stored
    // callable and the counter must stay alive through the 100 ms wait.
    new VeradPopScope(inner->currentPage(), [this, &asked]() -> QCoro::Task<bool> {
        ++asked;
        co_await clock.delay(milliseconds(100));
        co_return true;
    });
    QTest::keyClick(inner->currentPage(), Qt::Key_Escape);
    QTest::keyClick(inner->currentPage(), Qt::Key_Escape);
    // Both backs are pending: home, a, b and c are still there while the top page makes up its
    // mind.
    EXPECT_EQ(inner->depth(), 4);
    advance(100);
    EXPECT_EQ(inner->routeNames(), (QStringList{"home", "a"}));
    // The second back waits for the answer to the first. By then "b" is on top and has no scope,
    // so it pops without a question.
    EXPECT_EQ(asked, 1);
}

TEST_F(VeradNestedNavigators, TwoBacksDuringOneTransitionPopTwoRoutesInOrder)
{
    caught(inner->push<int>(QStringLiteral("b")));
    settle();
    inner->currentPage()->setFocus();
    caught(inner->push<int>(QStringLiteral("c")));
    // The push of "c" is 100 ms into its 280 ms, so the first Escape arrives in the middle of the
    // transition.
    advance(100);
    ASSERT_TRUE(inner->isTransitioning());
    EXPECT_EQ(QApplication::focusWidget(), inner->transitionLayer()); // keys still reach the pane
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(50);
    // Only 50 ms into the new motion, the second Escape again meets a running transition. It has
    // to take "b" rather than be lost or count as the same back.
    EXPECT_TRUE(inner->isTransitioning());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The stack changes at once, ahead of the animation; settle() then only lets the pages catch
    // up with it.
    EXPECT_EQ(inner->routeNames(), (QStringList{"home", "a"}));
    settle();
    EXPECT_EQ(inner->currentPage()->objectName(), QStringLiteral("a"));
    EXPECT_TRUE(inner->currentPage()->isVisible());
}

// The window's colour at a point, as the screen shows it.
QColor shown(QWidget& window, QPointF at)
{
    // grab() renders the window together with its children. The point is used unscaled as an image
    // pixel, which matches widget coordinates at a device pixel ratio of 1.
    const QImage image = window.grab().toImage();
    return image.pixelColor(at.toPoint());
}

// Lays one colour over another, channel by channel, and returns an opaque result. Blue over red at
// 0.5 has the red channel 37 × 0.5 + 225 × 0.5 = 131.
QRgb blend(QRgb top, double opacity, QRgb below)
{
    const auto mix = [opacity](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return qRgb(mix(qRed(top), qRed(below)), mix(qGreen(top), qGreen(below)), mix(qBlue(top), qBlue(below)));
}

void expectNear(QColor actual, QRgb expected)
{
    // The allowance of 3 per channel takes up the rounding of two blends on top of each other. The
    // colour name is printed so that a failure shows what was on screen.
    EXPECT_NEAR(actual.red(), qRed(expected), 3) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), qGreen(expected), 3) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), qBlue(expected), 3) << actual.name().toStdString();
}

TEST_F(VeradNavigatorTest, MidTransitionTheNewPageIsOffsetAndTheOldOneHalfCoveredThenOnlyTheLivePageShows)
{
    showExposed(window);
    settle();
    const QRgb canvas = VeradThemeScope::tokensOf(navigator).canvas;
    caught(navigator->push<int>(QStringLiteral("b"))); // blue over red
    advance(112);                                     // 0.4 of 280 ms
    ASSERT_TRUE(navigator->isTransitioning());
    const double a = 0.4;
    // The expected picture is built from the same frame functions whose values the
    // VeradPageTransitionFrames tests check, so this test is about how the pages are composed.
    const VeradPageFrame entering = veradSharedAxisEntering(a, false);
    const VeradPageFrame covered = veradSharedAxisCovered(a, false);
    EXPECT_GT(entering.offset, 0.01);
    EXPECT_LT(entering.opacity, 1);
    EXPECT_GT(covered.opacity, 0);
    EXPECT_LT(covered.opacity, 1);

    // Left of the entering page's edge only the old page shows, moved left and partly covered.
    const double newLeft = entering.offset * 400;
    const QRgb oldPage = blend(kRed, covered.opacity, canvas);
    expectNear(shown(window, {newLeft / 2, 150}), oldPage);
    // Where both lie, the new page at its opacity over the covered old one.
    const double oldRight = 400 + covered.offset * 400;
    expectNear(shown(window, {(newLeft + oldRight) / 2, 150}), blend(kBlue, entering.opacity, oldPage));
    // Right of the old page's moved edge: the new page over the page background.
    expectNear(shown(window, {(oldRight + 400) / 2, 150}), blend(kBlue, entering.opacity, canvas));

    // 112 + 168 = 280 ms, exactly the end. The layer must be gone by then and the real page shown
    // in its place.
    advance(168);
    EXPECT_FALSE(navigator->isTransitioning());
    EXPECT_FALSE(navigator->transitionLayer()->isVisible());
    EXPECT_TRUE(navigator->currentPage()->isVisible());
    // Compared without tolerance: nothing is blended any more, and a page left slightly
    // transparent or shifted would show at one of the two edges.
    EXPECT_EQ(shown(window, {20, 150}).rgb(), kBlue);
    EXPECT_EQ(shown(window, {390, 150}).rgb(), kBlue);
}

TEST_F(VeradNavigatorTest, UnderReducedMotionThePushOnlyFadesAndIsOpaqueAfterThreeSevenths)
{
    auto* motion = new VeradAnimationPreferenceScope(&window);
    // Turning on energy saving is enough to get the reduced transition; the scope is not given the
    // reduced motion flag itself.
    motion->setEnergySaving(true);
    showExposed(window);
    settle();
    caught(navigator->push<int>(QStringLiteral("b")));
    advance(60);
    const double opacity = veradSharedAxisEntering(60.0 / 280, true).opacity;
    expectNear(shown(window, {200, 150}), blend(kBlue, opacity, kRed)); // the old page neither moves nor fades
    advance(60);                                                        // 120 ms = 3/7 of 280
    // At x = 5 even a small sideways offset would uncover the red page, so this checks the
    // position as well as the full opacity.
    EXPECT_EQ(shown(window, {5, 150}).rgb(), kBlue);
}

TEST(VeradPageTransitionFrames, SharedAxisFollowsTheMotionOfAPagePush)
{
    // A value of -1 marks a part that a row leaves unchecked. The opacity of the entering page has
    // no such marker and is compared in each row.
    struct Case {
        double a;
        bool reduced;
        VeradPageFrame entering;
        VeradPageFrame covered;
    };
    const Case cases[] = {
        {0, false, {0.3, 0}, {0, 1}},
        {0.6, false, {-1, 1}, {-1, -1}}, // opaque after 60 %
        {0.75, false, {-1, 1}, {-1, 0}}, // faded into the backdrop after 75 %
        {1, false, {0, 1}, {-0.3, 0}},
        {0, true, {0, 0}, {0, 1}},
        {3.0 / 7, true, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        const VeradPageFrame in = veradSharedAxisEntering(c.a, c.reduced);
        const VeradPageFrame under = veradSharedAxisCovered(c.a, c.reduced);
        if (c.entering.offset >= 0) {
            EXPECT_NEAR(in.offset, c.entering.offset, 1e-6) << c.a;
        }
        EXPECT_NEAR(in.opacity, c.entering.opacity, 1e-6) << c.a;
        // Covered offsets are negative in earnest, down to -0.3, so the marker is told apart by >
        // -1 here and not by >= 0 as for the entering page.
        if (c.covered.offset > -1) {
            EXPECT_NEAR(under.offset, c.covered.offset, 1e-6) << c.a;
        }
        if (c.covered.opacity >= 0) {
            EXPECT_NEAR(under.opacity, c.covered.opacity, 1e-6) << c.a;
        }
    }
    // Under a gesture the curves are linear.
    EXPECT_NEAR(veradSharedAxisEntering(0.5, false, true).offset, 0.15, 1e-9);
    EXPECT_NEAR(veradSharedAxisCovered(0.5, false, true).opacity, 0.5, 1e-9);
}

TEST(VeradPageTransitionFrames, TheExpandRouteGrowsFromTheCardAndOnlyFadesWithoutOne)
{
    const QSizeF view(400, 800);
    const QRectF card(40, 100, 120, 160);
    const QRgb surface = 0xFFFFFFFF;
    // At the start the page fills the card exactly, scaled by width to 120 / 400 = 0.3, and is
    // fully hidden under the surface colour. That cover is gone at 0.45.
    const VeradExpandFrame start = veradExpandFrame(0, false, card, view, false, surface);
    EXPECT_EQ(start.rect, card);
    EXPECT_DOUBLE_EQ(start.radius, 24);
    EXPECT_DOUBLE_EQ(start.scale, 120.0 / 400);
    EXPECT_DOUBLE_EQ(start.cover, 1);
    EXPECT_TRUE(start.clipped);
    const VeradExpandFrame cleared = veradExpandFrame(0.45, false, card, view, false, surface);
    EXPECT_DOUBLE_EQ(cleared.cover, 0);
    // At the end the page is the plain full view: no clipping and a transparent backdrop colour,
    // so nothing of the effect stays behind.
    const VeradExpandFrame done = veradExpandFrame(1, false, card, view, false, surface);
    EXPECT_EQ(done.rect, QRectF(QPointF(0, 0), view));
    EXPECT_FALSE(done.clipped);
    EXPECT_EQ(qAlpha(done.color), 0);
    // Closing starts fast: at 0.9 it has shrunk further than an opening at 0.9 has grown back.
    EXPECT_LT(veradExpandFrame(0.9, true, card, view, false, surface).rect.width(),
              veradExpandFrame(0.9, false, card, view, false, surface).rect.width());
    // No card, an empty card or reduced motion: the full page, fading.
    for (const auto& origin : {std::optional<QRectF>(), std::optional<QRectF>(QRectF(10, 10, 0, 40))}) {
        const VeradExpandFrame fade = veradExpandFrame(0.3, false, origin, view, false, surface);
        EXPECT_EQ(fade.rect, QRectF(QPointF(0, 0), view));
        EXPECT_LT(fade.opacity, 1);
        EXPECT_DOUBLE_EQ(veradExpandFrame(0.6, false, origin, view, false, surface).opacity, 1);
    }
    // Reduced motion takes the fade even though a card is given, and is opaque at 3/7, the same
    // point as in the shared axis transition.
    EXPECT_DOUBLE_EQ(veradExpandFrame(3.0 / 7, false, card, view, true, surface).opacity, 1);

    std::optional<QRectF> where = card;
    // The origin asks the callback for the rectangle, and the callback reads the local by
    // reference, so resetting it below acts like a card that has left the view.
    VeradExpandOrigin origin([&where] { return where; });
    EXPECT_EQ(origin.live(), card);
    where.reset(); // scrolled away: the last known rectangle stands
    EXPECT_EQ(origin.live(), card);
}

TEST_F(VeradNavigatorTest, AnInstantPushShowsAtOnceWhileItsPopAnimates)
{
    showExposed(window);
    settle();
    VeradRouteOptions instant;
    // The option covers the way in only. The page is visible when push() returns, yet the pop that
    // follows starts a normal transition.
    instant.instant = true;
    caught(navigator->push<int>(QStringLiteral("b"), {}, instant));
    EXPECT_FALSE(navigator->isTransitioning());
    EXPECT_TRUE(navigator->currentPage()->isVisible());
    navigator->pop();
    EXPECT_TRUE(navigator->isTransitioning());
}

TEST_F(VeradNavigatorTest, AtTheFirstRouteThePopsAskTheRootHandlerAndPopUntilNeverDoes)
{
    int asked = 0;
    navigator->setRootPopHandler([&asked] {
        ++asked;
        return true;
    });
    // The handler's answer becomes the result of pop(), so true here does not mean that a route
    // was removed: the stack still holds only "home".
    EXPECT_TRUE(navigator->pop());
    auto back = caught(navigator->maybePop());
    // maybePop() gives its answer through a task, so events are run before the result is read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(back->done);
    EXPECT_TRUE(back->value);
    EXPECT_EQ(asked, 2);
    navigator->popUntil(QStringLiteral("nowhere"));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(navigator->routeNames(), (QStringList{"home"}));

    caught(navigator->push<int>(QStringLiteral("a")));
    // With a route above the first one the pop is served from the stack and the handler is not
    // consulted, so the count stays at 2.
    EXPECT_TRUE(navigator->pop()); // an ordinary pop above the first route
    EXPECT_EQ(asked, 2);
}

TEST_F(VeradNavigatorTest, AFirstRouteThatImpliesDismissalGivesItsHeaderABackControl)
{
    auto* page = new QWidget;
    auto* header = new VeradPageHeader(QStringLiteral("Privacy"), {}, QStringLiteral("Back"), page);
    header->setGeometry(0, 0, 400, VeradPageHeader::kHeight);
    VeradNavigator nested(&window);
    nested.resize(400, 300);
    caught(nested.pushPage(page, QStringLiteral("root")));
    showExposed(window);
    QCoreApplication::processEvents();
    // The page is the first route and nothing lies beneath it, so the header offers no way back
    // yet.
    EXPECT_FALSE(header->backButton()->isVisible());
    bool closed = false;
    // The assignment is also the return value: the handler notes the call and reports the back as
    // handled.
    nested.setRootPopHandler([&closed] { return closed = true; });
    // Set after the page is already on screen, so the header has to follow the change and show its
    // control without being rebuilt.
    nested.setRootImpliesDismissal(true);
    EXPECT_TRUE(nested.impliesDismissal());
    ASSERT_TRUE(header->backButton()->isVisible());
    // The click goes through the header's back control to the nested navigator, which is at its
    // first route and so hands the back to the root handler.
    QTest::mouseClick(header->backButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace kavo::test
