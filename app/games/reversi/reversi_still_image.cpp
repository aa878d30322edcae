// The reversi board's still layer kept as one image, made from the kept board and discs.
#include "games/reversi/reversi_still_image.h"

#include "games/shell/board_piece.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace kavo::reversi {

namespace {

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
        QPainter art(&board_);
        paintReversiStillBoard(art, paint, side);
    }
    const double r = ReversiGeometry::of(side).discRadius();
    const int box = int(std::ceil(4 * r * ratio));
    for (const int colour : {kReversiBlack, kReversiWhite})
        discs_[std::size_t(colour - 1)] = paintBoardImage(QSize(box, box), ratio, QPointF(-2 * r, -2 * r),
                                                          [colour, r](QPainter& p) { paintReversiDisc(p, QPointF(0, 0), colour, r); });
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
    for (int point = 0; point < 64; ++point) key.resting[std::size_t(point)] = paint.resting(point);
    if (key != key_) {
        if (key.board != boardKey_) {
            makeBoard(paint, side);
            boardKey_ = key.board;
        }
        image_ = board_.copy();
        QPainter art(&image_);
        paintReversiHints(art, paint, side);
        const ReversiGeometry g = ReversiGeometry::of(side);
        const double r = g.discRadius();
        for (int point = 0; point < 64; ++point) {
            const int disc = paint.board[std::size_t(point)];
            if (disc == 0 || !paint.resting(point)) continue;
            // Its corner on the nearest device pixel: within half a device pixel of the live disc.
            paintBoardImageCopy(art, g.centre(point) - QPointF(2 * r, 2 * r), discs_[std::size_t(disc - 1)], ratio);
        }
        art.end();
        key_ = std::move(key);
        ++makes_;
    }
    painter.drawImage(QPointF(0, 0), image_);
}

} // namespace kavo::reversi
