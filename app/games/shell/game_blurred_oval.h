// A soft shadow for board art: an oval filled with a colour under a Gaussian blur, drawn from a blurred
// image made once per pixel size and kept, so a shadow costs one image draw per frame.
#pragma once

#include <QRgb>

class QPainter;
class QRectF;

namespace kavo {

// Sigma and the oval are in the painter's coordinates.
void paintBlurredOval(QPainter& painter, const QRectF& oval, double sigma, QRgb color);

} // namespace kavo
