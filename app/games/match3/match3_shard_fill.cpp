// Exact-area fills of small convex polygons blended into a painter's own image.
#include "games/match3/match3_shard_fill.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace kavo::match3 {

namespace {

constexpr int kMaxCorners = 8;

// A half-plane a·x + b·y + c ≥ 0 with (a, b) of unit length: c is the signed distance of the origin.
struct Edge {
    double a, b, c;
};

// The area of the unit square at (x, y) inside every edge. Most edge pixels are crossed by one edge: its
// closed form; near a corner the square is cut by each crossing half-plane in turn.
double coveredArea(const Edge* edges, int count, double x, double y)
{
    std::array<double, kMaxCorners> centres{};
    int crossing = -1;
    int crossings = 0;
    for (int e = 0; e < count; ++e) {
        const Edge& edge = edges[e];
        const double centre = edge.a * (x + 0.5) + edge.b * (y + 0.5) + edge.c;
        const double half = (std::abs(edge.a) + std::abs(edge.b)) / 2;
        if (centre <= -half) return 0;
        centres[std::size_t(e)] = centre;
        if (centre < half) {
            crossing = e;
            ++crossings;
        }
    }
    if (crossings == 0) return 1;
    if (crossings == 1) return m3HalfPlaneCoverage(edges[crossing].a, edges[crossing].b, centres[std::size_t(crossing)]);
    std::array<QPointF, 4 + kMaxCorners> first{QPointF(x, y), QPointF(x + 1, y), QPointF(x + 1, y + 1), QPointF(x, y + 1)};
    std::array<QPointF, 4 + kMaxCorners> second{};
    QPointF* ring = first.data();
    QPointF* next = second.data();
    int size = 4;
    for (int e = 0; e < count && size > 0; ++e) {
        const Edge& edge = edges[e];
        const double half = (std::abs(edge.a) + std::abs(edge.b)) / 2;
        if (centres[std::size_t(e)] >= half) continue;
        int kept = 0;
        for (int i = 0; i < size; ++i) {
            const QPointF& p = ring[i];
            const QPointF& q = ring[(i + 1) % size];
            const double dp = edge.a * p.x() + edge.b * p.y() + edge.c;
            const double dq = edge.a * q.x() + edge.b * q.y() + edge.c;
            if (dp >= 0) next[kept++] = p;
            if ((dp >= 0) != (dq >= 0)) next[kept++] = p + (q - p) * (dp / (dp - dq));
        }
        std::swap(ring, next);
        size = kept;
    }
    double twice = 0;
    for (int i = 0; i < size; ++i) {
        const QPointF& p = ring[i];
        const QPointF& q = ring[(i + 1) % size];
        twice += p.x() * q.y() - q.x() * p.y();
    }
    return std::abs(twice) / 2;
}

} // namespace

// The pixel's extent along the normal is a trapezoid of slopes u and v, so its corner triangles and middle
// band have closed forms.
double m3HalfPlaneCoverage(double a, double b, double d)
{
    const double u = std::min(std::abs(a), std::abs(b));
    const double v = std::max(std::abs(a), std::abs(b));
    const double half = (u + v) / 2;
    const double band = (v - u) / 2;
    if (d >= half) return 1;
    if (d <= -half) return 0;
    if (d < -band) return (half + d) * (half + d) / (2 * u * v);
    if (d > band) return 1 - (half - d) * (half - d) / (2 * u * v);
    return 0.5 + d / v;
}

void m3FillConvex(const M3DirectTarget& target, const QPointF* points, int count, const QColor& colour)
{
    if (target.image == nullptr || count < 3 || count > kMaxCorners || colour.alpha() == 0) return;
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const QPointF& p = points[i];
        const QPointF& q = points[(i + 1) % count];
        twice += p.x() * q.y() - q.x() * p.y();
    }
    if (!(std::abs(twice) > 1e-9)) return;
    const double turn = twice > 0 ? 1 : -1;
    std::array<Edge, kMaxCorners> edges{};
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (int i = 0; i < count; ++i) {
        const QPointF& p = points[i];
        const QPointF& q = points[(i + 1) % count];
        const QPointF d = q - p;
        const double length = std::hypot(d.x(), d.y());
        if (!(length > 0)) return;
        // The inside lies to the left of each edge for a positive turn (y pointing down), to the right else.
        const double a = -d.y() / length * turn;
        const double b = d.x() / length * turn;
        edges[std::size_t(i)] = {a, b, -(a * p.x() + b * p.y())};
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QRect box = QRect(QPoint(int(std::floor(left)), int(std::floor(top))), QPoint(int(std::ceil(right)) - 1, int(std::ceil(bottom)) - 1)) &
                      target.bounds;
    if (box.isEmpty()) return;
    const quint32 source = qPremultiply(colour.rgba());
    // Per row, the pixels whose centres lie within half a diagonal outside every edge (some cover) and
    // those half a diagonal inside every edge (covered whole), from each edge's bound on x.
    const auto spanOf = [&](double cy, double margin, double& from, double& to) {
        from = box.left() + 0.5;
        to = box.right() + 0.5;
        for (int e = 0; e < count; ++e) {
            const Edge& edge = edges[std::size_t(e)];
            const double rest = edge.b * cy + edge.c + margin; // a·x + rest ≥ 0
            if (std::abs(edge.a) < 1e-12) {
                if (rest < 0) to = from - 1;
                continue;
            }
            const double bound = -rest / edge.a;
            if (edge.a > 0) from = std::max(from, bound);
            else to = std::min(to, bound);
        }
    };
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const double cy = y + 0.5;
        double outerFrom = 0, outerTo = 0, innerFrom = 0, innerTo = 0;
        spanOf(cy, kM3HalfDiagonal, outerFrom, outerTo);
        if (outerTo < outerFrom) continue;
        spanOf(cy, -kM3HalfDiagonal, innerFrom, innerTo);
        const int first = std::max(box.left(), int(std::floor(outerFrom - 0.5)));
        const int last = std::min(box.right(), int(std::ceil(outerTo - 0.5)));
        const int wholeFirst = int(std::ceil(innerFrom - 0.5));
        const int wholeLast = int(std::floor(innerTo - 0.5));
        auto* line = reinterpret_cast<quint32*>(target.image->scanLine(y));
        for (int x = first; x <= last; ++x) {
            quint32 coverage = 255;
            if (x < wholeFirst || x > wholeLast) {
                const double area = coveredArea(edges.data(), count, x, y);
                coverage = m3CoverageLevel(area);
                if (coverage == 0) continue;
            }
            veradBlendCovered(line[x], source, coverage);
        }
    }
}

} // namespace kavo::match3
