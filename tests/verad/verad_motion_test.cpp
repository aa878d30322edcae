// Motion: the six kinds, the reduced fade, stagger, and the animation preference scope.
#include "verad/verad_animation_scope.h"
#include "verad/verad_motion.h"

#include <gtest/gtest.h>

#include <QEasingCurve>
#include <QSignalSpy>
#include <QWidget>

namespace kavo {
namespace {

using std::chrono::milliseconds;

// Checks the motion values and the rule that decides between full and reduced motion. The table
// tests compare specs, text forms, easing curves and stagger delays for given inputs, with
// KindCase as one row of expected duration and curve. The last test builds a small widget tree
// with two nested preference scopes and follows how a change in either reaches the widgets below
// and the change signal.
struct KindCase {
    VeradMotionKind kind;
    int millis;
    VeradCurve curve;
};

TEST(VeradMotion, EachKindHasItsDurationAndCurveAndOneReducedForm)
{
    const KindCase cases[] = {
        {VeradMotionKind::press, 90, VeradCurve::standard},  {VeradMotionKind::state, 160, VeradCurve::standard},
        {VeradMotionKind::enter, 260, VeradCurve::spring},   {VeradMotionKind::pop, 240, VeradCurve::spring},
        {VeradMotionKind::page, 280, VeradCurve::standard},  {VeradMotionKind::nav, 280, VeradCurve::softSpring},
    };
    // A single reduced spec stands in for all six kinds, so the kind makes no difference once
    // motion is reduced.
    const VeradMotionSpec reduced{milliseconds(120), VeradCurve::easeOut, true};
    for (const KindCase& c : cases) {
        const VeradMotionSpec full = VeradMotion::of(c.kind, false);
        EXPECT_EQ(full, (VeradMotionSpec{milliseconds(c.millis), c.curve, false})) << veradMotionKindText(c.kind).toStdString();
        EXPECT_EQ(VeradMotion::of(c.kind, true), reduced);
    }
    EXPECT_EQ(VeradMotion::reducedSpec(), reduced);
    // page and nav both last 280 ms, so only the curve can make them differ.
    EXPECT_NE(VeradMotion::standard(VeradMotionKind::page), VeradMotion::standard(VeradMotionKind::nav));
}

TEST(VeradMotion, TextForms)
{
    // The curve is written as its four control values with two decimals, the duration in whole
    // milliseconds.
    EXPECT_EQ(VeradMotion::standard(VeradMotionKind::state).toString(),
              QStringLiteral("VeradMotionSpec(160ms, Cubic(0.20, 0.80, 0.20, 1.00), reduced: false)"));
    EXPECT_EQ(VeradMotion::reducedSpec().toString(),
              QStringLiteral("VeradMotionSpec(120ms, Cubic(0.00, 0.00, 0.58, 1.00), reduced: true)"));
    EXPECT_EQ(veradMotionKindText(VeradMotionKind::nav), QStringLiteral("VeradMotionKind.nav"));
}

TEST(VeradMotion, CurvesRunFromZeroToOneAndSpringsOvershoot)
{
    for (const VeradCurve curve : {VeradCurve::standard, VeradCurve::spring, VeradCurve::softSpring, VeradCurve::easeOut}) {
        const QEasingCurve easing = veradEasingCurve(curve);
        EXPECT_NEAR(easing.valueForProgress(0.0), 0.0, 1e-6);
        EXPECT_NEAR(easing.valueForProgress(1.0), 1.0, 1e-6);
        // The highest of 101 samples. Only the springs may pass 1; the other two get a slack of
        // 1e-6 for rounding.
        double peak = 0;
        for (int i = 0; i <= 100; ++i)
            peak = std::max(peak, easing.valueForProgress(i / 100.0));
        if (curve == VeradCurve::spring)
            EXPECT_GT(peak, 1.03);
        else if (curve == VeradCurve::softSpring)
            EXPECT_GT(peak, 1.005);
        else
            EXPECT_LE(peak, 1.0 + 1e-6);
    }
    // The standard curve starts fast: well past half way at a quarter of the time.
    EXPECT_GT(veradEasingCurve(VeradCurve::standard).valueForProgress(0.25), 0.6);
}

TEST(VeradMotion, StaggerDelay)
{
    // Each step adds 30 ms, up to eight steps: 3 gives 90, and both 8 and 12 give 240. A negative
    // index counts as 0, and reduced motion drops the delay.
    EXPECT_EQ(VeradMotion::staggerDelay(-3, false), milliseconds(0));
    EXPECT_EQ(VeradMotion::staggerDelay(0, false), milliseconds(0));
    EXPECT_EQ(VeradMotion::staggerDelay(3, false), milliseconds(90));
    EXPECT_EQ(VeradMotion::staggerDelay(8, false), milliseconds(240));
    EXPECT_EQ(VeradMotion::staggerDelay(12, false), milliseconds(240));
    EXPECT_EQ(VeradMotion::staggerDelay(5, true), milliseconds(0));
}

TEST(VeradMotion, ScopesReduceMotionForEverythingBelowThem)
{
    QWidget root;
    auto* page = new QWidget(&root);
    auto* control = new QWidget(page);
    QWidget outside;

    EXPECT_FALSE(VeradMotion::reduceMotion(control)); // no scope at all
    // The outer scope sits on the root and the inner one on the page, so control lies below both
    // and root only below the outer. Neither reduces motion until a flag is set.
    auto* system = new VeradAnimationPreferenceScope(&root);
    auto* app = new VeradAnimationPreferenceScope(page);
    EXPECT_EQ(VeradMotion::of(control, VeradMotionKind::enter), VeradMotion::standard(VeradMotionKind::enter));

    // Attached before the first change so that switching energy saving on and off counts as two
    // signals.
    QSignalSpy appChanged(app, &VeradAnimationPreferenceScope::changed);
    app->setEnergySaving(true);
    EXPECT_TRUE(VeradMotion::reduceMotion(control));
    EXPECT_FALSE(VeradMotion::reduceMotion(&root)); // above the energy-saving scope
    EXPECT_EQ(VeradMotion::of(control, VeradMotionKind::enter), VeradMotion::reducedSpec());
    app->setEnergySaving(false);
    EXPECT_FALSE(VeradMotion::reduceMotion(control));
    EXPECT_EQ(appChanged.count(), 2);

    // The system flag of the outer scope reaches through the inner one, and tells it so.
    system->setSystemDisableAnimations(true);
    EXPECT_TRUE(VeradMotion::reduceMotion(control));
    EXPECT_EQ(appChanged.count(), 3);
    // outside has no parent, so neither scope is above it and it keeps full motion.
    EXPECT_FALSE(VeradMotion::reduceMotion(&outside));
}

} // namespace
} // namespace kavo
