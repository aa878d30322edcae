// The small painted pieces of the online guandan table: the stadium action button, the status pill, the
// tool pill beside the hand, the reading chip, a rounded plate holding a row of children, the tribute
// panel's name chip and card position.
#pragma once

#include "games/cards/cards_action_row.h"
#include "games/cards/cards_face.h"
#include "games/cards/cards_plate.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_painted_button.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::guandan {

inline constexpr QRgb kGdMutedLight = 0xD9FBE6DC;

// A filled pill at least 76 × 44 inside a 4 margin, its text 15.5 at weight 800 on one line.
class GdActionButton final : public cards::CardsActionButton {
public:
    GdActionButton(QString text, std::function<void()> onPressed, QRgb fill = cards::kCardsActionFill, QRgb ink = cards::kCardsActionInk,
                   QWidget* parent = nullptr);
};

// Black at 30 %, radius 18, the text light on one line, cut with an ellipsis; its row gives it its whole text.
class GdStatusPill final : public cards::CardsStatusPill {
public:
    explicit GdStatusPill(QString text, QWidget* parent = nullptr);
};

// A tool beside the hand: a 17-point glyph and the text; warm yellow when on, black at 32 % when off.
class GdToolPill final : public VeradPaintedButton {
public:
    GdToolPill(VeradGlyph glyph, QString text, bool on, std::function<void()> onPressed, QWidget* parent = nullptr);
    [[nodiscard]] bool on() const { return on_; }
    [[nodiscard]] VeradGlyph glyph() const { return glyph_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    VeradGlyph glyph_;
    bool on_;
};

// One reading of the chooser: warm yellow when chosen, white at 90 % otherwise.
class GdReadingChip final : public VeradPaintedButton {
public:
    GdReadingChip(QString text, bool chosen, std::function<void()> onPressed, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
};

// The kit's plate in guandan's cut: the fill inside the edges, each child centred on the row; a border and a
// shadow when given.
[[nodiscard]] cards::CardsPlate* gdPlate(QRgb color, double radius, QMargins margins, const std::vector<QWidget*>& children,
                                         QWidget* parent, std::optional<QRgb> border = std::nullopt, bool shadow = false,
                                         int spacing = 8);

// A one-line text in a colour, cut with an ellipsis within its width.
class GdLine final : public QWidget {
public:
    GdLine(QString text, double size, int weight, QRgb color, QWidget* parent = nullptr, double maxWidth = 0,
           Qt::Alignment alignment = Qt::AlignLeft);
    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont lineFont() const;
    QString text_;
    double size_;
    int weight_;
    QRgb color_;
    double maxWidth_;
    Qt::Alignment alignment_;
};

// A name chip of the tribute panel: the team colour at 22 % with a border at 85 %.
[[nodiscard]] QWidget* gdNameChip(const QString& text, QRgb color, double maxWidth, QWidget* parent);

// A card position of the tribute panel, 24 wide: the card face up, face down when known, else "?".
class GdGiftCard final : public QWidget {
public:
    GdGiftCard(std::optional<int> card, bool known, int level, QWidget* parent = nullptr);
    [[nodiscard]] std::optional<int> card() const { return card_; }
    [[nodiscard]] bool known() const { return known_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> card_;
    bool known_;
    int level_;
};

} // namespace kavo::guandan
