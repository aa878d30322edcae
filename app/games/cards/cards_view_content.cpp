/*
 * Sets a view up as a focusable column without margins, and detaches old content from it at once
 * while the deletion waits for the event loop.
 */
#include "games/cards/cards_view_content.h"

#include <QVBoxLayout>

namespace kavo::cards {

void contentColumnOf(QWidget& view, const QString& name)
{
    view.setObjectName(name);
    view.setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(&view);
    column->setContentsMargins(0, 0, 0, 0);
}

void retireContent(QWidget& view, QWidget* content)
{
    if (!content) return;
    content->hide();
    if (view.layout()) view.layout()->removeWidget(content);
    content->deleteLater();
}

} // namespace kavo::cards
