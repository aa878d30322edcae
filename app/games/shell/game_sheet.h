// The overlay every game sheet is: one rounded card on the surface colour, floating above the bottom
// edge or centred as a dialog, with the texts and buttons its content is made of.
#pragma once

#include "games/shell/game_line_text.h"
#include "verad/verad_overlay_host.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kavo {

class GameConfetti;

inline constexpr double kGameSheetCardRadius = 28;

// The rounded card of every game sheet, on the surface colour.
class GameSheetCard final : public QWidget {
public:
    explicit GameSheetCard(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class GameSheet : public VeradOverlay {
public:
    enum class Place { bottom, centre };
    // The card's height for the host's height; empty: as tall as its content wants, within the share.
    using Height = std::function<int(int hostHeight)>;

    GameSheet(const QString& key, Place place, double maxHeightShare = 1.0);

    void setHeight(Height height) { height_ = std::move(height); }

    [[nodiscard]] QRect panelRect() const override;
    void layoutPanel() override;

    QWidget* card = nullptr;
    QVBoxLayout* column = nullptr;
    GameConfetti* confetti = nullptr;

protected:
    void paintVeil(QPainter& painter) override;

private:
    Place place_;
    double maxHeightShare_;
    Height height_;
};

// A wrapped text in a colour role, following the theme it is shown in; with a line height, as rich text.
[[nodiscard]] QLabel* gameSheetText(const QString& text, double size, int weight, GameLineText::Role role,
                                    Qt::Alignment alignment, QWidget* parent, double lineHeight = 0);

// A text of parts joined with " · " that breaks only between its parts ("11 × 11", "24 h" stay whole): the
// spaces inside each part become no-break spaces.
[[nodiscard]] QString gameWholeParts(const QString& text);

// A button of the design system's style; the filled one is the default.
[[nodiscard]] QPushButton* gameSheetButton(const QString& label, const QString& key, bool filled, QWidget* parent);

} // namespace kavo
