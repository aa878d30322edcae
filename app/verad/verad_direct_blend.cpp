// The painter's image that may be blended into directly.
#include "verad/verad_direct_blend.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace kavo {

VeradBlendTarget veradBlendTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return {};
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return {};
    auto* image = static_cast<QImage*>(device);
    const QTransform t = painter.deviceTransform();
    // Opaque pixels blend alike in both formats: an RGB32 pixel's alpha stays full.
    const bool blendable = image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32;
    if (!blendable || !image->isDetached() || painter.hasClipping() || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || t.type() > QTransform::TxScale)
        return {};
    const QRegion system = engine->systemClip();
    if (system.rectCount() > 1) return {};
    QRect bounds = image->rect();
    if (!system.isEmpty()) bounds &= system.boundingRect();
    return {image, bounds};
}

QImage* veradPlainImage(QPainter& painter)
{
    const VeradBlendTarget target = veradBlendTarget(painter);
    QImage* image = target.image;
    if (image == nullptr || painter.device() != image || image->format() != QImage::Format_ARGB32_Premultiplied ||
        target.bounds != image->rect())
        return nullptr;
    return image;
}

double veradEvenScale(const QTransform& device)
{
    const double scale = device.m11();
    return device.type() > QTransform::TxScale || !(scale > 0) || device.m22() != scale ? 0 : scale;
}

} // namespace kavo
