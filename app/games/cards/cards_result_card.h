// The card a table's result stands on: the theme's surface under a header band that fades from warm gold
// (a win; in the dark theme the table's faint gold) or the raised surface down into it, its top corners
// rounded.
#pragma once

#include <QColor>
#include <QWidget>

namespace kavo::cards {

class CardsResultCard final : public QWidget {
public:
    CardsResultCard(bool won, double headerHeight, QColor darkWarm, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool won_;
    double headerHeight_;
    QColor darkWarm_;
};

} // namespace kavo::cards
