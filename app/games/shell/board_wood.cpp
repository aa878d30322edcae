// The wood's base and its grain's dice.
#include "games/shell/board_wood.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kavo {

void paintBoardWoodBase(QPainter& painter, QSizeF size, const BoardWood& wood)
{
    const double w = size.width();
    const double h = size.height();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, w, h);
    base.setColorAt(0, QColor::fromRgba(wood.tones[0]));
    base.setColorAt(0.5, QColor::fromRgba(wood.tones[1]));
    base.setColorAt(1, QColor::fromRgba(wood.tones[2]));
    painter.fillRect(QRectF(0, 0, w, h), base);
}

void paintBoardBevel(QPainter& painter, QSizeF size, QColor light, QColor dark, double radius)
{
    const double w = size.width();
    QLinearGradient bevel(0, 0, w, size.height());
    bevel.setColorAt(0, light);
    bevel.setColorAt(1, dark);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(bevel), 0.008 * w));
    const double inset = 0.004 * w;
    painter.drawRoundedRect(QRectF(inset, inset, w - 2 * inset, size.height() - 2 * inset), radius, radius);
}

BoardGrainDice::BoardGrainDice(unsigned seed, double width) : generator_(seed), scale_(std::max(width, 60.0) / 400) {}

} // namespace kavo
