// A board piece from its kept image, on whole device pixels.
#include "games/shell/board_piece.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace kavo {

// Draws pieces and areas from images so that their corners fall on whole device pixels.
// paintBoardKept and paintBoardArea wrap their painting for paintBoardPiece, which rounds the
// corner and hands over to the raster; the raster in turn uses paintBoardImageCopy for images
// already at device scale.
bool paintBoardImageCopy(QPainter& canvas, QPointF corner, const QImage& image, double scale)
{
    const QTransform device = canvas.deviceTransform();
    // The transform types are ordered, so anything above TxScale turns or shears. At scale 2 a
    // device factor of 2.01 is off by 0.005 and passes, 2.03 is off by 0.015 and fails; a mirrored
    // axis is negative and fails too.
    if (device.type() > QTransform::TxScale || !(scale > 0) || std::abs(device.m11() / scale - 1) > 0.01 ||
        std::abs(device.m22() / scale - 1) > 0.01)
        return false;
    const QPointF at = device.map(corner);
    canvas.save();
    // Device pixels: the world that undoes the device transform, moved to the rounded corner.
    canvas.setWorldTransform(QTransform::fromTranslate(std::round(at.x()), std::round(at.y())) * device.inverted() *
                             canvas.worldTransform());
    // Target and source have the same size in pixels, so nothing is resampled.
    canvas.drawImage(QRectF(0, 0, image.width(), image.height()), image, QRectF(image.rect()));
    canvas.restore();
    return true;
}

QImage paintBoardImage(QSize pixels, double scale, QPointF corner, const std::function<void(QPainter&)>& paint)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter art(&image);
    art.setRenderHint(QPainter::Antialiasing);
    // Scaling comes first, so a point p lands on pixel (p - corner) * scale: at scale 2 with
    // corner (-3, -3), the point (0, 0) lands on (6, 6).
    art.scale(scale, scale);
    art.translate(-corner);
    paint(art);
    art.end();
    return image;
}

VeradRasterOutcome paintBoardPiece(BoardRaster& raster, QPainter& canvas, const BoardRaster::Painter& painter,
                                   const QString& contentKey, const QString& layerId, QPointF centre, QSizeF size,
                                   double pixelRatio)
{
    QPointF corner = centre - QPointF(size.width() / 2, size.height() / 2);
    const QTransform device = canvas.deviceTransform();
    if (device.type() <= QTransform::TxScale && device.isInvertible()) {
        const QPointF at = device.map(corner);
        // Rounded in device pixels, then mapped back: at scale 1.5 a corner at 10.5 is device
        // 15.75, rounds to 16 and returns as about 10.67. A turned canvas keeps the corner as
        // given.
        corner = device.inverted().map(QPointF(std::round(at.x()), std::round(at.y())));
    }
    canvas.save();
    canvas.translate(corner);
    const VeradRasterOutcome outcome = raster.paint(canvas, painter, contentKey, layerId, size, pixelRatio);
    canvas.restore();
    return outcome;
}

void paintBoardKept(BoardRaster* raster, QPainter& canvas, const std::function<void(QPainter&, QPointF)>& paint,
                    const QString& contentKey, const QString& layerId, QPointF centre, QSizeF size, double pixelRatio)
{
    // Without a raster or a known pixel ratio there is no image to keep, so the painting runs at
    // the real centre.
    if (raster == nullptr || pixelRatio <= 0) {
        paint(canvas, centre);
        return;
    }
    paintBoardPiece(
        *raster, canvas,
        [&paint, size](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            paint(p, QPointF(size.width() / 2, size.height() / 2));
        },
        contentKey, layerId, centre, size, pixelRatio);
}

VeradRasterOutcome paintBoardArea(BoardRaster& raster, QPainter& canvas, const BoardRaster::Painter& painter,
                                  const QString& contentKey, const QString& layerId, const QRectF& bounds, double pixelRatio)
{
    const QPointF origin = bounds.topLeft();
    return paintBoardPiece(
        raster, canvas,
        [&painter, origin](QPainter& p) {
            // Moves the bounds' corner to the image's origin, so the painter keeps using the
            // canvas's coordinates.
            p.translate(-origin);
            painter(p);
        },
        contentKey, layerId, bounds.center(), bounds.size(), pixelRatio);
}

} // namespace kavo
