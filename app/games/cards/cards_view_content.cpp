#include "games/cards/cards_view_content.h"

#include <QLayout>

namespace kavo::cards {

void retireContent(QWidget& view, QWidget* content)
{
    if (!content) return;
    content->hide();
    if (view.layout()) view.layout()->removeWidget(content);
    content->deleteLater();
}

} // namespace kavo::cards
