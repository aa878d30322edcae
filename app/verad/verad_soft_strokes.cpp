// A blurred stroke from the distance to its path.
#include "verad/verad_soft_strokes.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kavo {
namespace {

// The normalised Gaussian taps out to three sigma (one tap, no blur, for a sigma of zero).
std::vector<float> gaussianTaps(double sigma)
{
    if (!(sigma > 0)) return {1.0f};
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> taps(std::size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2 * sigma * sigma));
        taps[std::size_t(i + radius)] = float(v);
        sum += v;
    }
    for (float& v : taps) v = float(v / sum);
    return taps;
}

// Blurs a w × h plane of one channel in place, zeros beyond its edges.
void blurPlane(std::vector<float>& plane, int w, int h, const std::vector<float>& taps)
{
    const int radius = int(taps.size() / 2);
    if (radius == 0) return;
    std::vector<float> out(plane.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        const float* in = plane.data() + std::size_t(y) * std::size_t(w);
        float* row = out.data() + std::size_t(y) * std::size_t(w);
        for (int k = -radius; k <= radius; ++k) {
            const float tap = taps[std::size_t(k + radius)];
            const int from = std::max(0, -k);
            const int to = std::min(w, w - k);
            for (int x = from; x < to; ++x) row[x] += tap * in[x + k];
        }
    }
    std::fill(plane.begin(), plane.end(), 0.0f);
    for (int y = 0; y < h; ++y) {
        float* row = plane.data() + std::size_t(y) * std::size_t(w);
        for (int k = -radius; k <= radius; ++k) {
            if (y + k < 0 || y + k >= h) continue;
            const float tap = taps[std::size_t(k + radius)];
            const float* in = out.data() + std::size_t(y + k) * std::size_t(w);
            for (int x = 0; x < w; ++x) row[x] += tap * in[x];
        }
    }
}

// Calls visit(y, from, to) for each row's columns [from, to) of a w × h area outside its covered columns and,
// where given, within its reached ones.
template <typename Visit>
void forUncovered(int w, int h, const std::vector<std::pair<int, int>>& covered, const Visit& visit,
                  const std::vector<std::pair<int, int>>& reached = {})
{
    for (int y = 0; y < h; ++y) {
        const std::pair<int, int> skip = covered.empty() ? std::pair(0, 0) : covered[std::size_t(y)];
        const std::pair<int, int> span = reached.empty() ? std::pair(0, w) : reached[std::size_t(y)];
        const auto part = [&](int from, int to) {
            from = std::max(from, span.first);
            to = std::min(to, span.second);
            if (from < to) visit(y, from, to);
        };
        if (skip.first >= skip.second) {
            part(0, w);
        } else {
            part(0, skip.first);
            part(skip.second, w);
        }
    }
}

// Blends the colour over the image's area at each pixel's cover (a plane of the area's size), outside the
// covered columns.
void blendCover(QImage& image, const QRect& area, const std::vector<float>& plane, QColor colour,
                const std::vector<std::pair<int, int>>& covered = {}, const std::vector<std::pair<int, int>>& reached = {})
{
    const int w = area.width();
    const int h = area.height();
    const QRgb premultiplied = qPremultiply(colour.rgba());
    const std::array<float, 4> source{float(qAlpha(premultiplied)), float(qRed(premultiplied)),
                                      float(qGreen(premultiplied)), float(qBlue(premultiplied))};
    const float keep = source[0] / 255.0f;
    forUncovered(w, h, covered, [&](int y, int from, int to) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(image.scanLine(area.y() + y)) + area.x();
        const float* row = plane.data() + std::size_t(y) * std::size_t(w);
        for (int x = from; x < to; ++x) {
            const float cover = row[x];
            if (cover <= 0) continue;
            const float rest = 1.0f - keep * cover;
            const std::uint32_t was = pixels[x];
            const auto channel = [&](int shift, float value) {
                const float v = value * cover + float((was >> shift) & 0xFFu) * rest + 0.5f;
                return std::uint32_t(std::min(v, 255.0f)) << shift;
            };
            pixels[x] = channel(24, source[0]) | channel(16, source[1]) | channel(8, source[2]) | channel(0, source[3]);
        }
    }, reached);
}

// The image's pixels within reach of the polylines' bounds.
QRect reachedArea(const QImage& image, const QList<QPolygonF>& polylines, double reach)
{
    QRectF bounds;
    for (const QPolygonF& line : polylines) bounds |= line.boundingRect();
    return bounds.adjusted(-reach, -reach, reach, reach).toAlignedRect() & image.rect();
}

// Per row of the area, the columns [first, end) of its pixels wholly inside the convex polygon (none where
// first >= end): the pixel's top and bottom edges cross the polygon within the columns, a pixel's margin
// kept for the fill's antialiasing.
std::vector<std::pair<int, int>> coveredColumns(const QPolygonF& convex, const QRect& area)
{
    std::vector<std::pair<int, int>> columns(std::size_t(area.height()), {0, 0});
    if (convex.size() < 3) return columns;
    // The polygon's extent along the line y (device pixels): empty where the line misses it.
    const auto across = [&convex](double y) {
        double left = std::numeric_limits<double>::infinity();
        double right = -left;
        for (qsizetype i = 0; i < convex.size(); ++i) {
            const QPointF a = convex[i];
            const QPointF b = convex[(i + 1) % convex.size()];
            if ((a.y() > y) == (b.y() > y)) continue;
            const double x = a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
        return std::pair(left, right);
    };
    std::pair<double, double> top = across(area.y());
    for (int y = 0; y < area.height(); ++y) {
        const std::pair<double, double> bottom = across(area.y() + y + 1);
        const double left = std::max(top.first, bottom.first) + 1;
        const double right = std::min(top.second, bottom.second) - 1;
        if (left < right) {
            const int first = std::max(0, int(std::ceil(left)) - area.x());
            const int end = std::min(area.width(), int(std::floor(right)) - area.x());
            if (first < end) columns[std::size_t(y)] = {first, end};
        }
        top = bottom;
    }
    return columns;
}

// Each pixel's squared distance (from its centre) to the nearest segment of the polylines, for the pixels
// of the area within reach of one and outside the covered columns; reach squared elsewhere. `reached`, where
// given, gets per row the columns [first, end) that some segment's reach spans (none where first >= end).
std::vector<float> nearestSquaredDistances(const QList<QPolygonF>& polylines, const QRect& area, double reach,
                                           const std::vector<std::pair<int, int>>& covered = {},
                                           std::vector<std::pair<int, int>>* reached = nullptr)
{
    if (reached != nullptr) reached->assign(std::size_t(area.height()), {area.width(), 0});
    const int w = area.width();
    const int h = area.height();
    const float far = float(reach * reach);
    std::vector<float> plane(std::size_t(w) * std::size_t(h), far);
    for (const QPolygonF& line : polylines) {
        for (qsizetype k = 0; k + 1 < line.size(); ++k) {
            const float ax = float(line[k].x() - area.x());
            const float ay = float(line[k].y() - area.y());
            const float dx = float(line[k + 1].x() - line[k].x());
            const float dy = float(line[k + 1].y() - line[k].y());
            const float lengthSquared = dx * dx + dy * dy;
            const float inverse = lengthSquared > 0 ? 1.0f / lengthSquared : 0.0f;
            const float r = float(reach);
            const int y0 = std::max(0, int(std::floor(std::min(ay, ay + dy) - r)));
            const int y1 = std::min(h - 1, int(std::ceil(std::max(ay, ay + dy) + r)));
            for (int y = y0; y <= y1; ++y) {
                float* row = plane.data() + std::size_t(y) * std::size_t(w);
                const float py = float(y) + 0.5f - ay;
                // Only the columns of this row within reach of the segment: a long slanted side would
                // otherwise walk its whole box.
                float left = std::min(ax, ax + dx) - r;
                float right = std::max(ax, ax + dx) + r;
                if (std::abs(dy) > 0) {
                    const float t0 = std::clamp((py - r) / dy, 0.0f, 1.0f);
                    const float t1 = std::clamp((py + r) / dy, 0.0f, 1.0f);
                    const float xa = ax + std::min(t0, t1) * dx;
                    const float xb = ax + std::max(t0, t1) * dx;
                    left = std::max(left, std::min(xa, xb) - r);
                    right = std::min(right, std::max(xa, xb) + r);
                }
                const int x0 = std::max(0, int(std::floor(left)));
                const int x1 = std::min(w - 1, int(std::ceil(right)));
                if (reached != nullptr && x0 <= x1) {
                    std::pair<int, int>& span = (*reached)[std::size_t(y)];
                    span = {std::min(span.first, x0), std::max(span.second, x1 + 1)};
                }
                const auto measure = [&](int from, int to) {
                    for (int x = from; x <= to; ++x) {
                        const float px = float(x) + 0.5f - ax;
                        float t = (px * dx + py * dy) * inverse;
                        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                        const float ex = px - t * dx;
                        const float ey = py - t * dy;
                        const float squared = ex * ex + ey * ey;
                        row[x] = squared < row[x] ? squared : row[x];
                    }
                };
                if (covered.empty() || covered[std::size_t(y)].first >= covered[std::size_t(y)].second) {
                    measure(x0, x1);
                } else {
                    measure(x0, std::min(x1, covered[std::size_t(y)].first - 1));
                    measure(std::max(x0, covered[std::size_t(y)].second), x1);
                }
            }
        }
    }
    return plane;
}

} // namespace

void veradFillBlurredStroke(QImage& image, const QList<QPolygonF>& polylines, double halfWidth, double sigma,
                            QColor colour)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull() || !(halfWidth > 0)) return;
    const std::vector<float> taps = gaussianTaps(sigma);
    // The sharp stroke reaches half a pixel past its side; the blur spreads it by its taps.
    const double edge = halfWidth + 0.5;
    const double reach = edge + double(taps.size() / 2) + 1;
    const QRect area = reachedArea(image, polylines, reach);
    if (area.isEmpty()) return;
    // The sharp stroke's cover, from each pixel's nearest distance to any segment (so the union of the
    // segments, joins rounded), then blurred as the stroke drawn and blurred would be.
    std::vector<float> plane = nearestSquaredDistances(polylines, area, edge);
    const float half = float(halfWidth);
    for (float& v : plane) {
        const float cover = half + 0.5f - std::sqrt(v);
        v = cover < 0.0f ? 0.0f : (cover > 1.0f ? 1.0f : cover);
    }
    blurPlane(plane, area.width(), area.height(), taps);
    blendCover(image, area, plane, colour);
}

void veradFillBlurredPath(QImage& image, const QPainterPath& path, double sigma, QColor colour)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull() || path.isEmpty()) return;
    const std::vector<float> taps = gaussianTaps(sigma);
    const double reach = double(taps.size() / 2) + 2;
    const QRect area = path.boundingRect().adjusted(-reach, -reach, reach, reach).toAlignedRect() & image.rect();
    if (area.isEmpty()) return;
    QImage cover(area.size(), QImage::Format_Alpha8);
    cover.fill(0);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(-area.x(), -area.y());
        p.fillPath(path, Qt::black);
    }
    std::vector<float> plane(std::size_t(area.width()) * std::size_t(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        const std::uint8_t* row = cover.constScanLine(y);
        float* out = plane.data() + std::size_t(y) * std::size_t(area.width());
        for (int x = 0; x < area.width(); ++x) out[x] = float(row[x]) / 255.0f;
    }
    blurPlane(plane, area.width(), area.height(), taps);
    blendCover(image, area, plane, colour);
}

void veradStrokeRims(QImage& image, const QList<QPolygonF>& polylines, const std::vector<VeradRim>& rims, QColor colour,
                     const QPolygonF& covered)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull() || rims.empty()) return;
    double widest = 0;
    for (const VeradRim& rim : rims) widest = std::max(widest, rim.halfWidth);
    const double reach = widest + 1;
    const QRect area = reachedArea(image, polylines, reach);
    if (area.isEmpty()) return;
    const std::vector<std::pair<int, int>> hidden = coveredColumns(covered, area);
    // Only the columns some segment reaches are measured, laid and blended: the rest of a large shape's box
    // lies beyond every rim.
    std::vector<std::pair<int, int>> reached;
    std::vector<float> plane = nearestSquaredDistances(polylines, area, reach, hidden, &reached);
    const float strength = float(colour.alphaF());
    const float far = float(reach * reach);
    forUncovered(area.width(), area.height(), hidden, [&](int y, int from, int to) {
        float* row = plane.data() + std::size_t(y) * std::size_t(area.width());
        for (int x = from; x < to; ++x) {
            float& v = row[x];
            if (v >= far) {
                v = 0.0f; // beyond every rim
                continue;
            }
            v = 1.0f - veradRimsThrough(rims, strength, std::sqrt(v));
        }
    }, reached);
    QColor opaque = colour;
    opaque.setAlphaF(1);
    blendCover(image, area, plane, opaque, hidden, reached);
}

} // namespace kavo
