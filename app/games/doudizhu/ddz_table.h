// The doudizhu table: the felt, the hat icon, the opponent seat, the centre info with the bottom cards,
// the card counter, and the layout that places every piece on the felt for a wide or a narrow window.
#pragma once

#include "games/cards/cards_felt_image.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_painters.h"
#include "games/cards/cards_table_layout.h"
#include "games/cards/cards_table_widgets.h"
#include "games/shell/game_online_views.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::doudizhu {

using cards::DdzHat;

// 10 "10", 11 "J", 12 "Q", 13 "K", 14 "A", 15 "2", any other rank its decimal number.
[[nodiscard]] QString ddzRankLabelShort(int rank);

struct DdzFeltPainter {
    bool dark = false;
    void paint(QPainter& painter, QSizeF size) const;
    friend bool operator==(const DdzFeltPainter&, const DdzFeltPainter&) = default;
};

class DdzFelt final : public QWidget {
public:
    explicit DdzFelt(bool dark, QWidget* parent = nullptr);
    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DdzFeltPainter painter_;
    cards::CardsFeltImage cache_;
};

// The hat, width × 0.9 width.
[[nodiscard]] QWidget* ddzHatIcon(DdzHat hat, double width, QWidget* parent = nullptr);

struct DdzSeatInputs {
    double size = 52;
    GameSeatInfo seat;
    cards::DdzClock* clock = nullptr;
    int count = 0;
    // Off while the seat's remaining cards lie face up beside it: they count themselves, and the pill would
    // stand over them on a narrow table.
    bool countShown = true;
    bool warn = false;
    bool trusted = false;
    bool active = false;
    bool doubled = false;
    std::optional<DdzHat> hat;
    std::optional<cards::DdzCountdown> countdown;
    std::optional<QString> score;
};

// An opponent: the avatar, the label, the score line and the card-count pill in a centred column.
class DdzSeatView final : public QWidget {
public:
    explicit DdzSeatView(DdzSeatInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] const DdzSeatInputs& inputs() const { return inputs_; }

private:
    DdzSeatInputs inputs_;
};

struct DdzCenterInputs {
    std::vector<int> bottom;
    bool revealed = false;
    QString baseText;
    std::optional<QString> multiplierText;
    std::function<void()> onTap;
    double cardWidth = 34;
};

// The three bottom cards (face-down placeholders 0, 1, 2 until revealed with exactly three ids), turning
// in one after another, over a pill with the base and the multiplier.
class DdzCenterInfo final : public QWidget {
public:
    explicit DdzCenterInfo(DdzCenterInputs inputs, QWidget* parent = nullptr);
    // New values: a card whose identity (revealed and id) changed turns over, card i in 310 + 70 i ms.
    void setInputs(DdzCenterInputs inputs);
    [[nodiscard]] std::vector<int> shownIds() const;
    [[nodiscard]] bool faceUp() const;
    // The turn of card i, 0 (just changed) to 1 (settled).
    [[nodiscard]] double turn(int index) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Shown {
        int id = 0;
        bool faceUp = false;
    };
    [[nodiscard]] QRectF pillRect() const;
    DdzCenterInputs inputs_;
    std::array<Shown, 3> previous_{};
    std::array<VeradAnimation*, 3> turns_{};
    cards::DdzCardArt art_;
};

// The card counter: fifteen cells from the big joker down to 3.
class DdzTracker final : public QWidget {
public:
    DdzTracker(std::map<int, int> counts, QString label, QWidget* parent = nullptr);
    [[nodiscard]] static QRgb countColor(int rank, int count);
    [[nodiscard]] int countOf(int rank) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<int, int> counts_;
};

// Where every piece of the table goes for a size.
struct DdzTableGeometry : cards::CardsTableGeometry {
    [[nodiscard]] static DdzTableGeometry of(QSizeF size, int handCount, bool withTracker);
};

using DdzTableInputs = cards::CardsTableInputs;

// The kit's table on doudizhu's felt and geometry.
class DdzTableLayout final : public cards::CardsTableLayout {
public:
    explicit DdzTableLayout(DdzTableInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] const DdzTableGeometry& geometry() const { return geometry_; }

private:
    const cards::CardsTableGeometry& arrange(QSizeF size) override;

    DdzTableGeometry geometry_;
};

} // namespace kavo::doudizhu
