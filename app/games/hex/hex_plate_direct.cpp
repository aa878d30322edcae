// The plate's large shapes from each pixel's signed distance to their convex outlines, one row at a time.
#include "games/hex/hex_plate_direct.h"

#include "games/hex/hex_board_layout.h"
#include "games/hex/hex_board_painter.h"
#include "verad/verad_direct_blend.h"
#include "verad/verad_ramp.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kavo::hex {
namespace {

// One side of a convex outline: n · p - c, the signed distance to its line, positive outside.
struct Side {
    float nx = 0;
    float ny = 0;
    float c = 0;
};

// The sides of a convex polygon (closed or not), their normals pointing away from its middle.
std::vector<Side> sidesOf(const QPolygonF& polygon)
{
    std::vector<QPointF> points(polygon.begin(), polygon.end());
    if (points.size() > 1 && points.front() == points.back()) points.pop_back();
    std::vector<Side> sides;
    if (points.size() < 3) return sides;
    QPointF middle;
    for (const QPointF& p : points) middle += p;
    middle /= double(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF d = points[(i + 1) % points.size()] - a;
        const double length = std::hypot(d.x(), d.y());
        if (length < 1e-6) continue;
        double nx = d.y() / length;
        double ny = -d.x() / length;
        if (nx * (middle.x() - a.x()) + ny * (middle.y() - a.y()) > 0) {
            nx = -nx;
            ny = -ny;
        }
        sides.push_back({float(nx), float(ny), float(nx * a.x() + ny * a.y())});
    }
    return sides;
}

// A convex outline's signed distance along one row: the largest of its sides' distances, each a line in x.
// Exact inside; outside, where the nearest point is a corner of the outline, short by at most the corner's
// turn (a flattened curve's corners turn by a few degrees; the shadow is soft there).
class RowDistance {
public:
    explicit RowDistance(std::vector<Side> sides) : sides_(std::move(sides))
    {
        std::sort(sides_.begin(), sides_.end(), [](const Side& a, const Side& b) { return a.nx < b.nx; });
    }

    [[nodiscard]] bool empty() const { return sides_.empty(); }

    // The upper envelope of the lines at the row's height (device pixels).
    void row(float y)
    {
        hull_.clear();
        breaks_.clear();
        for (const Side& side : sides_) {
            const Line line{side.nx, side.ny * y - side.c};
            if (!hull_.empty() && hull_.back().a == line.a) {
                if (line.b <= hull_.back().b) continue;
                hull_.pop_back();
                if (!breaks_.empty()) breaks_.pop_back();
            }
            while (hull_.size() >= 2 && meet(hull_[hull_.size() - 2], line) <= breaks_.back()) {
                hull_.pop_back();
                breaks_.pop_back();
            }
            if (!hull_.empty()) breaks_.push_back(meet(hull_.back(), line));
            hull_.push_back(line);
        }
        at_ = 0;
    }

    // The distance at x on the row; cheapest for x in order.
    [[nodiscard]] float at(float x)
    {
        while (at_ < breaks_.size() && x >= breaks_[at_]) ++at_;
        while (at_ > 0 && x < breaks_[at_ - 1]) --at_;
        return hull_[at_].a * x + hull_[at_].b;
    }

    // The row's pixels [first, end) within the width whose centres lie nearer than the level (signed).
    [[nodiscard]] std::pair<int, int> below(double level, int width) const
    {
        double lo = -std::numeric_limits<double>::infinity();
        double hi = std::numeric_limits<double>::infinity();
        for (const Line& line : hull_) {
            const double free = level - double(line.b);
            if (line.a < 0) lo = std::max(lo, free / double(line.a));
            else if (line.a > 0) hi = std::min(hi, free / double(line.a));
            else if (free <= 0) return {0, 0};
        }
        const int first = int(std::clamp(std::floor(lo + 0.5), 0.0, double(width)));
        const int end = int(std::clamp(std::ceil(hi - 0.5), 0.0, double(width)));
        return first < end ? std::pair(first, end) : std::pair(0, 0);
    }

private:
    struct Line {
        float a;
        float b;
    };
    static float meet(const Line& l, const Line& r) { return (l.b - r.b) / (r.a - l.a); }

    std::vector<Side> sides_;
    std::vector<Line> hull_;
    std::vector<float> breaks_;
    std::size_t at_ = 0;
};

// A two-stop linear gradient along the axis from a to b: each pixel's place on the axis, its colour from the ramp.
class GradientTable {
public:
    GradientTable(QPointF a, QPointF b, QRgb from, QRgb to) : ramp_(QGradientStops{{0, QColor::fromRgba(from)}, {1, QColor::fromRgba(to)}})
    {
        const QPointF d = b - a;
        const double squared = d.x() * d.x() + d.y() * d.y();
        gx_ = squared > 0 ? d.x() / squared : 0;
        gy_ = squared > 0 ? d.y() / squared : 0;
        origin_ = gx_ * a.x() + gy_ * a.y();
    }

    [[nodiscard]] double t(double x, double y) const { return gx_ * x + gy_ * y - origin_; }
    // The step of t from one pixel to the next along a row.
    [[nodiscard]] double dx() const { return gx_; }
    [[nodiscard]] std::uint32_t at(double t) const { return ramp_.at(t); }

    // Writes the colours of the row's pixels [from, to) (t at x = 0 given).
    void run(std::uint32_t* pixels, int from, int to, double rowT) const
    {
        constexpr int kLast = VeradRamp::kSteps - 1;
        // The ramp's step moves evenly along the row.
        float index = float((rowT + gx_ * (from + 0.5)) * kLast + 0.5);
        const float step = float(gx_ * kLast);
        for (int x = from; x < to; ++x, index += step) pixels[x] = ramp_[index < 0 ? 0 : (index > kLast ? kLast : int(index))];
    }

private:
    double gx_ = 0;
    double gy_ = 0;
    double origin_ = 0;
    VeradRamp ramp_;
};

// A premultiplied pixel in floats, channels 0..255.
struct Pixel {
    float a, r, g, b;

    static Pixel of(std::uint32_t v)
    {
        return {float(v >> 24), float((v >> 16) & 0xFFu), float((v >> 8) & 0xFFu), float(v & 0xFFu)};
    }
    // The premultiplied source laid over at the cover.
    void over(std::uint32_t source, float cover)
    {
        const Pixel s = of(source);
        const float rest = 1.0f - s.a / 255.0f * cover;
        a = s.a * cover + a * rest;
        r = s.r * cover + r * rest;
        g = s.g * cover + g * rest;
        b = s.b * cover + b * rest;
    }
    // Black at that alpha (0..1) laid over.
    void darken(float alpha)
    {
        const float rest = 1.0f - alpha;
        a = 255.0f * alpha + a * rest;
        r *= rest;
        g *= rest;
        b *= rest;
    }
    [[nodiscard]] std::uint32_t packed() const
    {
        const auto channel = [](float v) { return std::uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
        return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
};

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The exact distance from a point outside a polygon to its sides: its corners are sharp, where the sides'
// largest line distance would grow a mitre of cover.
float outsideDistance(const QPolygonF& polygon, float x, float y)
{
    float best = std::numeric_limits<float>::max();
    const qsizetype count = polygon.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % count];
        const float dx = float(b.x() - a.x());
        const float dy = float(b.y() - a.y());
        const float px = x - float(a.x());
        const float py = y - float(a.y());
        const float squared = dx * dx + dy * dy;
        const float t = squared > 0 ? clamp01((px * dx + py * dy) / squared) : 0.0f;
        best = std::min(best, std::hypot(px - t * dx, py - t * dy));
    }
    return best;
}

std::vector<QPointF> plateCorners(const std::array<QPointF, 4>& corners) { return {corners.begin(), corners.end()}; }

// The shadow, the plate and its rim over the rows of the image they reach.
void paintShadowedPlate(QImage& image, const QTransform& device, const HexLayout& layout, const HexPalette& palette)
{
    const double s = layout.scale();
    const double scale = device.m11();
    const QPainterPath plate = hexRounded(plateCorners(layout.rhombus(HexLayout::kPlateOutset)), 0.9 * s);
    const QRectF bounds = plate.boundingRect();
    const QPolygonF plateOutline = device.map(plate).toFillPolygon();
    const QPolygonF shadowOutline = device.map(plate.translated(0, 0.12 * s)).toFillPolygon();
    RowDistance plateRow(sidesOf(plateOutline));
    RowDistance shadowRow(sidesOf(shadowOutline));
    if (plateRow.empty() || shadowRow.empty()) return;

    // The shadow as the soft fill paints it: its widening rims, then its core.
    constexpr float kShadowAlpha = float(int(0.28 * 255 * 0.5)) / 255.0f;
    const std::vector<VeradRim> rims = hexSoftFillRims(0.35 * s, scale);
    const float shadowReach = float(rims.front().halfWidth) + 0.5f;
    // The rim's stroke, either side of the outline.
    const float rimHalf = float(std::max(0.05 * s, 1.0) * scale / 2);
    const float rimReach = rimHalf + 0.5f;
    const float plateReach = std::max(0.5f, rimReach);

    const GradientTable fill(device.map(bounds.topLeft()), device.map(bounds.bottomRight()), palette.plate[0], palette.plate[1]);
    const GradientTable rim(device.map(bounds.topLeft()), device.map(bounds.bottomRight()), qRgba(255, 255, 255, int(0.35 * 255)),
                            palette.rim);

    const QRectF reach = (plateOutline.boundingRect() | shadowOutline.boundingRect())
                             .adjusted(-shadowReach - 1, -shadowReach - 1, shadowReach + 1, shadowReach + 1);
    const int top = std::max(0, int(std::floor(reach.top())));
    const int bottom = std::min(image.height(), int(std::ceil(reach.bottom())));
    const int width = image.width();
    // The shadow's darkening by its signed distance, its rims and its core together, every 1/32 device pixel.
    constexpr float kSteps = 32.0f;
    std::vector<float> darkening(std::size_t(std::ceil(2 * shadowReach * kSteps)) + 2);
    for (std::size_t i = 0; i < darkening.size(); ++i) {
        const float toShadow = float(i) / kSteps - shadowReach;
        const float core = 1.0f - kShadowAlpha * clamp01(0.5f - toShadow);
        darkening[i] = 1.0f - core * veradRimsThrough(rims, kShadowAlpha, std::abs(toShadow));
    }
    const float deepShadow = kShadowAlpha; // nearer the middle than every rim: the core alone
    // The same over nothing: the plate's own image starts transparent around the plate.
    std::vector<std::uint32_t> shadowAlone(darkening.size());
    for (std::size_t i = 0; i < darkening.size(); ++i) shadowAlone[i] = std::uint32_t(255.0f * darkening[i] + 0.5f) << 24;
    for (int y = top; y < bottom; ++y) {
        const float yc = float(y) + 0.5f;
        plateRow.row(yc);
        shadowRow.row(yc);
        const auto [shadowFirst, shadowEnd] = shadowRow.below(shadowReach, width);
        const auto [plateFirst, plateEnd] = plateRow.below(plateReach, width);
        // Wholly under the plate and clear of its rim: the plate's colour, opaque.
        const auto [deepFirst, deepEnd] = plateRow.below(-plateReach, width);
        const int first = plateFirst < plateEnd && shadowFirst < shadowEnd ? std::min(plateFirst, shadowFirst)
                                                                            : (plateFirst < plateEnd ? plateFirst : shadowFirst);
        const int end = std::max(plateEnd, shadowEnd);
        auto* pixels = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const double rowT = fill.t(0, yc);
        for (int x = first; x < end; ++x) {
            if (x >= deepFirst && x < deepEnd) {
                fill.run(pixels, x, deepEnd, rowT);
                x = deepEnd - 1;
                continue;
            }
            const float xc = float(x) + 0.5f;
            const float toShadow = shadowRow.at(xc);
            const float toPlate = plateRow.at(xc);
            if (toPlate >= plateReach) {
                if (toShadow >= shadowReach) continue;
                if (pixels[x] == 0 && toShadow >= -shadowReach) {
                    pixels[x] = shadowAlone[std::size_t((toShadow + shadowReach) * kSteps + 0.5f)];
                    continue;
                }
            }
            Pixel out = Pixel::of(pixels[x]);
            if (toShadow < -shadowReach) out.darken(deepShadow);
            else if (toShadow < shadowReach) out.darken(darkening[std::size_t((toShadow + shadowReach) * kSteps + 0.5f)]);
            if (toPlate < plateReach) {
                const double t = rowT + fill.dx() * (x + 0.5);
                if (const float cover = clamp01(0.5f - toPlate); cover > 0) out.over(fill.at(t), cover);
                if (const float cover = clamp01(rimReach - std::abs(toPlate)); cover > 0) out.over(rim.at(t), cover);
            }
            pixels[x] = out.packed();
        }
    }
}

// The four edge bands, each under the rounded rhombus that trims their corners, as the clip would.
void paintBands(QImage& image, const QTransform& device, const HexLayout& layout, const HexPalette& palette)
{
    const double s = layout.scale();
    RowDistance clipRow(sidesOf(device.map(hexRounded(plateCorners(layout.rhombus(1.02)), 0.55 * s)).toFillPolygon()));
    if (clipRow.empty()) return;
    const int width = image.width();
    for (int k = 0; k < 4; ++k) {
        const QPainterPath band = layout.band(k);
        const QRectF b = band.boundingRect();
        const std::array<QRgb, 2>& colours = k % 2 == 0 ? palette.red : palette.blue;
        const GradientTable fill(device.map(QPointF(b.left(), 0)), device.map(QPointF(b.right(), 0)), colours[0], colours[1]);
        QPolygonF quad = device.map(band).toFillPolygon();
        if (quad.size() > 1 && quad.front() == quad.back()) quad.removeLast();
        RowDistance bandRow(sidesOf(quad));
        if (bandRow.empty()) continue;
        const QRectF box = quad.boundingRect();
        const int top = std::max(0, int(std::floor(box.top())) - 1);
        const int bottom = std::min(image.height(), int(std::ceil(box.bottom())) + 1);
        for (int y = top; y < bottom; ++y) {
            const float yc = float(y) + 0.5f;
            bandRow.row(yc);
            clipRow.row(yc);
            const auto [bandFirst, bandEnd] = bandRow.below(0.5, width);
            const auto [clipFirst, clipEnd] = clipRow.below(0.5, width);
            const auto [innerFirst, innerEnd] = bandRow.below(-0.5, width);
            const auto [clipInnerFirst, clipInnerEnd] = clipRow.below(-0.5, width);
            const int deepFirst = std::max(innerFirst, clipInnerFirst);
            const int deepEnd = std::min(innerEnd, clipInnerEnd);
            const int first = std::max(bandFirst, clipFirst);
            const int end = std::min(bandEnd, clipEnd);
            auto* pixels = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            const double rowT = fill.t(0, yc);
            for (int x = first; x < end; ++x) {
                const double t = rowT + fill.dx() * (x + 0.5);
                if (x >= deepFirst && x < deepEnd) {
                    pixels[x] = fill.at(t);
                    continue;
                }
                const float xc = float(x) + 0.5f;
                float toBand = bandRow.at(xc);
                if (toBand > 0) toBand = outsideDistance(quad, xc, yc);
                const float cover = clamp01(0.5f - toBand) * clamp01(0.5f - clipRow.at(xc));
                if (cover <= 0) continue;
                Pixel out = Pixel::of(pixels[x]);
                out.over(fill.at(t), cover);
                pixels[x] = out.packed();
            }
        }
    }
}

} // namespace

bool paintHexPlateDirect(QImage& image, const QTransform& device, const HexLayout& layout, const HexPalette& palette)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull() || veradEvenScale(device) == 0) return false;
    paintShadowedPlate(image, device, layout, palette);
    paintBands(image, device, layout, palette);
    return true;
}

} // namespace kavo::hex
