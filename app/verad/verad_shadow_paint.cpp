// Shadows: each one a blurred copy of the shape, offset, in its colour. A long side is drawn from a
// cached shadow of a short box whose middle is stretched (the blur is the same all along a straight
// side), so boxes of many sizes share a handful of bitmaps.
#include "verad/verad_shadow_paint.h"

#include "verad/verad_blur.h"
#include "verad/verad_paint_caches.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace kavo {

namespace {

constexpr double kStripe = 2; // the stretched middle of the short box

// How far in from a side the shadow still changes: the corner, the spread and offset, and the blur.
double shadowReach(double radius, const VeradShadowList& shadows)
{
    double reach = 0;
    for (const VeradShadow& s : shadows)
        reach = std::max(reach, radius + s.spread + std::max(std::abs(s.dx), std::abs(s.dy)) + 3 * veradBlurSigma(s.blur));
    return std::ceil(reach) + 1;
}

// One axis of the box: where its three pieces start in the box and how the short box maps onto them.
struct Axis {
    double length;   // of the box
    double shortLength; // of the cached box
    std::array<double, 4> cuts; // piece boundaries in the box, the outer ones past the bleed
    // The short box's coordinate u drawn at offset + scale * u in piece i.
    std::array<double, 3> offset;
    std::array<double, 3> scale;
};

// The axis of a side of the given length, from `start` in device pixels of `deviceScale` per unit.
Axis axisFor(double length, double edge, double bleed, double start, double deviceScale)
{
    Axis a;
    a.length = length;
    const double shortLength = 2 * edge + kStripe;
    if (length <= shortLength) {
        a.shortLength = length;
        a.cuts = {-bleed, length + bleed, length + bleed, length + bleed};
        a.offset = {0, 0, 0};
        a.scale = {1, 1, 1};
        return a;
    }
    a.shortLength = shortLength;
    // Cuts on whole device pixels, so the pieces meet without a gap or an overlap.
    const auto snap = [&](double at) { return std::round((start + at) * deviceScale) / deviceScale - start; };
    const double first = snap(edge);
    const double second = snap(length - edge);
    a.cuts = {-bleed, first, second, length + bleed};
    const double stretch = (length - 2 * edge) / kStripe;
    a.offset = {0, edge - edge * stretch, length - shortLength};
    a.scale = {1, stretch, 1};
    return a;
}

} // namespace

double veradShadowBleed(const VeradShadowList& shadows)
{
    double bleed = 0;
    for (const VeradShadow& s : shadows)
        bleed = std::max(bleed, s.blur + std::max(std::abs(s.dx), std::abs(s.dy)) + s.spread);
    return bleed;
}

namespace {

// The slices of every shadow of the box, each a piece of the short box's cached bitmap.
void paintSlices(QPainter& painter, VeradRasterCache& cache, const QRectF& box, double r, const VeradShadowList& shadows,
                 double bleed, bool skipMiddle)
{
    const double ratio = veradPixelRatio(painter);
    const QTransform device = painter.deviceTransform();
    // Slicing needs the pieces on the device's pixel grid: an axis-aligned transform.
    const bool aligned = device.type() <= QTransform::TxScale;
    const double edge = shadowReach(r, shadows);
    const QPointF origin = device.map(box.topLeft());
    const Axis x = aligned ? axisFor(box.width(), edge, bleed, origin.x() / device.m11(), device.m11())
                           : axisFor(box.width(), box.width(), bleed, 0, 1);
    const Axis y = aligned ? axisFor(box.height(), edge, bleed, origin.y() / device.m22(), device.m22())
                           : axisFor(box.height(), box.height(), bleed, 0, 1);
    const QSizeF shortBox(x.shortLength, y.shortLength);

    QString look = QStringLiteral("box-shadow|%1|%2|%3")
                       .arg(VeradRasterCache::keyNumber(shortBox.width()), VeradRasterCache::keyNumber(shortBox.height()),
                            VeradRasterCache::keyNumber(r));
    // One identity per short box: boxes of other sizes sharing it are not a shadow that animates.
    const QString identity = look;
    for (const VeradShadow& s : shadows)
        look += QStringLiteral("|%1,%2,%3,%4").arg(s.color, 0, 16).arg(s.dx).arg(s.dy).arg(s.blur);
    const auto draw = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        for (const VeradShadow& s : shadows) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), shortBox).adjusted(-s.spread, -s.spread, s.spread, s.spread)
                                     .translated(s.dx, s.dy),
                                 r, r);
            const QColor color = QColor::fromRgba(s.color);
            veradPaintBlurred(p, shape.boundingRect(), veradBlurSigma(s.blur), [&](QPainter& q) { q.fillPath(shape, color); });
        }
    };

    skipMiddle = skipMiddle && aligned;
    for (int i = 0; i < 3; ++i) {
        if (x.cuts[i + 1] <= x.cuts[i]) continue;
        for (int j = 0; j < 3; ++j) {
            if (y.cuts[j + 1] <= y.cuts[j]) continue;
            if (skipMiddle && i == 1 && j == 1) continue;
            painter.save();
            painter.translate(box.topLeft());
            painter.setClipRect(QRectF(QPointF(x.cuts[i], y.cuts[j]), QPointF(x.cuts[i + 1], y.cuts[j + 1])),
                                Qt::IntersectClip);
            painter.translate(x.offset[i], y.offset[j]);
            painter.scale(x.scale[i], y.scale[j]);
            cache.paint(painter, draw, identity, look, shortBox, ratio, bleed);
            painter.restore();
        }
    }
}

// The slices of the key's whole shadow, drawn through the raster cache beside the kept shadows.
VeradWholeShadows::Slices slicesOf(VeradPaintCaches& caches, const VeradWholeShadows::Key& key, double bleed)
{
    return [&caches, &key, bleed](QPainter& painter, const QRectF& box) {
        paintSlices(painter, caches.raster(), box, key.radius, key.shadows, bleed, key.skipMiddle);
    };
}

bool whole(double value) { return std::isfinite(value) && value == std::floor(value); }

// The device pixels a painter can still reach when its painting is held to a known region (a widget
// paints within its own), or none when nothing says so.
std::optional<QRect> reachable(QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr) return std::nullopt;
    const QRegion held = engine->systemClip();
    if (held.isEmpty()) return std::nullopt;
    QRect area = held.boundingRect();
    if (painter.hasClipping()) area &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return area;
}

// Copies the four corners of a box's whole shadow when they are all that shows: the painter reaches
// nowhere outside the box, and the fill hides the box but for its rounded corners. Near a corner a box's
// shadow is its short box's, whose whole shadow is kept once for every box that shares it.
bool paintCorners(QPainter& painter, VeradPaintCaches& caches, const QRectF& box, double r, const VeradShadowList& shadows,
                  double bleed, double ratio)
{
    const std::optional<QRect> area = reachable(painter);
    const QPointF origin = painter.deviceTransform().map(box.topLeft());
    const QRect device(int(origin.x()), int(origin.y()), int(box.width() * ratio), int(box.height() * ratio));
    if (!area || !device.contains(*area)) return false;
    const int side = int(std::ceil(r * ratio));
    // Square corners: the fill hides all of the box, so nothing of its shadow shows.
    if (side <= 0) return true;
    const double shortLength = 2 * shadowReach(r, shadows) + kStripe;
    const VeradWholeShadows::Key key{std::min(box.width(), shortLength), std::min(box.height(), shortLength), r, int(ratio), true, true, shadows};
    const int pad = int(std::ceil(bleed * ratio));
    const QImage& image = caches.wholeShadows().image(key, pad, side, slicesOf(caches, key, bleed));
    // A box longer than its short box has the short box's corners: the same pieces.
    const VeradWholeShadows::Pieces p = VeradWholeShadows::cornerPieces(device.width(), device.height(), side);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // x and y in device pixels from the box's top left, width and height the piece's.
    const auto copy = [&](int x, int y, int width, int height, int fromX, int fromY) {
        if (width <= 0 || height <= 0) return;
        painter.drawImage(QRectF(box.topLeft() + QPointF(x, y) / ratio, QSizeF(width, height) / ratio), image,
                          QRectF(fromX, fromY, width, height));
    };
    const int rightX = device.width() - p.farX;
    const int bottomY = device.height() - p.farY;
    copy(0, 0, p.nearX, p.nearY, 0, 0);
    copy(rightX, 0, p.farX, p.nearY, p.nearX, 0);
    copy(0, bottomY, p.nearX, p.farY, 0, p.nearY);
    copy(rightX, bottomY, p.farX, p.farY, p.nearX, p.nearY);
    painter.restore();
    return true;
}

// One axis of a box too large to keep its whole shadow, in device pixels from the shadow's near edge: its near end
// and far end as its short box's whole shadow has them, and between them the one pixel of the stripe repeated.
struct Span {
    int at = 0;     // in the box's shadow
    int length = 0;
    int from = 0;   // in the short box's shadow
    bool repeated = false;
};
using Spans = std::array<Span, 3>;

Spans spansOf(double length, double edge, int pad, int ratio)
{
    const int whole = int(length) * ratio + 2 * pad;
    const double shortLength = 2 * edge + kStripe;
    if (length <= shortLength) return {Span{0, whole, 0, false}, Span{whole, 0, 0, false}, Span{whole, 0, 0, false}};
    const int near = pad + int(edge) * ratio;
    const int far = pad + int(length - edge) * ratio;
    const int shift = int(length - shortLength) * ratio;
    return {Span{0, near, 0, false}, Span{near, far - near, near + ratio, true}, Span{far, whole - far, far - shift, false}};
}

// The part of an end span outside the box (of inside device pixels between its pads).
Span outsideOf(Span end, bool near, int pad, int inside)
{
    if (near) return {end.at, std::min(end.length, pad), end.from, false};
    const int skip = std::max(0, pad + inside - end.at);
    return {end.at + skip, std::max(0, end.length - skip), end.from + skip, false};
}

// A box on whole device pixels too large to keep its whole shadow, from its short box's whole shadow, kept instead
// (a few hundred device pixels a side): the corners copied, and between them each side's one column or row of the
// stripe repeated, where the slices stretch the stripe through a smooth transform every frame. Covered inside, only
// what lies outside the box between the corners is drawn.
void paintFromShortBox(QPainter& painter, VeradPaintCaches& caches, const QRectF& box, double r, const VeradShadowList& shadows,
                       double bleed, int ratio, bool covered)
{
    const double edge = shadowReach(r, shadows);
    const double shortLength = 2 * edge + kStripe;
    const VeradWholeShadows::Key key{std::min(box.width(), shortLength), std::min(box.height(), shortLength), r, ratio, false, false, shadows};
    const int pad = int(std::ceil(bleed * ratio));
    const QImage& image = caches.wholeShadows().image(key, pad, 0, slicesOf(caches, key, bleed));
    const Spans x = spansOf(box.width(), edge, pad, ratio);
    const Spans y = spansOf(box.height(), edge, pad, ratio);
    const QPointF at = box.topLeft() - QPointF(pad, pad) / ratio;
    painter.save();
    // Repeated on whole pixels, the nearest pixel is the stripe's own.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Span across = x[std::size_t(i)];
            Span down = y[std::size_t(j)];
            if (covered && across.repeated && down.repeated) continue;
            if (covered && across.repeated) down = outsideOf(down, j == 0, pad, int(box.height()) * ratio);
            if (covered && down.repeated) across = outsideOf(across, i == 0, pad, int(box.width()) * ratio);
            if (across.length <= 0 || down.length <= 0) continue;
            painter.drawImage(QRectF(at + QPointF(across.at, down.at) / ratio, QSizeF(across.length, down.length) / ratio), image,
                              QRectF(across.from, down.from, across.repeated ? 1 : across.length, down.repeated ? 1 : down.length));
        }
    }
    painter.restore();
}

// Whole shadows of more device pixels than this are not kept: they come from their short box's.
constexpr double kWholeShadowPixels = 1'000'000;

} // namespace

void veradPaintBoxShadows(QPainter& painter, const QRectF& box, double radius, const VeradShadowList& shadows,
                          bool coveredInside)
{
    if (shadows.empty() || box.isEmpty())
        return;
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) {
        veradPaintBoxShadows(painter, caches, box, radius, shadows, coveredInside);
    });
}

void veradPaintBoxShadows(QPainter& painter, VeradPaintCaches& caches, const QRectF& box, double radius,
                          const VeradShadowList& shadows, bool coveredInside)
{
    if (shadows.empty() || box.isEmpty())
        return;
    const double r = std::min(radius, std::min(box.width(), box.height()) / 2);
    const double bleed = veradShadowBleed(shadows);
    // The middle piece lies inside the shape by the corner and the shadows' whole reach: an opaque fill
    // drawn over it at full opacity leaves nothing of it to see.
    const bool sourceOver = painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const bool skipMiddle = coveredInside && painter.opacity() >= 1 && sourceOver;
    const QTransform device = painter.deviceTransform();
    const double ratio = veradPixelRatio(painter);
    const QPointF origin = device.map(box.topLeft());
    const bool onPixels = sourceOver && device.type() <= QTransform::TxScale && whole(ratio) && device.m11() == ratio &&
                          device.m22() == ratio && whole(origin.x()) && whole(origin.y()) && whole(box.width()) &&
                          whole(box.height());
    if (!onPixels) {
        paintSlices(painter, caches.raster(), box, r, shadows, bleed, skipMiddle);
        return;
    }
    if (skipMiddle && paintCorners(painter, caches, box, r, shadows, bleed, ratio)) return;
    if (box.width() * box.height() * ratio * ratio > kWholeShadowPixels) {
        paintFromShortBox(painter, caches, box, r, shadows, bleed, int(ratio), skipMiddle);
        return;
    }
    const int pad = int(std::ceil(bleed * ratio));
    const VeradWholeShadows::Key key{box.width(), box.height(), r, int(ratio), skipMiddle, false, shadows};
    const QImage& image = caches.wholeShadows().image(key, pad, 0, slicesOf(caches, key, bleed));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QPointF at = box.topLeft() - QPointF(pad, pad) / ratio;
    // Between the corners the fill hides the box from edge to edge: only the bands around it are copied.
    const int left = pad + int(std::ceil(r * ratio));
    const int right = pad + int(std::floor((box.width() - r) * ratio));
    if (skipMiddle && right > left) {
        const int rows = image.height();
        const int bottom = pad + int(box.height() * ratio);
        const auto copy = [&](int x, int y, int width, int height) {
            if (width <= 0 || height <= 0) return;
            painter.drawImage(QRectF(at + QPointF(x, y) / ratio, QSizeF(width, height) / ratio), image, QRectF(x, y, width, height));
        };
        copy(0, 0, left, rows);
        copy(right, 0, image.width() - right, rows);
        copy(left, 0, right - left, pad);
        copy(left, bottom, right - left, rows - bottom);
    } else {
        painter.drawImage(at, image);
    }
    painter.restore();
}

} // namespace kavo
