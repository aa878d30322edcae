// The painter's image that may be blended into directly.
#include "verad/verad_direct_blend.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace kavo {

QImage* veradPlainImage(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached() || painter.hasClipping() ||
        painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.deviceTransform().type() > QTransform::TxScale)
        return nullptr;
    return image;
}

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
    if (!blendable || painter.hasClipping() || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || t.type() > QTransform::TxScale)
        return {};
    const QRegion system = engine->systemClip();
    if (system.rectCount() > 1) return {};
    QRect bounds = image->rect();
    if (!system.isEmpty()) bounds &= system.boundingRect();
    return {image, bounds};
}

} // namespace kavo
