// The widgets the card tables' rules sheets share: the chip that pads a label on a pill, the glyph icon,
// the deck in one row whose card width follows the width the row is given, and the centred row of items.
#pragma once

#include "games/cards/cards_face.h"

#include <QRgb>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QVBoxLayout;
enum class VeradGlyph;

namespace kavo::cards {

// A label in the game's own text look, made by `label` as the chip's child, padded 10 × 6 on a pill of
// radius 14; the chip speaks as its label does.
class CardsRuleChip final : public QWidget {
public:
    CardsRuleChip(const QString& objectName, QRgb background, const std::function<QWidget*(QWidget* chip)>& label,
                  QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb background_;
};

// A glyph of the size in one colour, as large as it is drawn.
[[nodiscard]] QWidget* cardsRuleIcon(VeradGlyph glyph, double size, QRgb colour, QWidget* parent = nullptr);

// The cards of `ids` in one row, centred; their width is `cardWidth` of the row's width (at most 44).
class CardsRuleDeckRow final : public QWidget {
public:
    CardsRuleDeckRow(const QString& objectName, std::vector<int> ids, double (*cardWidth)(double available), QWidget* parent);
    [[nodiscard]] double shownCardWidth() const { return cardWidth_(width()); }
    // The row at its widest cards, with the margins the width rule keeps.
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> ids_;
    double (*cardWidth_)(double available);
    DdzCardArt art_;
};

// A row at the foot of the column with the items side by side in its middle, `spacing` apart.
void cardsRuleCentredRow(QVBoxLayout* column, std::initializer_list<QWidget*> items, int spacing = 6);
// The same with the room left shared out evenly before, between and after the items.
void cardsRuleSpreadRow(QVBoxLayout* column, std::initializer_list<QWidget*> items, int spacing = 6);

} // namespace kavo::cards
