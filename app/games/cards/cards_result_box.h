// A box painted behind a result sheet's layout: rounded, filled in the colour its role reads from the theme
// (or a gradient from it to a second, down or across), with an optional 1-px outline; it repaints when the
// theme changes.
#pragma once

#include "games/shell/game_line_text.h"

#include <QWidget>

namespace kavo::cards {

class CardsResultBox final : public QWidget {
public:
    CardsResultBox(GameLineText::Role fill, double radius, QWidget* parent, GameLineText::Role fillEnd = {}, bool vertical = true);
    void setOutline(GameLineText::Role outline) { outline_ = std::move(outline); }
    // The rounded shape this far inside the widget's edges.
    void setInset(double inset) { inset_ = inset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GameLineText::Role fill_;
    GameLineText::Role end_;
    GameLineText::Role outline_;
    double radius_;
    bool vertical_;
    double inset_ = 0;
};

} // namespace kavo::cards
