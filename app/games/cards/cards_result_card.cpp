// The card a table's result stands on.
#include "games/cards/cards_result_card.h"

#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QLinearGradient>
#include <QPainter>

namespace kavo::cards {

CardsResultCard::CardsResultCard(bool won, double headerHeight, QColor darkWarm, QWidget* parent)
    : QWidget(parent), won_(won), headerHeight_(headerHeight), darkWarm_(darkWarm)
{
}

void CardsResultCard::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient header(QPointF(0, 0), QPointF(0, headerHeight_));
    // The warm colour counts only for a win; otherwise the band starts from the raised surface in
    // both themes.
    const QColor warm = t.isDark() ? darkWarm_ : QColor::fromRgba(0xFFFFE7A8);
    header.setColorAt(0, won_ ? warm : QColor::fromRgba(t.surfaceRaised));
    header.setColorAt(1, QColor::fromRgba(t.surface));
    painter.setPen(Qt::NoPen);
    painter.setBrush(header);
    // Only the band is painted here, with all four corners rounded. Its gradient ends in the
    // surface colour, so on a ground of that colour the lower corners do not show.
    painter.drawRoundedRect(QRectF(0, 0, width(), headerHeight_), 20, 20);
}

} // namespace kavo::cards
