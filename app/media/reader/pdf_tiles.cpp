/*
 * Picks a scale that keeps the visible part of a page within the pixel ceiling, then returns page
 * size, clip and scale together.
 */
#include "media/reader/pdf_tiles.h"

#include <algorithm>
#include <cmath>

namespace kavo {

PdfTilePlan planPdfTile(QSizeF pagePoints, double pixelsPerPoint, QRectF visible, std::int64_t maxPixels)
{
    const QRectF part = visible.intersected(QRectF(QPointF(0, 0), pagePoints));
    if (part.isEmpty() || !(pixelsPerPoint > 0) || maxPixels <= 0) return {};
    double scale = pixelsPerPoint;
    const double area = part.width() * part.height() * scale * scale;
    // Area grows with the square of the scale, hence the root: 100 by 100 points at scale 2 make
    // 40000 pixels, and a ceiling of 10000 halves the scale to 1.
    if (area > double(maxPixels)) scale *= std::sqrt(double(maxPixels) / area);
    // Whole pixels round outwards, which may pass the ceiling by a row or column: shrink until it fits.
    for (;;) {
        const QRect clip(int(std::floor(part.left() * scale)), int(std::floor(part.top() * scale)),
                         int(std::ceil(part.right() * scale)) - int(std::floor(part.left() * scale)),
                         int(std::ceil(part.bottom() * scale)) - int(std::floor(part.top() * scale)));
        // A scale below 1e-6 is accepted as it is, so the loop ends even under a tiny ceiling.
        if (std::int64_t(clip.width()) * clip.height() <= maxPixels || scale < 1e-6) {
            const QSize page(std::max(1, int(std::ceil(pagePoints.width() * scale))),
                             std::max(1, int(std::ceil(pagePoints.height() * scale))));
            return {page, clip.intersected(QRect(QPoint(0, 0), page)), scale};
        }
        scale *= 0.99;
    }
}

} // namespace kavo
