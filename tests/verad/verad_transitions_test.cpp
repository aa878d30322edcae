// Item and tab transitions: the frames as functions of time, and the wrappers on the virtual clock.
#include "verad/delayed_spinner.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_icon_swap.h"
#include "verad/verad_item_transitions.h"
#include "verad_widget_fixture.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

// Tests the transitions in two layers. The frame functions are pure: they map a progress from 0 to
// 1 to opacity, scale, offset or height share, and are checked directly. The widget tests then
// wrap a two-coloured child, show it in a window and move the fixture's virtual clock forward, so
// that nothing waits for real time. Snapshots are probed at points where the bands tell which part
// of the child is visible. Showing the window comes before advancing, because the entrances run
// from the moment the row is shown.
const VeradMotionSpec kEnter = VeradMotion::standard(VeradMotionKind::enter);
const VeradMotionSpec kReduced = VeradMotion::reducedSpec();

TEST(VeradTransitionFrames, AnEntranceWaitsItsDelayThenFadesGrowsAndRises)
{
    // The delay is part of the total: 70 + 140 = 210 ms, of which the first 70 / 210 = 1/3 is
    // waiting.
    const VeradEnterTiming timing = veradEnterTiming(milliseconds(70), milliseconds(140), kEnter);
    EXPECT_EQ(timing.total, milliseconds(210));
    EXPECT_DOUBLE_EQ(timing.delayFraction, 1.0 / 3);

    // Exactly at the end of the delay nothing has moved yet: still invisible, at scale 0.84 and 12
    // pixels too low.
    const VeradItemFrame waiting = veradEnterFrame(1.0 / 3, timing.delayFraction, kEnter);
    EXPECT_EQ(waiting.opacity, 0);
    EXPECT_NEAR(waiting.scale, 0.84, 1e-9);
    EXPECT_NEAR(waiting.offset.y(), 12, 1e-9);
    // Progress within the movement is (2/3 - 1/3) / (1 - 1/3) = 0.5. The easing is ahead of linear
    // there, so more than half of the fade and of the 12 pixels is done.
    const VeradItemFrame halfway = veradEnterFrame(2.0 / 3, timing.delayFraction, kEnter);
    EXPECT_GT(halfway.opacity, 0.5);
    EXPECT_LT(halfway.offset.y(), 6);
    // The last frame must equal the default frame exactly, not nearly, so that no leftover scale
    // or offset remains.
    EXPECT_EQ(veradEnterFrame(1, timing.delayFraction, kEnter), VeradItemFrame{});

    // Reduced: no delay, the spec's own 120 ms, and only the fade.
    const VeradEnterTiming reduced = veradEnterTiming(milliseconds(70), milliseconds(140), kReduced);
    EXPECT_EQ(reduced, (VeradEnterTiming{milliseconds(120), 0}));
    const VeradItemFrame fading = veradEnterFrame(0.5, 0, kReduced);
    EXPECT_GT(fading.opacity, 0);
    EXPECT_EQ(fading.scale, 1);
    EXPECT_EQ(fading.offset, QPointF());
}

TEST(VeradTransitionFrames, StaggerGrowTabAndSwap)
{
    EXPECT_EQ(VeradStaggeredEntrance::delayOf(0), milliseconds(0));
    // 14 ms per row: 3 * 14 = 42. Row 31 would wait 434 ms and is held at 70, so long lists don't
    // keep their last rows back.
    EXPECT_EQ(VeradStaggeredEntrance::delayOf(3), milliseconds(42));
    EXPECT_EQ(VeradStaggeredEntrance::delayOf(31), milliseconds(70));
    // Row 31 is the last that animates. The flag switches the entrance off whatever the index.
    EXPECT_TRUE(VeradStaggeredEntrance::animates(31, true));
    EXPECT_FALSE(VeradStaggeredEntrance::animates(32, true));
    EXPECT_FALSE(VeradStaggeredEntrance::animates(0, false));
    EXPECT_EQ(VeradStaggeredEntrance::timing(31, kEnter).total, milliseconds(210));

    const VeradItemFrame growing = veradGrowInFrame(0.5);
    EXPECT_TRUE(growing.clipped);
    // A cubic ease-out gives 1 - 0.5 * 0.5 * 0.5 = 0.875, which lies within the tolerance.
    EXPECT_NEAR(growing.heightShare, 0.9, 0.05); // ease-out cubic is far along at half time
    EXPECT_EQ(veradGrowInFrame(1), VeradItemFrame{});

    const VeradMotionSpec state = VeradMotion::standard(VeradMotionKind::state);
    EXPECT_NEAR(veradTabFrame(0, state).offset.y(), 8, 1e-9);
    EXPECT_EQ(veradTabFrame(0, state).opacity, 0);
    EXPECT_EQ(veradTabFrame(0.5, kReduced).offset, QPointF());
    // The reduced fade is linear: half the time, half the opacity.
    EXPECT_EQ(veradTabFade(0.5, kReduced), 0.5);

    const VeradItemFrame entering = veradIconSwapFrame(0, true, state);
    EXPECT_EQ(entering.turns, -0.125);
    EXPECT_EQ(entering.scale, 0.4);
    // The leaving glyph turns the opposite way to the entering one, an eighth of a turn each.
    EXPECT_EQ(veradIconSwapFrame(0, false, state).turns, 0.125);
    // Under reduced motion the scale stays at 1 even in the middle of the swap.
    EXPECT_EQ(veradIconSwapFrame(0.5, true, kReduced).scale, 1);
}

TEST(VeradTransitionFrames, FadeCoverPaintsContentOnlyWhenItCanShow)
{
    struct Case {
        double opacity;
        QRgb color;
        bool contentPainted;
        int coverAlpha; // of the cover over the content
    };
    // The cover has the colour's alpha times (1 - opacity): 255 * 0.75 = 191, and 0x80 * 1 = 128.
    // Content is skipped only when that cover is fully opaque; a translucent colour lets it show
    // even at opacity 0.
    const Case cases[] = {
        {0, 0xFFFFFFFF, false, 255}, {1, 0xFFFFFFFF, true, 0}, {0.25, 0xFFFFFFFF, true, 191},
        {0, 0x80FFFFFF, true, 128},  {1, 0x80FFFFFF, true, 0},
    };
    for (const Case& c : cases) {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bool painted = false;
        QPainter painter(&image);
        veradPaintFadeCover(painter, QRectF(0, 0, 10, 10), c.opacity, c.color, [&](QPainter& p) {
            painted = true;
            p.fillRect(QRectF(0, 0, 10, 10), Qt::black);
        });
        // Painting has to be finished before the image is read.
        painter.end();
        EXPECT_EQ(painted, c.contentPainted) << c.opacity;
        // Over black content the cover's alpha shows as its white level.
        const QColor pixel = image.pixelColor(5, 5);
        // White at alpha a over black gives a red level of a. Without content there is nothing
        // beneath, so the pixel is the cover colour itself.
        if (c.contentPainted)
            EXPECT_NEAR(pixel.red(), c.coverAlpha, 2) << c.opacity;
        else
            EXPECT_EQ(pixel.rgba(), c.color);
    }
}

// A child of two bands: blue above, red below.
class Bands final : public QWidget {
public:
    // The fixed size keeps the border between the bands at y 20, which the probes rely on.
    Bands() { setFixedSize(100, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 100, 20, Qt::blue);
        painter.fillRect(0, 20, 100, 20, Qt::red);
    }
};

using VeradTransitionWidgets = VeradWidgetTest;

TEST_F(VeradTransitionWidgets, AnEnteringRowIsInvisibleAThirdOfTheWayInAndWholeAtItsEnd)
{
    QWidget window;
    window.resize(100, 40);
    VeradEnterTransition::Options options;
    options.delay = milliseconds(70);
    options.duration = milliseconds(140);
    // The window owns the row and deletes it when the test ends. No layout is involved, so the
    // geometry is set by hand.
    auto* row = new VeradEnterTransition(new Bands, options, &window);
    row->setGeometry(0, 0, 100, 40);
    showExposed(window);
    EXPECT_TRUE(row->isRunning());
    EXPECT_DOUBLE_EQ(row->delayFraction(), 1.0 / 3);

    // At 70 ms the delay has just ended, at 140 ms the movement is halfway, and at 210 ms it is
    // over.
    advance(70);
    QImage frame = snapshot(*row);
    EXPECT_EQ(probe(frame, {50, 30}).alpha(), 0);
    advance(70);
    frame = snapshot(*row);
    EXPECT_GT(probe(frame, {50, 30}).alpha(), 0);
    advance(70);
    EXPECT_FALSE(row->isRunning());
    EXPECT_TRUE(row->child()->isVisible()); // the live row again
    frame = snapshot(*row);
    EXPECT_EQ(probe(frame, {50, 5}).rgba(), QColor(Qt::blue).rgba());
    EXPECT_EQ(probe(frame, {50, 35}).rgba(), QColor(Qt::red).rgba());
    // Once nothing runs, the frame driver must not keep a timer on the clock.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(VeradTransitionWidgets, RowsFromThirtyTwoOnAndReducedMotionSkipTheMovement)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Index 32 is the first one past the limit, so this row appears at once although animation is
    // asked for.
    auto* late = VeradEnterTransition::staggered(32, new Bands, true);
    layout->addWidget(late);
    auto* scope = new VeradAnimationPreferenceScope(&window);
    // Energy saving switches the rows in this window to reduced motion. It is set before the
    // window is shown, and so before the entrance starts.
    scope->setEnergySaving(true);
    auto* fading = VeradEnterTransition::staggered(2, new Bands, true);
    layout->addWidget(fading);
    showExposed(window);
    EXPECT_FALSE(late->isRunning());
    EXPECT_TRUE(fading->isRunning());
    EXPECT_EQ(fading->delayFraction(), 0); // no stagger under reduced motion
    // The reduced entrance lasts 120 ms in total, with no delay in front.
    advance(120);
    EXPECT_FALSE(fading->isRunning());
}

TEST_F(VeradTransitionWidgets, AGrowingRowIsClippedToItsLowerPartAndMakesRoom)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Without margins and spacing the row fills the window's width and starts at its top, so its
    // size depends on its own hint alone.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new VeradGrowIn(new Bands, true);
    layout->addWidget(row);
    // Takes up the free height, which would otherwise stretch the row beyond its hint.
    layout->addStretch();
    window.resize(100, 100);
    showExposed(window);

    advance(30);
    // The expected height comes from the frame function at 30 of 160 ms, which ties the widget to
    // the same curve.
    const double share = veradGrowInFrame(30.0 / 160).heightShare;
    EXPECT_EQ(row->sizeHint().height(), int(std::lround(40 * share)));
    // A changed size hint reaches the geometry only when the layout runs, normally through the
    // event loop; this applies it at once.
    window.layout()->activate();
    const QImage frame = snapshot(*row);
    EXPECT_EQ(row->height(), int(std::lround(40 * share)));
    // Only the red lower band shows, from the top of the box down.
    EXPECT_EQ(probe(frame, {50, 1}).rgba(), QColor(Qt::red).rgba());

    // 30 + 130 = 160 ms, the full duration; the row then has the child's whole height.
    advance(130);
    EXPECT_FALSE(row->isRunning());
    EXPECT_EQ(row->sizeHint().height(), 40);
    EXPECT_TRUE(row->child()->isVisible());
}

TEST_F(VeradTransitionWidgets, WrappersMadeWithoutAnimationShowAtOnceAndNeverReplay)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grow = new VeradGrowIn(new Bands, false);
    auto* fade = new VeradFadeIn(new Bands, false);
    layout->addWidget(grow);
    layout->addWidget(fade);
    showExposed(window);
    EXPECT_FALSE(grow->isRunning());
    EXPECT_FALSE(fade->isRunning());
    // Showing the window a second time must not start the entrance that was skipped the first
    // time.
    window.hide();
    showExposed(window);
    EXPECT_FALSE(grow->isRunning());
    EXPECT_EQ(grow->sizeHint().height(), 40);
}

TEST_F(VeradTransitionWidgets, ANewTabRisesOutOfTheCoverColourAndTheSameIndexDoesNothing)
{
    QWidget window;
    window.resize(100, 40);
    auto* tabs = new VeradTabTransition(new Bands, 0xFFFFFFFF, &window);
    tabs->setGeometry(0, 0, 100, 40);
    showExposed(window);
    // The transition starts out at index 0, so this is no change and nothing runs.
    tabs->setIndex(0);
    EXPECT_FALSE(tabs->isRunning());

    tabs->setIndex(1);
    EXPECT_TRUE(tabs->isRunning());
    QImage frame = snapshot(*tabs);
    EXPECT_EQ(probe(frame, {50, 35}).rgba(), 0xFFFFFFFFu); // all cover at the start
    advance(80);
    frame = snapshot(*tabs);
    const QColor mid = probe(frame, {50, 35});
    // White over red always has full red, so only green tells how thick the cover is: 255 at the
    // start, falling towards 0 as it thins.
    EXPECT_GT(mid.red(), 250);
    EXPECT_LT(mid.green(), 250); // the red band shows through the thinning cover
    advance(80);
    EXPECT_FALSE(tabs->isRunning());
    EXPECT_EQ(snapshot(*tabs).pixelColor(50, 35).rgba(), QColor(Qt::red).rgba());
}

TEST_F(VeradTransitionWidgets, TheIconSwapAnimatesOnlyANewGlyph)
{
    QWidget window;
    auto* icon = new VeradIconSwap(VeradGlyph::mic, 24, 0xFF4F46E5, &window);
    showExposed(window);
    // The same glyph again and a new colour both apply without a swap; only a different glyph
    // starts one.
    icon->setGlyph(VeradGlyph::mic);
    icon->setColor(0xFF22C55E);
    EXPECT_FALSE(icon->isSwapping());
    icon->setGlyph(VeradGlyph::send);
    EXPECT_TRUE(icon->isSwapping());
    advance(160);
    EXPECT_FALSE(icon->isSwapping());
    EXPECT_EQ(icon->glyph(), VeradGlyph::send);
}

TEST_F(VeradTransitionWidgets, TheSpinnerShowsOnlyAfterHalfASecond)
{
    QWidget window;
    auto* spinner = new DelayedSpinner(clock, &window);
    EXPECT_EQ(window.findChild<DelayedSpinner*>(QStringLiteral("loading-spinner-slot")), spinner);
    // The slot has its full size before the spinner shows, so its later appearance moves nothing
    // around it.
    EXPECT_EQ(spinner->size(), QSize(28, 28));
    showExposed(window);
    // One millisecond short of the 500 ms delay.
    advance(499);
    EXPECT_FALSE(spinner->isSpinnerVisible());
    // Deleting a child removes it from its parent, so the window won't delete it a second time.
    delete spinner; // the load ended: nothing ever showed, nothing stays scheduled
    EXPECT_EQ(clock.pendingTimers(), 0u);

    auto* slow = new DelayedSpinner(clock, &window);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    slow->show();
    advance(500);
    EXPECT_TRUE(slow->isSpinnerVisible());
    const QImage frame = snapshot(*slow);
    int inked = 0;
    // Counts painted pixels instead of comparing a picture, so the test does not depend on the
    // angle the spinner has reached.
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            inked += frame.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    EXPECT_GT(inked, 20);
    window.hide(); // the turn ends with the window hidden; the driver stops at its next frame
    advance(1);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

} // namespace
} // namespace kavo::test
