// The online card tables' action row pieces in a table's own look: the stadium action button (disabled
// without an action, then its fill at 38 % and its text at 55 %; named by its text; Enter and Space press it)
// and the status pill (dark glass, its text light on one line, cut with an ellipsis).
#pragma once

#include "verad/verad_painted_button.h"

#include <QFont>
#include <QMarginsF>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kavo::cards {

struct CardsActionLook {
    QFont font;
    int minWidth = 78;       // the whole button's
    int padding = 36;        // added to the text's width
    int height = 44;
    QMarginsF inset{1, 1, 1, 2}; // the stadium inside the button
    double shadowDrop = 1.5; // the soft drop under an enabled button
    int shadowAlpha = 40;
};

class CardsActionButton : public VeradPaintedButton {
public:
    CardsActionButton(QString text, std::function<void()> onPressed, CardsActionLook look, QRgb fill, QRgb ink,
                      QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QRgb fill() const { return fill_; }

protected:
    void paintButton(QPainter& painter) override;

private:
    const CardsActionLook look_;
    QRgb fill_;
    QRgb ink_;
};

// The colours the tables' action rows share: the plain button's fill and ink, the warm and the cool accent.
inline constexpr QRgb kCardsActionFill = 0xF2FFFFFF;
inline constexpr QRgb kCardsActionInk = 0xFF1F2433;
inline constexpr QRgb kCardsAmber = 0xFFFFB020;
inline constexpr QRgb kCardsTeal = 0xFF14B8A6;

struct CardsPillLook {
    QFont font;
    int padding = 32;     // added to the text's width
    int alpha = 71;       // of the black glass
    QRgb ink = 0xFFFFFFFF;
    double sideRoom = 12; // kept free of text on either side
    bool roundToHeight = false; // the radius shrinks to half the height below 36
    QSizePolicy::Policy widthPolicy = QSizePolicy::Maximum;
};

class CardsStatusPill : public QWidget {
public:
    CardsStatusPill(QString text, CardsPillLook look, QWidget* parent = nullptr);
    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CardsPillLook look_;
    QString text_;
};

} // namespace kavo::cards
