// The motion vocabulary and its lookup under reduced motion.
#include "verad/verad_motion.h"

#include "verad/verad_animation_scope.h"
#include "verad/verad_scope.h"

#include <QEasingCurve>
#include <QPointF>
#include <QString>

#include <algorithm>

namespace kavo {

using std::chrono::milliseconds;

// Turns a kind of motion into a duration and a curve, and gives one short fade instead when motion
// is reduced. Curves travel as enum values; a single switch holds their control points and feeds
// both the Qt easing curve and the text form, so the two agree. A caller with a widget goes
// through the scope lookup, whose flag picks between the full and the reduced spec. Nothing here
// changes state between calls.
VeradCubic veradCubicOf(VeradCurve curve)
{
    switch (curve) {
    case VeradCurve::standard: return {0.2, 0.8, 0.2, 1.0};
    case VeradCurve::spring: return {0.2, 0.9, 0.3, 1.25};
    case VeradCurve::softSpring: return {0.2, 0.9, 0.25, 1.1};
    case VeradCurve::easeOut: return {0.0, 0.0, 0.58, 1.0};
    }
    // Reached only by a value outside the enum, such as a cast integer; these control points lie
    // on the diagonal and give linear timing.
    return {0.0, 0.0, 1.0, 1.0};
}

QEasingCurve veradEasingCurve(VeradCurve curve)
{
    const VeradCubic c = veradCubicOf(curve);
    QEasingCurve easing(QEasingCurve::BezierSpline);
    // A Qt Bézier spline starts at (0, 0) by itself, so this one segment ending at (1, 1) is the
    // whole curve.
    easing.addCubicBezierSegment(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2), QPointF(1.0, 1.0));
    return easing;
}

QString veradCurveText(VeradCurve curve)
{
    const VeradCubic c = veradCubicOf(curve);
    return QStringLiteral("Cubic(%1, %2, %3, %4)")
        .arg(c.x1, 0, 'f', 2)
        .arg(c.y1, 0, 'f', 2)
        .arg(c.x2, 0, 'f', 2)
        .arg(c.y2, 0, 'f', 2);
}

QString veradMotionKindText(VeradMotionKind kind)
{
    // Indexed by the enum's numeric value: the order and number of names must follow the
    // declaration of VeradMotionKind.
    static const char* const names[] = {"press", "state", "enter", "pop", "page", "nav"};
    return QStringLiteral("VeradMotionKind.") + QLatin1String(names[static_cast<int>(kind)]);
}

QEasingCurve VeradMotionSpec::easing() const { return veradEasingCurve(curve); }

QString VeradMotionSpec::toString() const
{
    return QStringLiteral("VeradMotionSpec(%1ms, %2, reduced: %3)")
        .arg(duration.count())
        .arg(veradCurveText(curve), reduced ? QStringLiteral("true") : QStringLiteral("false"));
}

VeradMotionSpec VeradMotion::reducedSpec() { return {milliseconds(120), VeradCurve::easeOut, true}; }

VeradMotionSpec VeradMotion::standard(VeradMotionKind kind)
{
    switch (kind) {
    case VeradMotionKind::press: return {milliseconds(90), VeradCurve::standard, false};
    case VeradMotionKind::state: return {milliseconds(160), VeradCurve::standard, false};
    case VeradMotionKind::enter: return {milliseconds(260), VeradCurve::spring, false};
    case VeradMotionKind::pop: return {milliseconds(240), VeradCurve::spring, false};
    case VeradMotionKind::page: return {milliseconds(280), VeradCurve::standard, false};
    case VeradMotionKind::nav: return {milliseconds(280), VeradCurve::softSpring, false};
    }
    return reducedSpec();
}

VeradMotionSpec VeradMotion::of(VeradMotionKind kind, bool reduced) { return reduced ? reducedSpec() : standard(kind); }

VeradMotionSpec VeradMotion::of(const QObject* context, VeradMotionKind kind)
{
    return of(kind, reduceMotion(context));
}

bool VeradMotion::reduceMotion(const QObject* context)
{
    const auto* scope = veradNearestScope<VeradAnimationPreferenceScope>(context);
    return scope != nullptr && scope->disableAnimations();
}

milliseconds VeradMotion::staggerDelay(int index, bool reduced)
{
    if (reduced)
        return milliseconds(0);
    // Index 3 waits 90 ms; from index 8 on the delay stays at 240 ms, so late items of a long list
    // don't wait ever longer. A negative index counts as 0.
    return milliseconds(30 * std::clamp(index, 0, 8));
}

} // namespace kavo
