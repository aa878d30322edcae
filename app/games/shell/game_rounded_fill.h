// A rounded fill, the commonest first stroke of a game's small widgets: the painter antialiased and
// without an outline, the box filled with the brush. The painter keeps those settings for what follows.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QRectF>

namespace kavo {

inline void gameFillRounded(QPainter& painter, const QRectF& box, const QBrush& brush, double radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace kavo
