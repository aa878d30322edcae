// The rays of a win or a riichi: round-capped strokes from near the centre out across the table. Through a
// painter every frame they cost most of the frame (full-height fills handed to the raster engine's thread
// pool), so the layer blends them straight into the image it paints on, or where it may not (a clip, a
// backing store's part of many rectangles) into an effects image of its own drawn once.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QSizeF>

#include <span>

class QPainter;

namespace kavo::riichi {

// One ray: from the inner to the outer point, of the pen width, in the layer's coordinates.
struct RiichiFxRay {
    QPointF from;
    QPointF to;
    double width = 3;
};

// Strokes the rays in the colour at the alpha, as a painter's antialiased round-capped lines would.
void riichiPaintRays(QPainter& painter, std::span<const RiichiFxRay> rays, QRgb color, double alpha);

// The effects image the rays are blended into, kept between frames at the layer's size and pixel ratio.
class RiichiRaysImage {
public:
    // Draws the rays as riichiPaintRays would over a layer of the size, where the painter is moved and scaled
    // alike on both axes only: blended into its image, or else into the effects image; live otherwise.
    void draw(QPainter& painter, QSizeF size, std::span<const RiichiFxRay> rays, QRgb color, double alpha);

private:
    QImage image_;
};

} // namespace kavo::riichi
