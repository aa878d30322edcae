// The hex board geometry.
#include "games/hex/hex_board_layout.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::hex {
namespace {

// With neighbours in a row one unit apart, the rows of pointed-top hexagons lie this far apart.
constexpr double kRowHeight = 0.8660254037844386; // √3/2

QPointF exchanged(QPointF p) { return {p.y(), p.x()}; }

// Halves away from zero.
double roundAway(double v) { return std::round(v); }

} // namespace

// n_ and fit_ must be set before scaleFor reads them. A size below 1 becomes 1, so the divisions
// by n_ hold.
HexLayout::HexLayout(int size, QSizeF area, std::optional<bool> upright, double fit)
    : n_(std::max(1, size)), fit_(fit > 0 ? fit : kDefaultFit), origin_(area.width() / 2, area.height() / 2)
{
    const double a = scaleFor(area, false);
    const double b = scaleFor(area, true);
    upright_ = upright ? *upright : b > 1.03 * a;
    scale_ = upright_ ? b : a;
}

QSizeF HexLayout::outlineSpan(bool upright) const
{
    const std::array<QPointF, 4> outline = rhombusUnits(kPlateOutset);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (QPointF p : outline) {
        if (upright) p = exchanged(p);
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return {maxX - minX, maxY - minY};
}

double HexLayout::scaleFor(QSizeF area, bool upright) const
{
    const QSizeF span = outlineSpan(upright);
    // An area with a negative side gives scale 0, which hit answers with no cell.
    return std::max(0.0, std::min(area.width() / (span.width() * fit_), area.height() / (span.height() * fit_)));
}

// Half of corner 2, so the middle of the rhombus lands on origin_.
QPointF HexLayout::centreUnits() const { return {0.75 * (n_ - 1), (n_ - 1) * std::numbers::sqrt3 / 4}; }

QPointF HexLayout::toScreen(QPointF unit) const
{
    QPointF d = unit - centreUnits();
    if (upright_) d = exchanged(d);
    return origin_ + d * scale_;
}

// Each row starts half a cell further right: on a board of 11, cell 25 is row 2, column 3, at (4,
// 1.73).
QPointF HexLayout::unitOf(int cell) const
{
    const int row = cell / n_;
    const int column = cell % n_;
    return {column + row / 2.0, row * kRowHeight};
}

QPainterPath HexLayout::hexagonAt(QPointF c, double k) const
{
    QPolygonF points;
    for (int i = 0; i < 6; ++i) {
        // Starting at -90° puts a vertex on top. The radius 1/√3 makes the full cell one unit wide
        // between its upright sides.
        const double theta = (-90.0 + 60.0 * i) * std::numbers::pi / 180;
        points << toScreen(c + QPointF(std::cos(theta), std::sin(theta)) * (k / std::numbers::sqrt3));
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

std::array<QPointF, 4> HexLayout::corners() const
{
    const double last = n_ - 1;
    return {QPointF(0, 0), QPointF(last, 0), QPointF(1.5 * last, last * kRowHeight), QPointF(0.5 * last, last * kRowHeight)};
}

QPointF HexLayout::edgeNormal(int edge)
{
    switch (((edge % 4) + 4) % 4) {
    case 0: return {0, -1};
    case 1: return {kRowHeight, -0.5};
    case 2: return {0, 1};
    default: return {-kRowHeight, 0.5};
    }
}

QPointF HexLayout::offsetCorner(QPointF c, QPointF a, QPointF b, double m)
{
    // The moved corner lies m from both edges, given unit normals. At corner 0 the dot is -0.5 and
    // the corner moves 2m; at corner 1 it is 0.5 and the move is about 1.15m.
    const double dot = a.x() * b.x() + a.y() * b.y();
    return c + (a + b) * (m / (1 + dot));
}

std::array<QPointF, 4> HexLayout::rhombusUnits(double m) const
{
    const std::array<QPointF, 4> c = corners();
    std::array<QPointF, 4> out;
    // Corner k lies between edges k - 1 and k; k + 3 is k - 1 after edgeNormal's wrap.
    for (int k = 0; k < 4; ++k) out[k] = offsetCorner(c[k], edgeNormal(k + 3), edgeNormal(k), m);
    return out;
}

std::array<QPointF, 4> HexLayout::rhombus(double m) const
{
    std::array<QPointF, 4> out = rhombusUnits(m);
    for (QPointF& p : out) p = toScreen(p);
    return out;
}

QPainterPath HexLayout::band(int edge) const
{
    const std::array<QPointF, 4> inner = rhombus(0.3);
    const std::array<QPointF, 4> outer = rhombus(1.02);
    const int k = ((edge % 4) + 4) % 4;
    const int next = (k + 1) % 4;
    QPainterPath path(inner[k]);
    path.lineTo(inner[next]);
    path.lineTo(outer[next]);
    path.lineTo(outer[k]);
    path.closeSubpath();
    return path;
}

std::optional<int> HexLayout::hit(QPointF point) const
{
    if (scale_ <= 0) return std::nullopt;
    // toScreen undone step by step in reverse order.
    QPointF p = (point - origin_) / scale_;
    if (upright_) p = exchanged(p);
    p += centreUnits();
    const double r = p.y() / kRowHeight;
    const double q = p.x() - r / 2;
    // The three coordinates of a hexagon sum to 0, but rounded one by one they may not. The one
    // that moved furthest is rebuilt from the others: q 0.3, r 0.45, s -0.75 round to 0, 0, -1,
    // and r, off by 0.45, becomes 1.
    const double s = -q - r;
    double qr = roundAway(q);
    double rr = roundAway(r);
    const double sr = roundAway(s);
    const double dq = std::abs(qr - q);
    const double ds = std::abs(sr - s);
    const double dr = std::abs(rr - r);
    if (dq > ds && dq > dr) qr = -sr - rr;
    else if (ds <= dr) rr = -qr - sr;
    const int row = int(rr);
    const int column = int(qr);
    // Both are checked before they are joined: column 11 of row 0 on a board of 11 would otherwise
    // pass for the first cell of row 1.
    if (row < 0 || row >= n_ || column < 0 || column >= n_) return std::nullopt;
    const int index = row * n_ + column;
    const QPointF d = p - unitOf(index);
    if (std::hypot(d.x(), d.y()) > kHitTolerance) return std::nullopt;
    return index;
}

} // namespace kavo::hex
