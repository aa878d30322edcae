// The painter's image that may be blended into directly.
#include "verad/verad_direct_blend.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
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

} // namespace kavo
