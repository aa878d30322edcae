/*
 * Copies text from a cached image when the painter's state makes the copy exact, and refuses
 * otherwise. draw() tests scale, offsets and blending first, then rebuilds the image if anything
 * it was made from differs, and copies it last. forget() empties the image, which makes the next
 * accepted draw() rebuild it.
 */
#include "conversation/kept_text_bitmap.h"

#include "conversation/wrapped_text_layout.h"

#include <QPainter>

#include <cmath>

namespace kavo {
namespace {

bool whole(double value) { return std::isfinite(value) && value == std::floor(value); }

} // namespace

bool KeptTextBitmap::draw(QPainter& painter, const WrappedTextLayout& lines, const QRectF& rect, const QPen& pen, QRgb ground)
{
    const QTransform device = painter.deviceTransform();
    // A scale of 2 can pass the grid test; 1.5 cannot.
    const double ratio = device.m11();
    const QPointF origin = device.map(rect.topLeft());
    // The bitmap's pixels fall on the device's only under a whole scale and a whole offset.
    const bool onGrid = device.type() <= QTransform::TxScale && whole(ratio) && ratio >= 1 && device.m22() == ratio &&
                        whole(origin.x()) && whole(origin.y()) && whole(rect.width()) && whole(rect.height());
    if (!onGrid || qAlpha(ground) != 255 || painter.opacity() < 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        rect.isEmpty())
        return false;
    const int r = int(ratio);
    // The address tells one layout from another, the revision a change within the same one.
    if (image_.isNull() || lines_ != &lines || revision_ != lines.revision() || size_ != rect.size() || pen_ != pen ||
        ground_ != ground || ratio_ != r) {
        // Opaque: copied row by row onto the target.
        image_ = QImage(rect.size().toSize() * r, QImage::Format_RGB32);
        // Set before the painter opens, so the lines are drawn in logical units: 200 by 30 at
        // ratio 2 fills 400 by 60 pixels.
        image_.setDevicePixelRatio(r);
        image_.fill(QColor::fromRgba(ground));
        QPainter text(&image_);
        text.setFont(painter.font());
        text.setPen(pen);
        lines.draw(text, QRectF(QPointF(0, 0), rect.size()));
        lines_ = &lines;
        revision_ = lines.revision();
        size_ = rect.size();
        pen_ = pen;
        ground_ = ground;
        ratio_ = r;
    }
    painter.drawImage(rect.topLeft(), image_);
    return true;
}

void KeptTextBitmap::forget()
{
    image_ = QImage();
    lines_ = nullptr;
}

} // namespace kavo
