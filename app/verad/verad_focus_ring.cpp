// Painting of the focus ring.
#include "verad/verad_focus_ring.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace kavo {

bool veradShowsFocusRing(const QWidget* widget)
{
    return widget != nullptr && widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool veradIsKeyboardFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

void veradNoteKeyboardUse(QWidget* widget)
{
    if (widget == nullptr) return;
    QWidget* window = widget->window();
    if (window->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->update();
}

void veradPaintFocusRing(QPainter& painter, const QPainterPath& line, const VeradTokens& tokens)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(tokens.accent), kVeradFocusRingWidth));
    painter.drawPath(line);
    painter.restore();
}

QPainterPath veradFocusStadium(const QRectF& box)
{
    const double half = kVeradFocusRingWidth / 2;
    const QRectF line = box.adjusted(half, half, -half, -half);
    QPainterPath path;
    if (line.isEmpty())
        return path;
    const double r = std::min(line.width(), line.height()) / 2;
    path.addRoundedRect(line, r, r);
    return path;
}

} // namespace kavo
