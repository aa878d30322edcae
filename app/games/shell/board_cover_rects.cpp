// Rectangles blended from their covered area.
#include "games/shell/board_cover_rects.h"

#include "verad/verad_direct_blend.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// How much of the pixel [i, i + 1) the span [from, to) covers.
double covered(int i, double from, double to) { return std::clamp(std::min(to, i + 1.0) - std::max(from, double(i)), 0.0, 1.0); }

// The cover of each pixel of [first, last) along one axis by the span [from, to).
std::vector<float> coverAlong(int first, int last, double from, double to)
{
    std::vector<float> cover(std::size_t(std::max(0, last - first)));
    for (int i = first; i < last; ++i) cover[std::size_t(i - first)] = float(covered(i, from, to));
    return cover;
}

// Blends the colour over the pixels the outer rectangle covers and the inner one (none when empty) does not,
// each at its covered area, as Qt blends an antialiased fill.
void blendBand(QImage& image, const QRectF& outerRect, const QRectF& innerRect, QColor colour)
{
    // Clipping to the image keeps every later pixel index within its rows; a rectangle wholly
    // outside it ends here.
    const QRectF r = outerRect.normalized().intersected(QRectF(image.rect()));
    if (r.isEmpty()) return;
    const QRectF hole = innerRect.normalized();
    const bool holed = !hole.isEmpty();
    // Rounding outward takes in partly covered pixels: a span from 10.25 to 11.25 gives left 10
    // and right 12, with covers 0.75 and 0.25.
    const int left = int(std::floor(r.left()));
    const int right = int(std::ceil(r.right()));
    const int top = int(std::floor(r.top()));
    const int bottom = int(std::ceil(r.bottom()));
    // The pixels the hole covers whole are left alone.
    const int holeLeft = holed ? int(std::ceil(hole.left())) : right;
    // The hole's bounds round inward, so its partly covered edge pixels still get blended. Without
    // a hole the bounds are empty and no row skips.
    const int holeRight = holed ? int(std::floor(hole.right())) : right;
    const int holeTop = holed ? int(std::ceil(hole.top())) : bottom;
    const int holeBottom = holed ? int(std::floor(hole.bottom())) : bottom;
    const QRgb source = qPremultiply(colour.rgba());
    const std::vector<float> across = coverAlong(left, right, r.left(), r.right());
    const std::vector<float> down = coverAlong(top, bottom, r.top(), r.bottom());
    // Measured over the outer rectangle's pixels, not the hole's, so both covers of a pixel share
    // one index.
    const std::vector<float> holeAcross = coverAlong(left, right, hole.left(), hole.right());
    const std::vector<float> holeDown = coverAlong(top, bottom, hole.top(), hole.bottom());
    const auto blend = [source](QRgb& pixel, unsigned alpha) {
        if (alpha != 0) veradBlendCovered(pixel, source, alpha);
    };
    // Rounds a cover to an alpha of 0 to 255: 0.75 gives 191 and 0.25 gives 64. The clamp also
    // turns a negative difference into 0.
    const auto toAlpha = [](float cover) { return unsigned(std::clamp(cover, 0.0f, 1.0f) * 255 + 0.5f); };
    std::vector<unsigned> fullRow(across.size());
    for (std::size_t i = 0; i < across.size(); ++i) fullRow[i] = toAlpha(across[i]);
    for (int y = top; y < bottom; ++y) {
        const float rowCover = down[std::size_t(y - top)];
        const float rowHole = holed ? holeDown[std::size_t(y - top)] : 0;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y)) + left;
        const int width = right - left;
        // A row fully inside the outer rectangle and clear of the hole can reuse the alphas
        // computed once in fullRow.
        if (rowCover == 1 && rowHole == 0) {
            for (int i = 0; i < width; ++i) blend(row[i], fullRow[std::size_t(i)]);
            continue;
        }
        const bool skipping = y >= holeTop && y < holeBottom && holeLeft < holeRight;
        for (int i = 0; i < width; ++i) {
            if (skipping && i == holeLeft - left) {
                // Stops one short because the loop's increment follows. If the clipped left edge
                // lies beyond holeLeft, the jump never matches and those pixels get alpha 0
                // instead.
                i = holeRight - left - 1;
                continue;
            }
            const std::size_t at = std::size_t(i);
            // The area is the outer product less the hole's: a fully covered pixel whose hole
            // covers 0.25 down and 1 across keeps 0.75.
            blend(row[i], toAlpha(rowCover * across[at] - rowHole * holeAcross[at]));
        }
    }
}

} // namespace

void paintBoardRects(QPainter& painter, const std::vector<QRectF>& rects, QColor colour)
{
    if (QImage* image = veradPlainImage(painter)) {
        const QTransform device = painter.deviceTransform();
        // Blending bypasses the painter, so its transform is applied here. Where translucent
        // rectangles cross, the colour is laid on twice.
        for (const QRectF& rect : rects) blendBand(*image, device.mapRect(rect), QRectF(), colour);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF& rect : rects) painter.fillRect(rect, colour);
    painter.restore();
}

void paintBoardFrameBand(QPainter& painter, const QRectF& outer, const QRectF& inner, QColor colour)
{
    if (QImage* image = veradPlainImage(painter)) {
        const QTransform device = painter.deviceTransform();
        blendBand(*image, device.mapRect(outer), device.mapRect(inner), colour);
        return;
    }
    // The path's default odd-even fill leaves the inner rectangle empty, since points there lie
    // within both rectangles.
    QPainterPath band;
    band.addRect(outer);
    band.addRect(inner);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(band, colour);
    painter.restore();
}

} // namespace kavo
