// The inset outline border's shapes, painting and arithmetic.
#include "verad/verad_inset_outline_border.h"

#include "verad/verad_color.h"

#include <QHashFunctions>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavo {
namespace {

// Computes and strokes a rounded outline whose rectangle may be shorter than the field it belongs
// to. The paths and the painting all start from visibleRect and build their shape with rounded, so
// they agree on where the pill lies. The other functions derive new borders by scaling, blending
// or replacing the side.
QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    // The radius is limited to half the shorter side: 20 in a box of 100 by 30 becomes 15.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

QRectF VeradInsetOutlineInputBorder::visibleRect(const QRectF& rect) const
{
    // A height of 56 with an inset of 8 leaves 40; a height of 16 would leave nothing, so the
    // rectangle stays whole.
    if (inset <= 0 || rect.height() <= 2 * inset)
        return rect;
    return rect.adjusted(0, inset, 0, -inset);
}

QPainterPath VeradInsetOutlineInputBorder::outerPath(const QRectF& rect) const
{
    return rounded(visibleRect(rect), radius);
}

QPainterPath VeradInsetOutlineInputBorder::innerPath(const QRectF& rect) const
{
    const double w = side.width;
    // Reducing the radius by the line width keeps the inner corners concentric with the outer
    // ones: radius 20 and width 2 give 18.
    return rounded(visibleRect(rect).adjusted(w, w, -w, -w), std::max(0.0, radius - w));
}

void VeradInsetOutlineInputBorder::paint(QPainter& painter, const QRectF& rect, double gapStart, double gapExtent,
                                         double gapPercentage, Qt::LayoutDirection direction) const
{
    if (side.width <= 0 || qAlpha(side.color) == 0)
        return;
    const QRectF visible = visibleRect(rect);
    const double w = side.width;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double notch = gapExtent * gapPercentage;
    if (notch > 0) {
        // Leave the top edge open under the label.
        const double extent = notch + 2 * gapPadding;
        // With gapStart 16, padding 4 and a notch of 60, the opening is 68 wide and starts 12 from
        // the left edge, or ends 12 from the right edge in right-to-left text.
        const double start = direction == Qt::RightToLeft ? visible.right() - gapStart - extent + gapPadding
                                                          : visible.left() + gapStart - gapPadding;
        QPainterPath keep;
        keep.addRect(rect.adjusted(-w, -w, w, w));
        QPainterPath gap;
        gap.addRect(QRectF(start, visible.top() - w, extent, 2 * w));
        painter.setClipPath(keep.subtracted(gap), Qt::IntersectClip);
    }
    painter.setPen(QPen(QColor::fromRgba(side.color), w));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so moving the path in by half the width keeps the whole line
    // inside the visible rectangle.
    painter.drawPath(rounded(visible.adjusted(w / 2, w / 2, -w / 2, -w / 2), std::max(0.0, radius - w / 2)));
    painter.restore();
}

VeradInsetOutlineInputBorder VeradInsetOutlineInputBorder::scaled(double t) const
{
    return {{side.color, std::max(0.0, side.width * t)}, radius * t, gapPadding * t, inset * t};
}

VeradInsetOutlineInputBorder VeradInsetOutlineInputBorder::withSide(VeradBorderSide newSide) const
{
    VeradInsetOutlineInputBorder copy = *this;
    copy.side = newSide;
    return copy;
}

VeradInsetOutlineInputBorder VeradInsetOutlineInputBorder::lerp(const VeradInsetOutlineInputBorder& a,
                                                                const VeradInsetOutlineInputBorder& b, double t)
{
    // A t outside 0 to 1 extrapolates; only the width is then held at 0 or more.
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return {{veradLerp(a.side.color, b.side.color, t), std::max(0.0, mix(a.side.width, b.side.width))},
            mix(a.radius, b.radius), mix(a.gapPadding, b.gapPadding), mix(a.inset, b.inset)};
}

std::size_t qHash(const VeradInsetOutlineInputBorder& border, std::size_t seed) noexcept
{
    return qHashMulti(seed, border.side.color, border.side.width, border.radius, border.gapPadding, border.inset);
}

} // namespace kavo
