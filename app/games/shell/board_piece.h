// A piece of a board (a disc, a stone) drawn from an image its board's raster keeps, one image per look and
// size however many places show it.
#pragma once

#include "games/shell/board_raster.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>

namespace kavo {

// Draws an image made at about the canvas's device scale (within a hundredth) pixel for pixel, its corner
// (in the canvas's coordinates) moved to the nearest whole device pixel: a plain copy, where resampling the
// image costs many times that on every frame. False, and nothing drawn, where the canvas turns or shears
// it or scales it otherwise.
bool paintBoardImageCopy(QPainter& canvas, QPointF corner, const QImage& image, double scale);

// A transparent image of the pixels with what the painting draws, antialiased, at the scale and with the
// corner (in the painting's coordinates) at the image's origin: a piece or a mark a board keeps to copy.
[[nodiscard]] QImage paintBoardImage(QSize pixels, double scale, QPointF corner, const std::function<void(QPainter&)>& paint);

// Draws the piece of the size centred at the point from the raster's layer, its corner moved to the
// nearest whole device pixel so that the copy stays sharp; the painter draws the piece centred in a box of
// the size at the origin.
VeradRasterOutcome paintBoardPiece(BoardRaster& raster, QPainter& canvas, const BoardRaster::Painter& painter,
                                   const QString& contentKey, const QString& layerId, QPointF centre, QSizeF size,
                                   double pixelRatio);

// Draws what the painting draws centred on the point in a box of the size: from the raster's layer, antialiased,
// where a raster is given at a pixel ratio, live on the canvas otherwise; the painting gets the box's centre in
// the coordinates of the painter it is given.
void paintBoardKept(BoardRaster* raster, QPainter& canvas, const std::function<void(QPainter&, QPointF)>& paint,
                    const QString& contentKey, const QString& layerId, QPointF centre, QSizeF size, double pixelRatio);

// Draws what the painter draws in the canvas's own coordinates inside the bounds (a glow, a line over the
// board) from the raster's layer of just those bounds, its corner moved to the nearest whole device pixel.
VeradRasterOutcome paintBoardArea(BoardRaster& raster, QPainter& canvas, const BoardRaster::Painter& painter,
                                  const QString& contentKey, const QString& layerId, const QRectF& bounds, double pixelRatio);

} // namespace kavo
