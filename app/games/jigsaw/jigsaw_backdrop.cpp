// The kept still layers of the puzzle table.
#include "games/jigsaw/jigsaw_backdrop.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace kavo::jigsaw {

namespace {

// A device offset that lands the image's pixels on the device's pixels.
bool wholePixelMove(const QTransform& device)
{
    // Rotation, shear and scaling all rank above a plain translation in Qt's transform types, so
    // each is refused here. A move of 12.5 pixels fails the next test, while 12 passes with a
    // small tolerance for rounding error.
    if (device.type() > QTransform::TxTranslate) return false;
    return std::abs(device.dx() - std::round(device.dx())) < 1e-6 && std::abs(device.dy() - std::round(device.dy())) < 1e-6;
}

} // namespace

bool JigsawBackdrop::prepare(const JigsawBackdropKey& key, const std::function<void(QPainter&)>& paint)
{
    // The key alone decides whether the kept image still holds, so anything `paint` reads that
    // isn't in the key can change without a repaint.
    const bool painting = image_.isNull() || !(key == key_);
    if (painting) {
        const QSize pixels = (key.canvas * key.ratio).toSize();
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so `paint` works in canvas units: a 400 x 300 canvas at
        // ratio 1.5 fills 600 x 450 pixels.
        image_.setDevicePixelRatio(key.ratio);
        image_.fill(Qt::transparent);
        QPainter art(&image_);
        paint(art);
        key_ = key;
    }
    return painting;
}

bool JigsawBackdrop::draw(QPainter& painter, const JigsawBackdropKey& key, const std::function<void(QPainter&)>& paint)
{
    const QTransform device = painter.deviceTransform();
    const double ratio = key.ratio;
    // The negated test also catches a NaN ratio and keeps zero out of the division. With ratio 2
    // on a device scaled by 2, the product is a pure move and the image can be copied.
    if (!(ratio > 0) || !wholePixelMove(QTransform::fromScale(1 / ratio, 1 / ratio) * device)) {
        paint(painter);
        return false;
    }
    const bool painting = prepare(key, paint);
    painter.drawImage(QPointF(0, 0), image_);
    return painting;
}

bool JigsawBackdrop::drawSettled(QPainter& painter, const JigsawBackdropKey& key, const QByteArray& pieces,
                                 const std::function<void(QPainter&)>& paint, const std::function<void(QPainter&)>& paintPieces)
{
    const QTransform device = painter.deviceTransform();
    const double ratio = key.ratio;
    if (!(ratio > 0) || !wholePixelMove(QTransform::fromScale(1 / ratio, 1 / ratio) * device)) {
        paint(painter);
        paintPieces(painter);
        return false;
    }
    const bool backdrop = prepare(key, paint);
    // `draw` may have renewed the backdrop under another key since the last settled image, so
    // `settledKey_` is compared even when `prepare` painted nothing.
    const bool painting = backdrop || settled_.isNull() || !(key == settledKey_) || pieces != settledPieces_;
    if (painting) {
        // Starts from a copy, so the pieces never mark `image_`, which `draw` shows without them.
        settled_ = image_.copy();
        settled_.setDevicePixelRatio(ratio);
        QPainter art(&settled_);
        art.setRenderHints(painter.renderHints());
        paintPieces(art);
        settledKey_ = key;
        settledPieces_ = pieces;
    }
    painter.drawImage(QPointF(0, 0), settled_);
    return painting;
}

} // namespace kavo::jigsaw
