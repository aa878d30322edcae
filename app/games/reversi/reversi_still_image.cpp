// The reversi board's still layer kept as one image.
#include "games/reversi/reversi_still_image.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace kavo::reversi {

namespace {

bool whole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

} // namespace

void ReversiStillImage::paint(QPainter& painter, const ReversiPaint& paint, double side)
{
    const double ratio = paint.pixelRatio;
    const QTransform device = painter.deviceTransform();
    const bool onPixels = ratio > 0 && device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio &&
                          whole(device.dx()) && whole(device.dy());
    if (!onPixels) {
        paintReversiStill(painter, paint, side);
        return;
    }
    Key key{side, ratio, paint.felts, paint.board, {}, paint.dark, paint.toPlay, paint.hints, paint.preview, paint.fontFamily};
    for (int point = 0; point < 64; ++point) key.resting[std::size_t(point)] = paint.resting(point);
    if (key != key_) {
        const int pixels = int(std::ceil(side * ratio));
        image_ = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
        image_.fill(Qt::transparent);
        QPainter art(&image_);
        art.setRenderHints(painter.renderHints());
        paintReversiStill(art, paint, side);
        art.end();
        key_ = std::move(key);
        ++makes_;
    }
    painter.drawImage(QPointF(0, 0), image_);
}

} // namespace kavo::reversi
