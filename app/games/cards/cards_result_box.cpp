// The box behind a result sheet's layout.
#include "games/cards/cards_result_box.h"

#include "games/shell/game_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QLinearGradient>
#include <QPainter>

namespace kavo::cards {

CardsResultBox::CardsResultBox(GameLineText::Role fill, double radius, QWidget* parent, GameLineText::Role fillEnd, bool vertical)
    : QWidget(parent), fill_(std::move(fill)), end_(std::move(fillEnd)), radius_(radius), vertical_(vertical)
{
    veradWatchScopes(this);
}

void CardsResultBox::paintEvent(QPaintEvent*)
{
    // Colours are read from the tokens at each paint and never stored, so a repaint is enough to
    // take on a changed theme.
    const VeradTokens& t = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (outline_) painter.setPen(QPen(QColor::fromRgba(outline_(t)), 1));
    else painter.setPen(Qt::NoPen);
    if (end_) {
        // The gradient runs over the whole widget, not the inset shape: with an inset of 10 in a
        // box 100 high, the shape's top edge is already a tenth of the way to the second colour.
        QLinearGradient gradient(QPointF(0, 0), vertical_ ? QPointF(0, height()) : QPointF(width(), 0));
        gradient.setColorAt(0, QColor::fromRgba(fill_(t)));
        gradient.setColorAt(1, QColor::fromRgba(end_(t)));
        painter.setBrush(gradient);
    } else {
        painter.setBrush(QColor::fromRgba(fill_(t)));
    }
    // The outline is centred on this edge, so an inset of at least 0.5 keeps its full 1 px inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_), radius_, radius_);
}

} // namespace kavo::cards
