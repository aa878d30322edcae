// Gaussian blur of drawn shapes, as the blur mask of the soft shadows under glyphs and gems.
#pragma once

#include <functional>

class QImage;
class QPainter;
class QRectF;

namespace kavo {

// The blur radius of a shadow as a Gaussian sigma (0 for no blur).
[[nodiscard]] double veradBlurSigma(double radius);

// Blurs the premultiplied image in place with a Gaussian of the sigma in pixels.
void veradBlurImage(QImage& image, double sigma);

// Paints what draw paints inside localBounds (in the painter's current coordinates), blurred with a
// Gaussian whose sigma is given in those coordinates.
void veradPaintBlurred(QPainter& painter, const QRectF& localBounds, double sigma,
                       const std::function<void(QPainter&)>& draw);

} // namespace kavo
