#include "games/riichi/riichi_fx_rays.h"

#include "verad/verad_direct_blend.h"
#include "verad/verad_soft_capsules.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavo::riichi {

void riichiPaintRays(QPainter& painter, std::span<const RiichiFxRay> rays, QRgb color, double alpha)
{
    QColor pen = QColor::fromRgb(color);
    pen.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const RiichiFxRay& ray : rays) {
        painter.setPen(QPen(pen, ray.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(ray.from, ray.to);
    }
    painter.restore();
}

namespace {

// The rays as capsules in device pixels, from the device point that lands at the origin.
std::vector<VeradSoftCapsule> capsulesOf(std::span<const RiichiFxRay> rays, const QTransform& device, QPointF origin, QRgb color, double alpha)
{
    const double ratio = device.m11();
    const float a = float(std::clamp(alpha, 0.0, 1.0));
    std::vector<VeradSoftCapsule> capsules;
    capsules.reserve(rays.size());
    for (const RiichiFxRay& ray : rays)
        capsules.push_back({device.map(ray.from) - origin, device.map(ray.to) - origin, ray.width * ratio / 2, float(qRed(color)) * a,
                            float(qGreen(color)) * a, float(qBlue(color)) * a, 255.0f * a});
    return capsules;
}

} // namespace

void RiichiRaysImage::draw(QPainter& painter, QSizeF size, std::span<const RiichiFxRay> rays, QRgb color, double alpha)
{
    const QTransform device = painter.deviceTransform();
    const double ratio = veradEvenScale(device);
    if (rays.empty()) return;
    if (ratio == 0) {
        riichiPaintRays(painter, rays, color, alpha);
        return;
    }
    // Straight into the image the painter paints, within the part it may paint: a view of those pixels.
    if (const VeradBlendTarget target = veradBlendTarget(painter); target.image != nullptr) {
        const QRect part = target.bounds & device.mapRect(QRectF(QPointF(0, 0), size)).toAlignedRect();
        if (part.isEmpty()) return;
        QImage& image = *target.image;
        QImage view(image.bits() + part.top() * image.bytesPerLine() + part.left() * 4, part.width(), part.height(), image.bytesPerLine(),
                    QImage::Format_ARGB32_Premultiplied);
        veradFillSoftCapsules(view, capsulesOf(rays, device, QPointF(part.topLeft()), color, alpha));
        return;
    }
    // The rays' reach in device pixels, from the painter's origin.
    QRectF reach;
    const QTransform scale = QTransform::fromScale(ratio, ratio);
    for (const RiichiFxRay& ray : rays) {
        const double half = ray.width * ratio / 2 + 1;
        const QPointF a = scale.map(ray.from);
        const QPointF b = scale.map(ray.to);
        reach |= QRectF(QPointF(std::min(a.x(), b.x()) - half, std::min(a.y(), b.y()) - half),
                        QPointF(std::max(a.x(), b.x()) + half, std::max(a.y(), b.y()) + half));
    }
    reach &= scale.mapRect(QRectF(QPointF(0, 0), size));
    // Whole device pixels, the origin's place within its pixel kept as the painter would.
    const QPointF phase(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy()));
    const QRect area = reach.translated(phase).toAlignedRect();
    if (area.isEmpty()) return;
    if (image_.width() < area.width() || image_.height() < area.height() || image_.devicePixelRatio() != ratio) {
        image_ = QImage(std::max(image_.width(), area.width()), std::max(image_.height(), area.height()), QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
    }
    const QRect used(QPoint(0, 0), area.size());
    // Cleared over the part the frame uses, so an image grown once for a larger layer is not cleared whole.
    for (int y = 0; y < used.height(); ++y) std::fill_n(reinterpret_cast<QRgb*>(image_.scanLine(y)), used.width(), 0u);
    veradFillSoftCapsules(image_, capsulesOf(rays, scale, QPointF(area.topLeft()) - phase, color, alpha));
    const QPointF at((area.left() - phase.x()) / ratio, (area.top() - phase.y()) / ratio);
    painter.drawImage(QRectF(at, QSizeF(used.size()) / ratio), image_, QRectF(used));
}

} // namespace kavo::riichi
