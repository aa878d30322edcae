// Stadiums and discs blended into a painter's own image: pixels wholly inside blended whole, the rim's at the
// area the shape's local edge leaves them, each in the ramp's colour at its centre.
#include "games/match3/match3_direct_fills.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavo::match3 {

// Works row by row: from the distance to the middle segment it finds the pixels the shape can
// touch and the run it covers entirely, blends that run at full level and weighs the rim pixel by
// pixel. The ramp runs from one coordinate to the other, down the rows or across the columns.
// Clipping is by target.bounds alone, so the bounds must lie within the image, whose pixels are
// accessed as 32-bit values.
void m3FillStadium(const M3DirectTarget& target, const QRectF& rect, const M3Ramp& ramp, bool acrossY, double from, double to)
{
    if (target.image == nullptr || !(rect.width() > 0) || !(rect.height() > 0)) return;
    // The stadium is the set of points within radius of the segment along its longer side's middle.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    const QPointF mid = rect.center();
    // A rectangle of 100 by 20 at the origin has radius 10 and a segment from x 10 to 90 at y 10.
    // For a square the segment shrinks to a point and the shape is a disc.
    const double x0 = rect.width() >= rect.height() ? rect.left() + radius : mid.x();
    const double x1 = rect.width() >= rect.height() ? rect.right() - radius : mid.x();
    const double y0 = rect.width() >= rect.height() ? mid.y() : rect.top() + radius;
    const double y1 = rect.width() >= rect.height() ? mid.y() : rect.bottom() - radius;
    // No point of a pixel is farther from its centre than half the diagonal. A centre beyond outer
    // therefore means no overlap, and one within solid means full cover.
    const double outer = radius + kM3HalfDiagonal;
    const double solid = radius - kM3HalfDiagonal;
    const double span = to - from;
    // With from equal to to, every place is 0, which avoids a division by zero.
    const auto placeOf = [&](double at) { return span != 0 ? (at - from) / span : 0.0; };
    const int top = std::max(target.bounds.top(), int(std::floor(rect.top())));
    const int bottom = std::min(target.bounds.bottom(), int(std::ceil(rect.bottom())));
    // Across x, each column's colour once.
    const int columnsFrom = std::max(target.bounds.left(), int(std::floor(rect.left())) - 1);
    // The extra column on each side is needed because the rim reaches past the rectangle by the
    // half diagonal; without it, colourAt could index outside the table.
    const int columnsTo = std::min(target.bounds.right(), int(std::ceil(rect.right())) + 1);
    std::vector<quint32> columns;
    if (!acrossY && columnsTo >= columnsFrom) {
        columns.resize(std::size_t(columnsTo - columnsFrom + 1));
        for (int x = columnsFrom; x <= columnsTo; ++x) columns[std::size_t(x - columnsFrom)] = ramp.at(placeOf(x + 0.5));
    }
    for (int y = top; y <= bottom; ++y) {
        const double cy = y + 0.5;
        // Zero wherever the row crosses the segment's own height range, so the straight sides of
        // an upright stadium keep their full width; beyond the ends it measures into the round
        // cap.
        const double dy = cy - std::clamp(cy, y0, y1);
        if (std::abs(dy) >= outer) continue;
        const double reach = std::sqrt(outer * outer - dy * dy);
        // -1 marks a row with no fully covered pixels, near the top or bottom or throughout a very
        // thin shape.
        const double whole = std::abs(dy) < solid ? std::sqrt(solid * solid - dy * dy) : -1;
        const int first = std::max(target.bounds.left(), int(std::ceil(x0 - reach - 0.5)));
        const int last = std::min(target.bounds.right(), int(std::floor(x1 + reach - 0.5)));
        const quint32 rowColour = acrossY ? ramp.at(placeOf(cy)) : 0;
        if (acrossY && qAlpha(rowColour) == 0) continue;
        auto* line = reinterpret_cast<quint32*>(target.image->scanLine(y));
        const auto colourAt = [&](int x) { return acrossY ? rowColour : columns[std::size_t(x - columnsFrom)]; };
        // The pixels wholly inside, as one run.
        const int wholeFirst = whole >= 0 ? std::max(first, int(std::ceil(x0 - whole - 0.5))) : last + 1;
        // Without a whole run, wholeFirst is last + 1, so the run is empty and the loop below
        // treats each pixel as rim.
        const int wholeLast = whole >= 0 ? std::min(last, int(std::floor(x1 + whole - 0.5))) : last;
        for (int x = wholeFirst; x <= wholeLast; ++x) veradBlendCovered(line[x], colourAt(x), 255);
        for (int x = first; x <= last; ++x) {
            if (x >= wholeFirst && x <= wholeLast) {
                // Jumps over the run already blended; blending it again would make translucent
                // colours too strong.
                x = wholeLast;
                continue;
            }
            const double cx = x + 0.5;
            const quint32 colour = colourAt(x);
            if (qAlpha(colour) == 0) continue;
            const double dx = cx - std::clamp(cx, x0, x1);
            const double distance = std::sqrt(dx * dx + dy * dy);
            // dx and dy over the distance give the edge's direction at this pixel, and the curve
            // is taken as a straight line across it. Radius minus distance is positive inside: at
            // radius 10 and distance 10 the edge passes through the pixel's centre. At distance
            // zero any unit direction will do.
            const double a = distance > 1e-9 ? dx / distance : 0;
            const double b = distance > 1e-9 ? dy / distance : 1;
            const quint32 level = m3CoverageLevel(m3HalfPlaneCoverage(a, b, radius - distance));
            if (level > 0) veradBlendCovered(line[x], colour, level);
        }
    }
}

// Uses the stadium's rim method, but the colour depends on the distance from the centre, so it is
// looked up for each pixel instead of per row or column. The gradient has a radius of its own:
// with 20, a pixel 5 away takes the ramp at 0.25, however large the disc is.
void m3FillRadialDisc(const M3DirectTarget& target, QPointF centre, double radius, const M3Ramp& ramp, double gradientRadius)
{
    if (target.image == nullptr || !(radius > 0) || !(gradientRadius > 0)) return;
    const double outer = radius + kM3HalfDiagonal;
    const double solid = radius - kM3HalfDiagonal;
    const int top = std::max(target.bounds.top(), int(std::floor(centre.y() - outer)));
    const int bottom = std::min(target.bounds.bottom(), int(std::ceil(centre.y() + outer)));
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - centre.y();
        if (std::abs(dy) >= outer) continue;
        const double reach = std::sqrt(outer * outer - dy * dy);
        const double whole = std::abs(dy) < solid ? std::sqrt(solid * solid - dy * dy) : -1;
        const int first = std::max(target.bounds.left(), int(std::ceil(centre.x() - reach - 0.5)));
        const int last = std::min(target.bounds.right(), int(std::floor(centre.x() + reach - 0.5)));
        auto* line = reinterpret_cast<quint32*>(target.image->scanLine(y));
        for (int x = first; x <= last; ++x) {
            const double dx = x + 0.5 - centre.x();
            const double distance = std::sqrt(dx * dx + dy * dy);
            const quint32 colour = ramp.at(distance / gradientRadius);
            if (qAlpha(colour) == 0) continue;
            if (whole >= 0 && std::abs(dx) <= whole) {
                veradBlendCovered(line[x], colour, 255);
                continue;
            }
            const double a = distance > 1e-9 ? dx / distance : 1;
            const double b = distance > 1e-9 ? dy / distance : 0;
            const quint32 level = m3CoverageLevel(m3HalfPlaneCoverage(a, b, radius - distance));
            if (level > 0) veradBlendCovered(line[x], colour, level);
        }
    }
}

void m3BlendImage(const M3DirectTarget& target, const QImage& image, QPoint topLeft, double opacity)
{
    // Source rows are read as premultiplied 32-bit pixels, so an image in another format draws
    // nothing.
    if (target.image == nullptr || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    // The engine keeps opacity in 256ths and scales it to 255ths for its blend.
    const quint32 level = quint32((std::lround(std::clamp(opacity, 0.0, 1.0) * 256) * 255) >> 8);
    // Opacity 1 gives 255, and 0.5 gives 128 and then 127. A single 256th comes out as 0 and ends
    // here.
    if (level == 0) return;
    const QRect area = QRect(topLeft, image.size()) & target.bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The source pointer is shifted back by the left offset so that one x serves both rows;
        // the intersection above keeps x and y inside the source.
        const auto* from = reinterpret_cast<const quint32*>(image.constScanLine(y - topLeft.y())) - topLeft.x();
        auto* line = reinterpret_cast<quint32*>(target.image->scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (from[x] != 0) veradBlendCovered(line[x], from[x], level);
    }
}

} // namespace kavo::match3
