// The card tables' rules pages.
#include "games/cards/cards_rules_pages.h"

#include "base/errors.h"
#include "games/shell/game_text_book.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo::cards {

CardsRuleFelt::CardsRuleFelt(const QString& prefix, QString id, double radius, QWidget* parent)
    : QWidget(parent), id_(std::move(id)), radius_(radius)
{
    setObjectName(prefix + id_);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CardsRuleFelt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), radius_, radius_);
    // The clip must be set before the felt is painted. A paintFelt that needs a clip of its own
    // has to intersect it with this one, because QPainter replaces the clip by default and the
    // felt would then reach into the rounded corners.
    painter.setClipPath(panel);
    paintFelt(painter);
}

std::vector<RulesPage> cardsRulesPages(const QStringList& ids, const std::function<QString(const QString& key)>& text,
                                       const std::function<QWidget*(const QString& id)>& picture)
{
    std::vector<RulesPage> pages;
    // Pages keep the order of the ids, and a repeated id makes a second page with its own call to
    // picture. An id "deal" reads the texts "deal_t" and "deal_b".
    for (const QString& id : ids)
        pages.push_back({text(id + QStringLiteral("_t")), picture(id), text(id + QStringLiteral("_b"))});
    return pages;
}

QString cardsRulesText(const GameTextBook& book, const QWidget* context, const QString& key)
{
    // Checked before the look-up so that a missing key stops here with its name in the error.
    if (!book.table().contains(key)) throw StateError("no rules text " + key.toStdString());
    return book.text(context, key);
}

} // namespace kavo::cards
