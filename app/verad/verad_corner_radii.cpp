/*
 * Traces a box's outline clockwise from its top edge as straight sides joined by quarter arcs.
 */
#include "verad/verad_corner_radii.h"

#include <algorithm>

namespace kavo {

double VeradCornerRadii::largest() const { return std::max({topLeft, topRight, bottomLeft, bottomRight}); }

QPainterPath veradRoundedPath(const QRectF& box, const VeradCornerRadii& radii)
{
    // A box of negative size gives 0, since std::clamp needs an upper bound no lower than its
    // lower one.
    const double limit = std::max(0.0, std::min(box.width(), box.height()) / 2);
    const auto cut = [limit](double r) { return std::clamp(r, 0.0, limit); };
    const double tl = cut(radii.topLeft), tr = cut(radii.topRight), bl = cut(radii.bottomLeft), br = cut(radii.bottomRight);
    QPainterPath path;
    path.moveTo(box.left() + tl, box.top());
    path.lineTo(box.right() - tr, box.top());
    // Qt counts angles anticlockwise from three o'clock, so this corner starts at 90 and sweeps by
    // -90 to turn clockwise.
    path.arcTo(QRectF(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(box.right(), box.bottom() - br);
    path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(box.left() + bl, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(box.left(), box.top() + tl);
    path.arcTo(QRectF(box.left(), box.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace kavo
