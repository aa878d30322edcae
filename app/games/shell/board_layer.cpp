// A layer of a placement board.
#include "games/shell/board_layer.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo {

// Runs a stored painter under the zoom its board sets, clipped to rounded corners. A new painter
// or a changed view schedules a repaint, while setting the same view again costs nothing.
BoardLayer::BoardLayer(Painter painter, QWidget* parent) : QWidget(parent), painter_(std::move(painter))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void BoardLayer::setPainter(Painter painter)
{
    painter_ = std::move(painter);
    update();
}

void BoardLayer::setView(const QTransform& transform, double cornerRadius, bool zoomed)
{
    if (transform == transform_ && cornerRadius == cornerRadius_ && zoomed == zoomed_) return;
    transform_ = transform;
    cornerRadius_ = cornerRadius;
    zoomed_ = zoomed;
    update();
}

void BoardLayer::paintEvent(QPaintEvent*)
{
    // Counted before the painter test, so a paint event without a painter counts too.
    ++paints_;
    if (!painter_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    // Clipped before the zoom is applied, so the corners stay on the widget's edge however far the
    // board is zoomed.
    painter.setClipPath(corners);
    // Combined with the painter's transform, not put in its place.
    painter.setTransform(transform_, true);
    painter_(painter, BoardLayerFrame{double(width()), zoomed_, devicePixelRatioF()});
}

} // namespace kavo
