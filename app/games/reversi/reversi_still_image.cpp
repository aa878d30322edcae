// The reversi board's still layer kept as one image, made from the kept board and discs.
#include "games/reversi/reversi_still_image.h"

#include "games/shell/board_piece.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace kavo::reversi {

namespace {

// Keeps the still layer in two stages, a bare board and a finished image with hints and resting
// discs, and redraws a stage only when its key changes. Discs are stamped from small images, one
// per colour and half-pixel phase. A painter that is not aligned to whole device pixels at the
// expected ratio bypasses all this and is painted live, as a copied image would blur there.
bool whole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

} // namespace

void ReversiStillImage::makeBoard(const ReversiPaint& paint, double side)
{
    const double ratio = paint.pixelRatio;
    const int pixels = int(std::ceil(side * ratio));
    board_ = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    board_.setDevicePixelRatio(ratio);
    board_.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is used.
        QPainter art(&board_);
        paintReversiStillBoard(art, paint, side);
    }
    // The disc images depend on the same size, ratio and look, so they are dropped and made again
    // on demand.
    for (QImage& disc : discs_) disc = QImage();
    ++boardMakes_;
}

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
    Key key{{side, ratio, paint.felts, paint.dark, paint.fontFamily}, paint.board, {}, paint.toPlay, paint.hints, paint.preview};
    // A disc that starts or stops moving changes the key even when the board does not.
    for (int point = 0; point < 64; ++point) key.resting[std::size_t(point)] = paint.resting(point);
    if (key != key_) {
        if (key.board != boardKey_) {
            makeBoard(paint, side);
            boardKey_ = key.board;
        }
        // A deep copy, so hints and discs never mark the kept board.
        image_ = board_.copy();
        QPainter art(&image_);
        paintReversiHints(art, paint, side);
        const ReversiGeometry g = ReversiGeometry::of(side);
        const double r = g.discRadius();
        for (int point = 0; point < 64; ++point) {
            const int disc = paint.board[std::size_t(point)];
            if (disc == 0 || !paint.resting(point)) continue;
            // The box's corner in device pixels, to the nearest half pixel: the disc drawn at that phase, then
            // copied on whole pixels, lies within a quarter of a device pixel of the live disc.
            const QPointF corner = (g.centre(point) - QPointF(2 * r, 2 * r)) * ratio;
            // A corner at 10.3 pixels gives 21 halves: phase 1, copied at pixel 10, so the disc
            // sits at 10.5.
            const int halvesX = int(std::round(corner.x() * 2));
            const int halvesY = int(std::round(corner.y() * 2));
            const int phase = (halvesX & 1) + 2 * (halvesY & 1);
            // Four phases per colour: disc 2 at phase 3 uses slot 7.
            QImage& image = discs_[std::size_t(4 * (disc - 1) + phase)];
            if (image.isNull()) {
                // The extra pixel leaves room for the half-pixel shift.
                const int pixels = int(std::ceil(4 * r * ratio)) + 1;
                const QPointF shift = QPointF(0.5 * (halvesX & 1), 0.5 * (halvesY & 1)) / ratio;
                image = paintBoardImage(QSize(pixels, pixels), ratio, QPointF(-2 * r, -2 * r) - shift,
                                        [disc, r](QPainter& p) { paintReversiDisc(p, QPointF(0, 0), disc, r); });
            }
            // floor keeps negative corners right: -3 halves go to pixel -2 plus the half in the
            // image, which is -1.5.
            paintBoardImageCopy(art, QPointF(std::floor(halvesX / 2.0), std::floor(halvesY / 2.0)) / ratio, image, ratio);
        }
        art.end();
        key_ = std::move(key);
        ++makes_;
    }
    painter.drawImage(QPointF(0, 0), image_);
}

} // namespace kavo::reversi
