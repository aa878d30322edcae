// Board art's soft edges under a Gaussian blur: how much of a blurred edge's colour stands at a distance
// inside it, and a band filled as it stands under the blur (a gradient sampled from its two blurred edges).
#pragma once

#include <QColor>
#include <Qt>

class QPainter;

namespace kavo {

// The fraction of a Gaussian of that sigma beyond the distance from an edge; without a blur 1 inside, 0 outside.
[[nodiscard]] double boardBlurCoverage(double inside, double sigma);

// The band from start over extent across the orientation's axis (Qt::Horizontal: along x), length long on
// the other axis from 0, under a blur of that sigma: 16 stops from 3 sigma before it to 3 sigma after it.
void fillBoardBlurredBand(QPainter& painter, Qt::Orientation across, double start, double extent, double length, double sigma,
                          const QColor& colour);

} // namespace kavo
