// The board's centred text.
#include "games/shell/board_centred_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo {

// Makes the font for board text and draws a string around a point, measuring it by its advance
// width and the font's ascent and descent.
QFont boardTextFont(const QString& family, double pixelSize, int weight)
{
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

void paintBoardCentredText(QPainter& painter, const QString& text, const QFont& font, QColor colour, QPointF centre)
{
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    // Puts the middle of ascent plus descent on the centre: at y 50 with ascent 12 and descent 4
    // the baseline is 54, spanning 42 to 58.
    const double baseline = centre.y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(centre.x() - width / 2, baseline), text);
    painter.restore();
}

} // namespace kavo
