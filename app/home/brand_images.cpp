// Decoding and cover-fitting the brand pictures.
#include "home/brand_images.h"

#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo {

// Pictures are decoded straight to the pixel size they are shown at, then cropped to their box
// while drawing. The caller can take the ratio for the decoding from paintPixelRatio.
QImage brandImage(const char* asset, double logicalWidth, double pixelRatio)
{
    QImageReader reader(QString::fromLatin1(asset));
    const QSize full = reader.size();
    if (!full.isValid() || full.width() <= 0) return reader.read();
    // Rounded up so the edge is never short of pixels, and never above the picture's own width:
    // 20.5 at ratio 1.5 is 30.75, so 31.
    const int width = std::clamp(int(std::ceil(logicalWidth * pixelRatio)), 1, std::min(1024, full.width()));
    reader.setScaledSize(QSize(width, std::max(1, int(std::lround(double(full.height()) * width / full.width())))));
    return reader.read();
}

double paintPixelRatio(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine != nullptr && engine->paintDevice() != nullptr ? engine->paintDevice() : painter.device();
    return device != nullptr ? device->devicePixelRatioF() : 1.0;
}

void drawCoverFitted(QPainter& painter, const QImage& image, const QRectF& box)
{
    if (image.isNull() || box.isEmpty()) return;
    // The larger ratio fills both sides: 400 x 200 in a 100 x 100 box scales by 0.5 and shows the
    // middle 200 x 200, from x 100.
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image, source);
    painter.restore();
}

} // namespace kavo
