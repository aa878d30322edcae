// Offscreen canvases for the match-3 painting tests: an image of a size and ratio filled transparent,
// painted through a callback, and read back by logical point.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>

#include <functional>

namespace kavo::match3::testing {

inline QImage paintedImage(QSize logical, const std::function<void(QPainter&)>& paint, double ratio = 1.0)
{
    QImage image(QSize(int(logical.width() * ratio), int(logical.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

// An image of the pixel size filled with one premultiplied colour, at ratio 1.
inline QImage filledImage(QSize pixels, QRgb background)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    return image;
}

inline QColor pixelAt(const QImage& image, QPointF logical)
{
    const double r = image.devicePixelRatio();
    return image.pixelColor(int(logical.x() * r), int(logical.y() * r));
}

// How many pixels differ by more than the tolerance in any channel.
inline int differingPixels(const QImage& a, const QImage& b, int tolerance = 2)
{
    int count = 0;
    for (int y = 0; y < a.height() && y < b.height(); ++y)
        for (int x = 0; x < a.width() && x < b.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++count;
        }
    return count;
}

} // namespace kavo::match3::testing
