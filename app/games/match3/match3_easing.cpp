// The board's timing curves.
#include "games/match3/match3_easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::match3 {

namespace {

double bezierCoord(double a, double b, double s)
{
    // B(s) for the control values a and b, end points 0 and 1.
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

} // namespace

double m3Bezier(double x1, double y1, double x2, double y2, double t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Bisection on x: monotonic for control x values within 0..1, and cheap enough per frame.
    double lo = 0;
    double hi = 1;
    double s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        const double x = bezierCoord(x1, x2, s);
        if (std::abs(x - t) < 1e-7) break;
        if (x < t) lo = s;
        else hi = s;
    }
    return bezierCoord(y1, y2, s);
}

double m3ElasticOut(double t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.0, -10 * t) * std::sin((t - 0.1) * 2 * std::numbers::pi / 0.4) + 1;
}

} // namespace kavo::match3
