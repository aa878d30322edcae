/*
 * Lays the given widgets out in a row and paints a rounded fill behind them, with an optional drop
 * shadow and border taken from the look.
 */
#include "games/cards/cards_plate.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace kavo::cards {

CardsPlate::CardsPlate(const CardsPlateLook& look, const std::vector<QWidget*>& children, QWidget* parent)
    : QWidget(parent), look_(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look_.margins);
    row->setSpacing(look_.spacing);
    for (QWidget* child : children) {
        if (!child) continue;
        child->setParent(this);
        row->addWidget(child, 0, look_.align);
    }
    adjustSize();
}

void CardsPlate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the half of the border's 1.2 px that falls outside the fill, and
    // below it for the shadow: with 3 px kept free, the shadow's copy 2 px lower still ends 1 px
    // above the widget's edge.
    const QRectF box = look_.inset ? QRectF(rect()).adjusted(1, 1, -1, look_.shadow ? -3 : -1) : QRectF(rect());
    // A radius larger than the plate gives a pill: 999 on a box 30 high becomes 15.
    const double radius = std::min(look_.radius, box.height() / 2);
    if (look_.shadow) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawRoundedRect(box.translated(0, 2), radius, radius);
    }
    painter.setBrush(QColor::fromRgba(look_.color));
    painter.setPen(look_.border ? QPen(QColor::fromRgba(*look_.border), 1.2) : QPen(Qt::NoPen));
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace kavo::cards
