// Board art's soft edges.
#include "games/shell/board_blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRectF>

#include <cmath>

namespace kavo {

// Computes a blurred edge from the Gaussian's integral, and a blurred band as the difference
// between its two edges' coverages. Exactly on an edge the coverage is 0.5 for a positive sigma.
double boardBlurCoverage(double inside, double sigma)
{
    return sigma <= 0 ? (inside >= 0 ? 1.0 : 0.0) : 0.5 * (1 + std::erf(inside / (std::sqrt(2.0) * sigma)));
}

void fillBoardBlurredBand(QPainter& painter, Qt::Orientation across, double start, double extent, double length, double sigma,
                          const QColor& colour)
{
    const double from = start - 3 * sigma;
    const double to = start + extent + 3 * sigma;
    const bool horizontal = across == Qt::Horizontal;
    QLinearGradient gradient = horizontal ? QLinearGradient(from, 0, to, 0) : QLinearGradient(0, from, 0, to);
    constexpr int kStops = 16;
    for (int i = 0; i <= kStops; ++i) {
        const double t = double(i) / kStops;
        const double at = from + t * (to - from);
        QColor c = colour;
        // Subtracting the far edge's coverage leaves the band's own share. With extent 10 and
        // sigma 2 the middle gets about 0.994 - 0.006 = 0.988 of the colour's alpha.
        c.setAlphaF(float(colour.alphaF() * (boardBlurCoverage(at - start, sigma) - boardBlurCoverage(at - start - extent, sigma))));
        gradient.setColorAt(t, c);
    }
    painter.fillRect(horizontal ? QRectF(from, 0, to - from, length) : QRectF(0, from, length, to - from), gradient);
}

} // namespace kavo
