// Shadows: each one a blurred copy of the shape, offset, in its colour. A long side is drawn from a
// cached shadow of a short box whose middle is stretched (the blur is the same all along a straight
// side), so boxes of many sizes share a handful of bitmaps.
#include "verad/verad_shadow_paint.h"

#include "verad/verad_blur.h"
#include "verad/verad_raster_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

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

void veradPaintBoxShadows(QPainter& painter, const QRectF& box, double radius, const VeradShadowList& shadows,
                          bool coveredInside)
{
    if (shadows.empty() || box.isEmpty())
        return;
    const double r = std::min(radius, std::min(box.width(), box.height()) / 2);
    const double bleed = veradShadowBleed(shadows);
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

    // The middle piece lies inside the shape by the corner and the shadows' whole reach: an opaque fill
    // drawn over it at full opacity leaves nothing of it to see.
    const bool skipMiddle = coveredInside && aligned && painter.opacity() >= 1 &&
                            painter.compositionMode() == QPainter::CompositionMode_SourceOver;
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
            VeradRasterCache::shared().paint(painter, draw, identity, look, shortBox, ratio, bleed);
            painter.restore();
        }
    }
}

} // namespace kavo
