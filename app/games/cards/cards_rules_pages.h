// The card tables' rules pages: each page's picture on the table's felt (named for its page, clipped to a
// rounded rectangle), the pages made from a list of page ids, and the look-up that refuses a missing key.
#pragma once

#include "games/shell/rules_sheet_frame.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace kavo {
class GameTextBook;
}

namespace kavo::cards {

// A page's picture: named "<prefix><id>", translucent outside its felt, which the table paints inside the
// rectangle rounded by the radius. The table fills its content.
class CardsRuleFelt : public QWidget {
public:
    CardsRuleFelt(const QString& prefix, QString id, double radius, QWidget* parent);
    [[nodiscard]] const QString& id() const { return id_; }

protected:
    // The felt at the picture's size, already clipped and antialiased.
    virtual void paintFelt(QPainter& painter) const = 0;
    void paintEvent(QPaintEvent* event) final;

private:
    QString id_;
    double radius_;
};

// One page per id: its title "<id>_t", the picture `picture` makes for it and its body "<id>_b".
[[nodiscard]] std::vector<RulesPage> cardsRulesPages(const QStringList& ids,
                                                     const std::function<QString(const QString& key)>& text,
                                                     const std::function<QWidget*(const QString& id)>& picture);

// The key's text in the context's language; a key the book lacks is a StateError ("no rules text <key>").
[[nodiscard]] QString cardsRulesText(const GameTextBook& book, const QWidget* context, const QString& key);

} // namespace kavo::cards
