// The rounded card of the overlays.
#include "verad/verad_dialog_panel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavo {

VeradDialogPanel::VeradDialogPanel(QWidget* parent, QRgb color, double topRadius, double bottomRadius)
    : QWidget(parent), color_(color), top_(topRadius), bottom_(bottomRadius)
{
}

void VeradDialogPanel::setLook(QRgb color, double topRadius, double bottomRadius)
{
    color_ = color;
    top_ = topRadius;
    bottom_ = bottomRadius;
    update();
}

void VeradDialogPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double most = std::min(r.width(), r.height()) / 2;
    const double top = std::clamp(top_, 0.0, most);
    const double bottom = std::clamp(bottom_, 0.0, most);
    QPainterPath path;
    // Each corner an arc, or the plain corner point when its radius is 0 (an arc of an empty box adds
    // nothing, which would leave the panel only its top strip).
    const auto corner = [&path](QPointF point, double radius, QPointF centre, double fromAngle) {
        if (radius > 0)
            path.arcTo(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), fromAngle, -90);
        else
            path.lineTo(point);
    };
    path.moveTo(r.left(), r.top() + top);
    corner(r.topLeft(), top, r.topLeft() + QPointF(top, top), 180);
    corner(r.topRight(), top, r.topRight() + QPointF(-top, top), 90);
    corner(r.bottomRight(), bottom, r.bottomRight() + QPointF(-bottom, -bottom), 0);
    corner(r.bottomLeft(), bottom, r.bottomLeft() + QPointF(bottom, -bottom), 270);
    path.closeSubpath();
    painter.fillPath(path, QColor::fromRgba(color_));
}

} // namespace kavo
