// A seat panel's wrapped note.
#include "games/cards/cards_wrapped_text.h"

#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QPainter>

#include <algorithm>

namespace kavo::cards {

CardsWrappedText::CardsWrappedText(QString text, GameLineText::Role role, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), role_(std::move(role))
{
    setAccessibleName(text_);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag in the policy, layouts would not ask heightForWidth and the note would
    // keep its hinted height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CardsWrappedText::heightForWidth(int width) const
{
    // The box is 10000 high so that the width alone decides the wrapping; a width of 0 or less is
    // measured as 1.
    return fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 10000), Qt::TextWordWrap, text_).height() + 2;
}

// The width is that of the unwrapped text, the height that of the text wrapped at 320.
QSize CardsWrappedText::sizeHint() const { return {fontMetrics().horizontalAdvance(text_) + 2, heightForWidth(320)}; }

QSize CardsWrappedText::minimumSizeHint() const { return {40, fontMetrics().height()}; }

void CardsWrappedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(role_(gameTokens(this))));
    painter.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
}

} // namespace kavo::cards
