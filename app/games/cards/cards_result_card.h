// The card a table's result stands on: the theme's surface under a header band that fades from warm gold
// (a win) or the raised surface down into it, its top corners rounded.
#pragma once

#include <QWidget>

namespace kavo::cards {

class CardsResultCard final : public QWidget {
public:
    CardsResultCard(bool won, double headerHeight, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool won_;
    double headerHeight_;
};

} // namespace kavo::cards
