// The board's centred text.
#include "games/shell/board_centred_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kavo {

void paintBoardCentredText(QPainter& painter, const QString& text, const QFont& font, QColor colour, QPointF centre)
{
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    const double baseline = centre.y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(centre.x() - width / 2, baseline), text);
    painter.restore();
}

} // namespace kavo
