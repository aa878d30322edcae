// Rings and round-joined polylines blended into a painter's own image: pixels wholly inside the stroke are
// blended as solid runs, the rim's pixels at the area the stroke's local edge leaves them.
#include "games/match3/match3_direct_strokes.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kavo::match3 {

namespace {

// The coverage of a pixel whose centre lies at distance from a stroke's middle line of the half width,
// the line's normal there (a, b): both rims as half-planes.
double bandCoverage(double a, double b, double half, double distance)
{
    // Adding two half-planes that overlap in the band counts the pixel once too often, hence the
    // minus one: covers of 0.75 and 0.75 leave a band of 0.5. Deep inside a wide stroke both are 1
    // and so is the result. The max keeps the sum from going negative.
    return std::max(0.0, m3HalfPlaneCoverage(a, b, half - distance) + m3HalfPlaneCoverage(a, b, half + distance) - 1);
}

// The pixels of the row whose centres lie in [from, to], within the target.
std::pair<int, int> columns(const M3DirectTarget& target, double from, double to)
{
    // A pixel's centre is its index plus 0.5, so from 2.3 to 5.4 gives the pixels 2 to 4. Both
    // ends are inclusive, and when no centre lies between them first comes out above last and the
    // callers' loops do not run.
    return {std::max(target.bounds.left(), int(std::ceil(from - 0.5))), std::min(target.bounds.right(), int(std::floor(to - 0.5)))};
}

struct Span {
    double from = 1;
    double to = 0; // empty while from > to
    [[nodiscard]] bool empty() const { return from > to; }
    [[nodiscard]] bool contains(double x) const { return x >= from && x <= to; }
    // Grows the span to the hull of both intervals, so a gap between them would be filled; that
    // suits the parts of one convex shape. A reversed interval counts as empty and is ignored.
    void add(double a, double b)
    {
        if (a > b) return;
        if (empty()) {
            from = a;
            to = b;
        } else {
            from = std::min(from, a);
            to = std::max(to, b);
        }
    }
};

// Where the row y crosses the capsule of the radius around the segment p → q (a convex shape: one span).
Span capsuleSpan(QPointF p, QPointF q, double radius, double y)
{
    Span span;
    // The solid spans ask for the half width less half a diagonal, which is zero or negative for a
    // thin stroke: such a stroke has no solid pixels.
    if (radius <= 0) return span;
    // The round caps: the chord each end's disc cuts from the row.
    for (const QPointF& end : {p, q}) {
        const double dy = y - end.y();
        if (std::abs(dy) < radius) {
            const double half = std::sqrt(radius * radius - dy * dy);
            span.add(end.x() - half, end.x() + half);
        }
    }
    const QPointF d = q - p;
    const double length = std::hypot(d.x(), d.y());
    // A segment of no length is its end disc alone, and has no direction to divide by.
    if (length < 1e-9) return span;
    const double ux = d.x() / length;
    const double uy = d.y() / length;
    // Along: 0 ≤ (x − p.x)·ux + (y − p.y)·uy ≤ length; across: |(x − p.x)·uy − (y − p.y)·ux| ≤ radius.
    double from = -1e300;
    double to = 1e300;
    // Narrows from..to to the x for which low ≤ slope·x + offset ≤ high. As ux and uy form a unit
    // vector they cannot both be near zero, so at least one of the two calls below sets finite
    // limits.
    const auto within = [&](double slope, double offset, double low, double high) {
        // A condition that does not depend on x either leaves the interval as it is or rules out
        // the whole row.
        if (std::abs(slope) < 1e-12) {
            if (offset < low || offset > high) to = from - 1;
            return;
        }
        double a = (low - offset) / slope;
        double b = (high - offset) / slope;
        // Dividing by a negative slope reverses the limits: slope −0.5, offset 2 and 0..10 give 4
        // and −16, which become −16..4.
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    };
    within(ux, -p.x() * ux + (y - p.y()) * uy, 0, length);
    within(uy, -p.x() * uy - (y - p.y()) * ux, -radius, radius);
    // A row that misses the rectangle between the ends has from above to here, which add ignores;
    // the caps' chords remain.
    span.add(from, to);
    return span;
}

} // namespace

// Each row is split by distance from the centre into hole, solid band and rims, so that the square
// root and coverage per pixel are spent on the rims alone.
void m3StrokeRing(const M3DirectTarget& target, QPointF centre, double radius, double width, const QColor& colour)
{
    // The negated comparisons also turn away NaN. A radius of 0 is allowed and gives a dot of the
    // pen's width.
    if (target.image == nullptr || !(width > 0) || !(radius >= 0) || colour.alpha() == 0) return;
    const quint32 source = qPremultiply(colour.rgba());
    const double half = width / 2;
    const double outer = radius + half;
    const int top = std::max(target.bounds.top(), int(std::floor(centre.y() - outer - 1)));
    const int bottom = std::min(target.bounds.bottom(), int(std::ceil(centre.y() + outer + 1)));
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - centre.y();
        // A pixel whose centre is farther out than this cannot touch the stroke, whatever the
        // angle of the rim.
        const double reach = outer + kM3HalfDiagonal;
        if (std::abs(dy) >= reach) continue;
        const double span = std::sqrt(reach * reach - dy * dy);
        // Pixels wholly inside lie between the rims less half a diagonal; those of the hole wholly outside.
        const double solidOuter = outer - kM3HalfDiagonal;
        // With radius 10, width 4 and half a diagonal of about 0.71, pixels are solid from 8.71 to
        // 11.29 from the centre, and below 7.29 they are in the hole.
        const double solidInner = radius - half + kM3HalfDiagonal;
        // The −1 makes the solid test below fail for the row, since across is never negative.
        const double solidTo = std::abs(dy) < solidOuter ? std::sqrt(solidOuter * solidOuter - dy * dy) : -1;
        // A row beyond the inner solid circle does not cross it, so its solid part starts at the
        // middle.
        const double solidFrom = std::abs(dy) < solidInner ? std::sqrt(solidInner * solidInner - dy * dy) : 0;
        const double hollow = radius - half - kM3HalfDiagonal;
        const double hole = std::abs(dy) < hollow ? std::sqrt(hollow * hollow - dy * dy) : -1;
        auto* line = reinterpret_cast<quint32*>(target.image->scanLine(y));
        const auto [first, last] = columns(target, centre.x() - span, centre.x() + span);
        for (int x = first; x <= last; ++x) {
            const double dx = x + 0.5 - centre.x();
            const double across = std::abs(dx);
            if (across < hole) {
                // Jumps to the last pixel of the hole; the loop's own step then lands on the first
                // one past it.
                x = int(std::floor(centre.x() + hole - 0.5)); // over the hole
                continue;
            }
            if (across <= solidTo && across >= solidFrom) {
                veradBlendCovered(line[x], source, 255);
                continue;
            }
            const double distance = std::sqrt(dx * dx + dy * dy);
            // At the exact centre the radius has no direction, so a fixed normal stands in and
            // avoids a division by zero.
            const double a = distance > 1e-9 ? dx / distance : 1;
            const double b = distance > 1e-9 ? dy / distance : 0;
            const quint32 level = m3CoverageLevel(bandCoverage(a, b, half, std::abs(distance - radius)));
            if (level > 0) veradBlendCovered(line[x], source, level);
        }
    }
}

// Each row collects the spans its segments may touch and those they cover wholly, then walks them
// left to right. Solid stretches are filled as runs; other pixels take the coverage of their
// nearest segment. Nothing is drawn for fewer than 2 or more than 17 points, the limit of the
// fixed arrays.
void m3StrokePolyline(const M3DirectTarget& target, const QPointF* points, int count, double width, const QColor& colour)
{
    constexpr int kMaxSegments = 16;
    if (target.image == nullptr || count < 2 || count > kMaxSegments + 1 || !(width > 0) || colour.alpha() == 0) return;
    const quint32 source = qPremultiply(colour.rgba());
    const double half = width / 2;
    const double reach = half + kM3HalfDiagonal;
    const int segments = count - 1;
    double top = points[0].y();
    double bottom = top;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    const int rowFirst = std::max(target.bounds.top(), int(std::floor(top - reach)));
    const int rowLast = std::min(target.bounds.bottom(), int(std::ceil(bottom + reach)));
    std::array<int, kMaxSegments> active{};
    std::array<Span, kMaxSegments> outer{};
    std::array<Span, kMaxSegments> solid{};
    const auto byStart = [](const Span& a, const Span& b) { return a.from < b.from; };
    for (int y = rowFirst; y <= rowLast; ++y) {
        const double cy = y + 0.5;
        int near = 0;
        int solids = 0;
        for (int s = 0; s < segments; ++s) {
            if (cy < std::min(points[s].y(), points[s + 1].y()) - reach || cy > std::max(points[s].y(), points[s + 1].y()) + reach) continue;
            const Span o = capsuleSpan(points[s], points[s + 1], reach, cy);
            if (o.empty()) continue;
            // active and outer share an index, which the nearest-point search relies on; solid is
            // packed separately, as a segment may have no solid part on this row.
            active[std::size_t(near)] = s;
            outer[std::size_t(near++)] = o;
            const Span inside = capsuleSpan(points[s], points[s + 1], half - kM3HalfDiagonal, cy);
            if (!inside.empty()) solid[std::size_t(solids++)] = inside;
        }
        if (near == 0) continue;
        std::sort(solid.begin(), solid.begin() + solids, byStart);
        // The runs are sorted in a copy, because sorting outer itself would break its pairing with
        // active.
        std::array<Span, kMaxSegments> runs = outer;
        std::sort(runs.begin(), runs.begin() + near, byStart);
        auto* line = reinterpret_cast<quint32*>(target.image->scanLine(y));
        int solidAt = 0;
        int done = target.bounds.left() - 1; // the last pixel blended on this row
        for (int r = 0; r < near; ++r) {
            const auto [first, last] = columns(target, runs[std::size_t(r)].from, runs[std::size_t(r)].to);
            // Starting after done keeps a pixel shared by overlapping runs from being blended
            // twice, which would darken a translucent stroke at its joins.
            for (int x = std::max(first, done + 1); x <= last; ++x) {
                const double cx = x + 0.5;
                while (solidAt < solids && solid[std::size_t(solidAt)].to < cx) ++solidAt;
                if (solidAt < solids && solid[std::size_t(solidAt)].from <= cx) {
                    // A run wholly inside the stroke, to the end of this and any overlapping solid span.
                    double to = solid[std::size_t(solidAt)].to;
                    // Sorted starts let one pass join overlapping spans: 3..9 and 7..14 become
                    // 3..14, filled up to pixel 13.
                    for (int k = solidAt + 1; k < solids && solid[std::size_t(k)].from <= to; ++k) to = std::max(to, solid[std::size_t(k)].to);
                    const int end = std::min(target.bounds.right(), int(std::floor(to - 0.5)));
                    for (; x <= end; ++x) veradBlendCovered(line[x], source, 255);
                    // The joined run may go past this run's last pixel, so done has to carry its
                    // end to the runs that follow.
                    done = std::max(done, end);
                    // Undoes one step, since the enclosing loop advances x again on continue.
                    --x;
                    continue;
                }
                // The nearest point of the line: the stroke's edge there is the local rim.
                double best = 1e300;
                QPointF towards(1, 0);
                for (int k = 0; k < near; ++k) {
                    // A segment whose outer span leaves out this centre is farther away than reach
                    // and cannot shape the pixel.
                    if (!outer[std::size_t(k)].contains(cx)) continue;
                    const QPointF p = points[active[std::size_t(k)]];
                    const QPointF d = points[active[std::size_t(k)] + 1] - p;
                    const double squared = d.x() * d.x() + d.y() * d.y();
                    // The centre's projection on the segment, held to its ends; the clamp is what
                    // rounds caps and joins. A segment of no length uses its first point.
                    const double t = squared > 0 ? std::clamp(((cx - p.x()) * d.x() + (cy - p.y()) * d.y()) / squared, 0.0, 1.0) : 0;
                    const QPointF offset(cx - (p.x() + t * d.x()), cy - (p.y() + t * d.y()));
                    const double distance = std::sqrt(offset.x() * offset.x() + offset.y() * offset.y());
                    if (distance < best) {
                        best = distance;
                        towards = distance > 1e-9 ? offset / distance : QPointF(1, 0);
                    }
                }
                if (best > reach) continue;
                const quint32 level = m3CoverageLevel(bandCoverage(towards.x(), towards.y(), half, best));
                if (level > 0) veradBlendCovered(line[x], source, level);
            }
            done = std::max(done, last);
        }
    }
}

} // namespace kavo::match3
