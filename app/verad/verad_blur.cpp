// Gaussian blur of drawn shapes at device resolution.
#include "verad/verad_blur.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cmath>
#include <vector>

namespace kavo {
namespace {

// A blur larger than this many device pixels a side is drawn sharp instead (it would cost too much).
constexpr int kMaxBlurSide = 2048;

std::vector<float> kernelOf(double sigma)
{
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[i + radius] = float(v);
        sum += v;
    }
    for (float& v : kernel)
        v = float(v / sum);
    return kernel;
}

// One pass along rows (horizontal) or columns over the four premultiplied channels.
void blurPass(QImage& image, const std::vector<float>& kernel, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int radius = int(kernel.size() / 2);
    const int length = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    std::vector<QRgb> source(length);
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i)
            source[i] = horizontal ? reinterpret_cast<const QRgb*>(image.constScanLine(line))[i]
                                   : reinterpret_cast<const QRgb*>(image.constScanLine(i))[line];
        for (int i = 0; i < length; ++i) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int at = i + k;
                if (at < 0 || at >= length)
                    continue;
                const QRgb p = source[at];
                const float weight = kernel[k + radius];
                a += weight * qAlpha(p);
                r += weight * qRed(p);
                g += weight * qGreen(p);
                b += weight * qBlue(p);
            }
            const auto c = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const QRgb out = qRgba(c(r), c(g), c(b), c(a));
            if (horizontal)
                reinterpret_cast<QRgb*>(image.scanLine(line))[i] = out;
            else
                reinterpret_cast<QRgb*>(image.scanLine(i))[line] = out;
        }
    }
}

} // namespace

double veradBlurSigma(double radius) { return radius > 0 ? 0.57735 * radius + 0.5 : 0; }

void veradBlurImage(QImage& image, double sigma)
{
    if (!(sigma > 0) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto kernel = kernelOf(sigma);
    blurPass(image, kernel, true);
    blurPass(image, kernel, false);
}

void veradPaintBlurred(QPainter& painter, const QRectF& localBounds, double sigma,
                       const std::function<void(QPainter&)>& draw)
{
    const QTransform device = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(device.determinant()));
    const double deviceSigma = sigma * scale;
    if (!(deviceSigma > 0.05) || !std::isfinite(deviceSigma)) {
        draw(painter);
        return;
    }
    const double margin = std::ceil(3 * deviceSigma) + 1;
    const QRectF mapped = device.mapRect(localBounds).adjusted(-margin, -margin, margin, margin);
    if (!(mapped.width() > 0 && mapped.height() > 0 && mapped.width() <= kMaxBlurSide &&
          mapped.height() <= kMaxBlurSide)) {
        draw(painter);
        return;
    }
    const QRect area = mapped.toAlignedRect();
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        draw(painter);
        return;
    }
    layer.fill(Qt::transparent);
    {
        QPainter offscreen(&layer);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()));
        draw(offscreen);
    }
    veradBlurImage(layer, deviceSigma);

    // Place the layer in device pixels: world' × (world⁻¹ × device) = translation to the area.
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(area.x(), area.y()) * device.inverted() *
                              painter.worldTransform());
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}

} // namespace kavo
