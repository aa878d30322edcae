// A countdown ring, the time a seat or a question has left: its track round the ring's box, then from the top
// clockwise the arc of what is left with round ends, none once nothing is. The painter is left as it was.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace kavo {

inline void paintGameCountdownRing(QPainter& painter, const QRectF& ring, double fraction, double stroke, const QColor& track,
                                   const QColor& arc)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(ring);
    const double left = std::clamp(fraction, 0.0, 1.0);
    if (left > 0) {
        painter.setPen(QPen(arc, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles anticlockwise from three o'clock, in sixteenths of a degree.
        painter.drawArc(ring, 90 * 16, -int(std::lround(left * 360 * 16)));
    }
    painter.restore();
}

} // namespace kavo
