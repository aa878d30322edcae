#include "games/riichi/riichi_fx_stamp.h"

#include "verad/verad_direct_blend.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::riichi {
namespace {

// A few looks at once (a riichi and a win in one hand, a resize); the oldest leaves first.
constexpr std::size_t kKeptLooks = 4;

QColor stampColorAt(QRgb rgb, double alpha)
{
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// The label's box centred at the point.
QRectF labelBox(QPointF at, const RiichiStampLook& look)
{
    const QSizeF text(QFontMetricsF(look.font).horizontalAdvance(look.label), look.size);
    return {at - QPointF(text.width() / 2, text.height() / 2), text};
}

// The stamp's turn and growth about its point.
QTransform stampTurn(QPointF at, double scale)
{
    QTransform turn;
    turn.translate(at.x(), at.y());
    turn.scale(scale, scale);
    turn.rotate(-0.06 * 180 / std::numbers::pi);
    turn.translate(-at.x(), -at.y());
    return turn;
}

// The glow's soft edge of sigma 0.35 f around the box grown by 0.3 f.
constexpr double kGlowGrowth = 0.3;
constexpr double kGlowSigma = 0.35;

} // namespace

void riichiPaintStamp(QPainter& painter, QPointF at, const RiichiStampLook& look, double scale, double opacity)
{
    const double f = look.size;
    const QFontMetricsF metrics(look.font);
    const QRectF r = labelBox(at, look);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(stampTurn(at, scale), true);
    // The glow: the grown box under a soft edge, as nested boxes fading outwards (a blur of this size on
    // every frame would cost more than the rest of the table).
    const QRectF glow = r.adjusted(-kGlowGrowth * f, -kGlowGrowth * f, kGlowGrowth * f, kGlowGrowth * f);
    const double sigma = kGlowSigma * f;
    constexpr int kSteps = 8;
    painter.setPen(Qt::NoPen);
    for (int i = kSteps; i >= 1; --i) {
        const double spread = sigma * (2.0 * i / kSteps - 1);
        const QRectF layer = glow.adjusted(-spread, -spread, spread, spread);
        painter.setBrush(stampColorAt(look.bottom, 0.5 * opacity / kSteps * 1.6));
        const double radius = std::max(0.0, 0.4 * f + spread);
        painter.drawRoundedRect(layer, radius, radius);
    }
    QPainterPath label;
    label.addText(r.left(), r.top() + (f + metrics.ascent() - metrics.descent()) / 2, look.font, look.label);
    painter.strokePath(label, QPen(stampColorAt(0x2A1020, opacity), 0.16 * f, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, stampColorAt(look.top, opacity));
    face.setColorAt(0.5, stampColorAt(look.middle, opacity));
    face.setColorAt(1, stampColorAt(look.bottom, opacity));
    painter.fillPath(label, face);
    painter.restore();
}

const RiichiStampImages::Kept& RiichiStampImages::kept(const RiichiStampLook& look, double scale, double ratio, QPointF phase)
{
    for (const Kept& entry : kept_)
        if (entry.look == look && entry.scale == scale && entry.ratio == ratio && entry.phase == phase) return entry;
    // The stamp's reach about its point (the glow's widest box, turned and grown), in device pixels.
    const double f = look.size;
    const double reach = (kGlowGrowth + kGlowSigma) * f + 0.1 * f;
    const QRectF box = labelBox({}, look).adjusted(-reach, -reach, reach, reach);
    const QRectF bounds = QTransform::fromScale(ratio, ratio).mapRect(stampTurn({}, scale).mapRect(box));
    // The point lands at origin + phase in the image, whole pixels from its top left.
    const QPointF origin(std::ceil(-bounds.left()) + 2, std::ceil(-bounds.top()) + 2);
    const QSize pixels(int(std::ceil(bounds.right())) + int(origin.x()) + 3, int(std::ceil(bounds.bottom())) + int(origin.y()) + 3);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(origin + phase);
        painter.scale(ratio, ratio);
        riichiPaintStamp(painter, {}, look, scale, 1);
    }
    image.setDevicePixelRatio(ratio);
    if (kept_.size() >= kKeptLooks) kept_.erase(kept_.begin());
    kept_.push_back({look, scale, ratio, phase, std::move(image), origin});
    return kept_.back();
}

void RiichiStampImages::drawLanding(QPainter& painter, QPointF at, const RiichiStampLook& look, double scale, double shown, double opacity)
{
    const double ratio = veradEvenScale(painter.deviceTransform());
    if (ratio == 0) {
        riichiPaintStamp(painter, at, look, shown, opacity);
        return;
    }
    if (!(opacity > 0)) return;
    const Kept& held = kept(look, scale, ratio, {});
    const double grown = shown / scale;
    const QPointF topLeft = at - held.origin / ratio * grown;
    const QRectF placed(topLeft, QSizeF(held.image.size()) / ratio * grown);
    // Shrinking, as it lands: the mean of a few samples per pixel blended straight into the painted pixels, where
    // a smooth transform would go through the raster engine's span split and its thread pool over the whole box.
    if (grown >= 0.5 && grown <= 1) {
        if (const VeradBlendTarget target = veradBlendTarget(painter); target.image != nullptr) {
            veradBlendShrunk(target, held.image, painter.deviceTransform().mapRect(placed), opacity);
            return;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(placed, held.image, QRectF(held.image.rect()));
    painter.restore();
}

void RiichiStampImages::draw(QPainter& painter, QPointF at, const RiichiStampLook& look, double scale, double opacity)
{
    const QTransform device = painter.deviceTransform();
    const double ratio = veradEvenScale(painter.deviceTransform());
    if (ratio == 0) {
        riichiPaintStamp(painter, at, look, scale, opacity);
        return;
    }
    const QPointF point = device.map(at);
    const QPointF pixel(std::floor(point.x()), std::floor(point.y()));
    const Kept& held = kept(look, scale, ratio, point - pixel);
    // The image's top left on the device, and where that lies for the painter.
    const QPointF topLeft = pixel - held.origin;
    const QPointF logical((topLeft.x() - device.dx()) / ratio, (topLeft.y() - device.dy()) / ratio);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QRectF(logical, QSizeF(held.image.size()) / ratio), held.image, QRectF(held.image.rect()));
    painter.restore();
}

} // namespace kavo::riichi
