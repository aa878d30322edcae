// The rounded card of the overlays.
#include "verad/verad_dialog_panel.h"

#include <QPainter>
#include <QPainterPath>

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
    QPainterPath path;
    path.moveTo(r.left(), r.top() + top_);
    path.arcTo(QRectF(r.left(), r.top(), 2 * top_, 2 * top_), 180, -90);
    path.arcTo(QRectF(r.right() - 2 * top_, r.top(), 2 * top_, 2 * top_), 90, -90);
    path.arcTo(QRectF(r.right() - 2 * bottom_, r.bottom() - 2 * bottom_, 2 * bottom_, 2 * bottom_), 0, -90);
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom_, 2 * bottom_, 2 * bottom_), 270, -90);
    path.closeSubpath();
    painter.fillPath(path, QColor::fromRgba(color_));
}

} // namespace kavo
