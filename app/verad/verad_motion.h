// The motion vocabulary: six kinds of motion with their durations and curves, and the one short fade
// that replaces them all while motion is reduced.
#pragma once

#include <chrono>

class QEasingCurve;
class QObject;
class QString;

namespace kavo {

enum class VeradMotionKind { press, state, enter, pop, page, nav };

enum class VeradCurve {
    standard,   // cubic 0.2, 0.8, 0.2, 1.0: fast start, long settle, no overshoot
    spring,     // cubic 0.2, 0.9, 0.3, 1.25: overshoots and settles back
    softSpring, // cubic 0.2, 0.9, 0.25, 1.1: small overshoot
    easeOut,    // cubic 0.0, 0.0, 0.58, 1.0
};

// The two inner control points of a cubic timing curve from (0, 0) to (1, 1).
struct VeradCubic {
    double x1, y1, x2, y2;
};

[[nodiscard]] VeradCubic veradCubicOf(VeradCurve curve);
// The curve as a Qt easing curve (a Bézier spline; values may leave 0..1 where the curve overshoots).
[[nodiscard]] QEasingCurve veradEasingCurve(VeradCurve curve);
// "Cubic(0.20, 0.80, 0.20, 1.00)".
[[nodiscard]] QString veradCurveText(VeradCurve curve);
// "VeradMotionKind.press".
[[nodiscard]] QString veradMotionKindText(VeradMotionKind kind);

struct VeradMotionSpec {
    std::chrono::milliseconds duration{0};
    VeradCurve curve = VeradCurve::standard;
    // Controls that see it leave out translation, scaling, rotation and blur, keeping only fades.
    bool reduced = false;

    [[nodiscard]] QEasingCurve easing() const;
    // "VeradMotionSpec(160ms, Cubic(0.20, 0.80, 0.20, 1.00), reduced: false)".
    [[nodiscard]] QString toString() const;
    friend bool operator==(const VeradMotionSpec&, const VeradMotionSpec&) = default;
};

struct VeradMotion final {
    VeradMotion() = delete;

    // 120 ms ease-out, reduced: every kind while motion is reduced.
    [[nodiscard]] static VeradMotionSpec reducedSpec();
    // The full motion of the kind.
    [[nodiscard]] static VeradMotionSpec standard(VeradMotionKind kind);
    [[nodiscard]] static VeradMotionSpec of(VeradMotionKind kind, bool reduced);
    // The motion for a widget: reduced when the nearest animation preference scope disables animations.
    [[nodiscard]] static VeradMotionSpec of(const QObject* context, VeradMotionKind kind);
    // The nearest scope's flag; false when no scope encloses the context.
    [[nodiscard]] static bool reduceMotion(const QObject* context);
    // Zero when reduced, else 30 ms times the index clamped to 0..8.
    [[nodiscard]] static std::chrono::milliseconds staggerDelay(int index, bool reduced);
};

} // namespace kavo
