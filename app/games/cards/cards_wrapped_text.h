// A seat panel's note: its text wrapped to the width it is given, as high as its lines, in the colour its
// role reads from the theme when painted. The table sets its font.
#pragma once

#include "games/shell/game_line_text.h"

#include <QString>
#include <QWidget>

namespace kavo::cards {

class CardsWrappedText final : public QWidget {
public:
    CardsWrappedText(QString text, GameLineText::Role role, QWidget* parent);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    GameLineText::Role role_;
};

} // namespace kavo::cards
