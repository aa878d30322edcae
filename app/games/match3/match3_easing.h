// The timing curves of the match-3 board's motions: cubic Béziers through (0, 0) and (1, 1) with the two
// control points given, solved for x without allocating, and the elastic spring of a refused swap.
#pragma once

namespace kavo::match3 {

[[nodiscard]] double m3Bezier(double x1, double y1, double x2, double y2, double t);

[[nodiscard]] inline double m3EaseIn(double t) { return m3Bezier(0.42, 0, 1, 1, t); }
[[nodiscard]] inline double m3EaseOut(double t) { return m3Bezier(0, 0, 0.58, 1, t); }
[[nodiscard]] inline double m3EaseInOut(double t) { return m3Bezier(0.42, 0, 0.58, 1, t); }
[[nodiscard]] inline double m3EaseInCubic(double t) { return m3Bezier(0.55, 0.055, 0.675, 0.19, t); }
[[nodiscard]] inline double m3EaseOutCubic(double t) { return m3Bezier(0.215, 0.61, 0.355, 1, t); }
[[nodiscard]] inline double m3EaseInOutCubic(double t) { return m3Bezier(0.645, 0.045, 0.355, 1, t); }
[[nodiscard]] inline double m3EaseOutBack(double t) { return m3Bezier(0.175, 0.885, 0.32, 1.275, t); }
// 2^(−10 t) × sin((t − 0.1) × 2π / 0.4) + 1, exactly 0 at 0 and 1 at 1.
[[nodiscard]] double m3ElasticOut(double t);

} // namespace kavo::match3
