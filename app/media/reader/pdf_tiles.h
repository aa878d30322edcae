// Which part of a PDF page to render, and how finely: only the visible part (with a margin), never more
// pixels than one tile may hold, coarser when that or an earlier attempt would not fit.
#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>

#include <cstdint>

namespace kavo {

inline constexpr std::int64_t maxPdfTilePixels = 16'000'000;

struct PdfTilePlan {
    QSize scaledPage; // the whole page at the rendering's scale, in image pixels
    QRect clip;       // the part rendered, in the same pixels
    double scale = 0; // image pixels per point
};

// pagePoints: the page's size in points; pixelsPerPoint: the wanted device pixels per point; visible: the
// part of the page on screen, in points (clipped to the page; empty: nothing to render).
[[nodiscard]] PdfTilePlan planPdfTile(QSizeF pagePoints, double pixelsPerPoint, QRectF visible,
                                      std::int64_t maxPixels = maxPdfTilePixels);

} // namespace kavo
