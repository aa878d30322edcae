// Gaussian blur of drawn shapes at device resolution.
#include "verad/verad_blur.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// A channel's weighted sum rounded half away from zero into a byte. The sums are never negative, so the
// integer part and the exact remainder give what std::lround gives, without its library call.
std::uint8_t channelByte(float v)
{
    const int whole = int(v);
    return std::uint8_t(std::clamp(whole + (v - float(whole) >= 0.5f ? 1 : 0), 0, 255));
}

// Adds weight × every value of a row of channels to the sums, channel by channel.
void accumulate(float* sums, const float* values, std::size_t count, float weight)
{
    for (std::size_t j = 0; j < count; ++j) sums[j] += weight * values[j];
}

void toFloats(float* out, const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) out[j] = float(bytes[j]);
}

// One pass along rows (horizontal) or columns over the four premultiplied channels. Each sum adds its taps in
// kernel order from zero; taps beyond the edge are skipped (horizontally they read zeros, which adds nothing),
// so every channel of the result is that of the plain tap-by-tap sum. The work runs along rows in both passes,
// so the sums of a row are independent and the compiler can vectorise them.
void blurPass(QImage& image, const std::vector<float>& kernel, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int radius = int(kernel.size() / 2);
    const auto rowBytes = std::size_t(w) * 4;
    std::vector<float> sums(rowBytes);
    if (horizontal) {
        std::vector<float> padded((std::size_t(w) + 2 * std::size_t(radius)) * 4, 0.0f);
        for (int y = 0; y < h; ++y) {
            auto* row = image.scanLine(y);
            toFloats(padded.data() + std::size_t(radius) * 4, row, rowBytes);
            std::fill(sums.begin(), sums.end(), 0.0f);
            for (std::size_t k = 0; k < kernel.size(); ++k)
                accumulate(sums.data(), padded.data() + k * 4, rowBytes, kernel[k]);
            for (std::size_t j = 0; j < rowBytes; ++j) row[j] = channelByte(sums[j]);
        }
        return;
    }
    // The source rows a window of the kernel's height needs, as floats: row r sits in slot r mod height, read
    // before the pass overwrites it and replaced only after its last use.
    const auto window = kernel.size();
    std::vector<float> rows(window * rowBytes);
    const auto slot = [&](int r) { return rows.data() + (std::size_t(r) % window) * rowBytes; };
    int read = 0;
    for (int y = 0; y < h; ++y) {
        for (; read < h && read <= y + radius; ++read) toFloats(slot(read), image.constScanLine(read), rowBytes);
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int k = -radius; k <= radius; ++k) {
            const int at = y + k;
            if (at < 0 || at >= h) continue;
            accumulate(sums.data(), slot(at), rowBytes, kernel[std::size_t(k + radius)]);
        }
        auto* row = image.scanLine(y);
        for (std::size_t j = 0; j < rowBytes; ++j) row[j] = channelByte(sums[j]);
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
