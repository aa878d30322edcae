// A widget and its children painted into an image at a pixel ratio, as the render tools save them.
#pragma once

#include <QImage>
#include <QWidget>

namespace kavo::tools {

inline QImage renderWidget(QWidget& widget, double ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace kavo::tools
