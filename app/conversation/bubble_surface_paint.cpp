#include "conversation/bubble_surface_paint.h"

#include "appearance/bubble_style.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_shadow_paint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

bool wholeNumber(double value) { return std::isfinite(value) && value == std::floor(value); }

// Whether the box lies on whole device pixels of a painter that only moves and scales by a whole ratio.
bool onDevicePixels(const QPainter& painter, const QRectF& box, double ratio)
{
    const QTransform device = painter.deviceTransform();
    const QPointF origin = device.map(box.topLeft());
    return device.type() <= QTransform::TxScale && wholeNumber(ratio) && device.m11() == ratio && device.m22() == ratio &&
           wholeNumber(origin.x()) && wholeNumber(origin.y()) && wholeNumber(box.width() * ratio) &&
           wholeNumber(box.height() * ratio);
}

} // namespace

void paintBubbleDecoration(QPainter& painter, const BubbleDecoration& d, const QRectF& box)
{
    const double ratio = veradPixelRatio(painter);
    const bool plain = !d.gradient && !(d.border && qAlpha(*d.border) > 0) && qAlpha(d.fill) == 255 && painter.opacity() >= 1 &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver && !box.isEmpty();
    if (!plain || !onDevicePixels(painter, box, ratio)) {
        d.paint(painter, box);
        return;
    }
    // The radii as the rounded path clamps them, and the columns of whole device pixels at either side
    // that hold their curves.
    const double limit = std::min(box.width(), box.height()) / 2;
    const auto cut = [limit](double r) { return std::clamp(r, 0.0, limit); };
    const double tl = cut(d.radii.topLeft), tr = cut(d.radii.topRight), bl = cut(d.radii.bottomLeft), br = cut(d.radii.bottomRight);
    const auto column = [ratio](double a, double b) { return std::ceil(std::max(a, b) * ratio) / ratio; };
    const double leftColumn = column(tl, bl), rightColumn = column(tr, br);
    if (leftColumn + rightColumn > box.width()) {
        // Columns that meet would draw their shared pixels twice.
        d.paint(painter, box);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!d.shadows.empty()) veradPaintBoxShadows(painter, box, d.radii.largest(), d.shadows, true);
    const QColor fill = QColor::fromRgba(d.fill);
    const double left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();

    // Between the columns the shape's sides are straight along whole pixels: a plain rectangle.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (box.width() - leftColumn - rightColumn > 0)
        painter.fillRect(QRectF(left + leftColumn, top, box.width() - leftColumn - rightColumn, box.height()), fill);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each column: the shape's piece in it, its arcs drawn as the rounded path draws them, in its direction.
    QPainterPath leftPiece;
    leftPiece.moveTo(left + leftColumn, bottom);
    leftPiece.lineTo(left + bl, bottom);
    leftPiece.arcTo(QRectF(left, bottom - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    leftPiece.lineTo(left, top + tl);
    leftPiece.arcTo(QRectF(left, top, 2 * tl, 2 * tl), 180, -90);
    leftPiece.lineTo(left + leftColumn, top);
    leftPiece.closeSubpath();
    if (leftColumn > 0) painter.fillPath(leftPiece, fill);
    QPainterPath rightPiece;
    rightPiece.moveTo(right - rightColumn, top);
    rightPiece.lineTo(right - tr, top);
    rightPiece.arcTo(QRectF(right - 2 * tr, top, 2 * tr, 2 * tr), 90, -90);
    rightPiece.lineTo(right, bottom - br);
    rightPiece.arcTo(QRectF(right - 2 * br, bottom - 2 * br, 2 * br, 2 * br), 0, -90);
    rightPiece.lineTo(right - rightColumn, bottom);
    rightPiece.closeSubpath();
    if (rightColumn > 0) painter.fillPath(rightPiece, fill);
    painter.restore();
}

} // namespace kavo
