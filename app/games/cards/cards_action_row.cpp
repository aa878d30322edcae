// The action row's stadium button and status pill.
#include "games/cards/cards_action_row.h"

#include "games/cards/cards_painters.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavo::cards {

CardsActionButton::CardsActionButton(QString text, std::function<void()> onPressed, CardsActionLook look, QRgb fill, QRgb ink,
                                     QWidget* parent)
    : VeradPaintedButton(parent), look_(std::move(look)), fill_(fill), ink_(ink)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    // Tested before onPressed is moved into the connection below, as a moved-from function could
    // read as empty and leave the button disabled.
    setEnabled(bool(onPressed));
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    setFont(look_.font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize CardsActionButton::sizeHint() const
{
    const int width = QFontMetrics(font()).horizontalAdvance(text()) + look_.padding;
    // At the default look a text 30 wide asks for 30 + 36 = 66 and gets the minimum 78; one 60
    // wide gets 96.
    return QSize(std::max(look_.minWidth, width), look_.height);
}

void CardsActionButton::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the drop below the stadium: at the defaults a 78 by 44 button has
    // a box of 76 by 41.
    const QRectF box = QRectF(rect()).marginsRemoved(look_.inset);
    // The outline that was painted is kept, so the focus ring below follows the same shape.
    const QPainterPath shape = ddzPaintStadium(painter, box, fill_, ink_, isEnabled(), look_.shadowDrop, look_.shadowAlpha);
    painter.setFont(font());
    // The 16 taken off leaves at least about 8 free on each side of the centred text.
    painter.drawText(box, Qt::AlignCenter, QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(box.width()) - 16));
    paintFocusRing(painter, shape);
}

CardsStatusPill::CardsStatusPill(QString text, CardsPillLook look, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), text_(std::move(text))
{
    setFont(look_.font);
    setAccessibleName(text_);
    setSizePolicy(look_.widthPolicy, QSizePolicy::Fixed);
}

// The height of 36 goes with the corner radius of 18 in paintEvent, which is half of it.
QSize CardsStatusPill::sizeHint() const { return QSize(QFontMetrics(font()).horizontalAdvance(text_) + look_.padding, 36); }

void CardsStatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The box is one less than the widget, so a pill 36 high has a box of 35 and, with
    // roundToHeight, a radius of 17.5.
    const double radius = look_.roundToHeight ? std::min(18.0, box.height() / 2) : 18.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, look_.alpha));
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(QColor::fromRgba(look_.ink));
    painter.setFont(font());
    const QRectF inner = box.adjusted(look_.sideRoom, 0, -look_.sideRoom, 0);
    // Centred in the whole box but cut to the inner width. At the hinted size and the defaults,
    // the inner width is the text's width + 32 - 1 - 24, so the text fits with 7 to spare.
    painter.drawText(box, Qt::AlignCenter, QFontMetrics(font()).elidedText(text_, Qt::ElideRight, int(inner.width())));
}

} // namespace kavo::cards
