// A three-seat card table's layout: the felt, the two opponents, the centre, the three played sets, the
// card counter, the own seat's chip, the action row, the hand, the banner, the effects and the toast, each
// placed in the box the table's geometry gives it for a size; the stage under the effects shakes with them.
#pragma once

#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_widgets.h"

#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo::cards {

class DdzFxController;
class DdzFxLayer;

// The least height of a side played set on a narrow table, where the sets stand under the seats.
inline constexpr double kCardsLeastSideTrick = 60;

// Where every piece of the table goes for a size; a table's geometry adds how it computes them.
struct CardsTableGeometry {
    bool wide = false;
    DdzHandLayout hand;
    double handTop = 0;
    double actionTop = 0;
    QRectF centre, leftSeat, rightSeat, leftTrick, rightTrick, middleTrick, seatChip, actions, handBand, banner, toast;
    std::optional<QRectF> tracker;
};

using CardsTrickBuilder = std::function<QWidget*(const DdzTrickArea& area, QWidget* parent)>;

struct CardsTableInputs {
    int handCount = 0;
    bool dark = false;
    QWidget* leftSeat = nullptr;
    QWidget* rightSeat = nullptr;
    QWidget* centerInfo = nullptr;
    QWidget* actions = nullptr;
    QWidget* seatChip = nullptr;
    CardsTrickBuilder leftTrick;
    CardsTrickBuilder rightTrick;
    CardsTrickBuilder middleTrick;
    std::function<QWidget*(const DdzHandLayout& layout, QWidget* parent)> hand;
    DdzFxController* effects = nullptr;
    QWidget* toast = nullptr;
    QWidget* banner = nullptr;
    QWidget* tracker = nullptr; // the card counter while a hand is played
};

// How the banner and the toast take their boxes: at their own size, or the banner across its box at its
// height for that width and the toast no wider than its box, wrapped as high as its lines need.
enum class CardsNotesFit { natural, box };

// Takes all the space it is given. A piece whose box is empty is hidden, and an empty area gets no played set;
// the card counter is hidden too where its box reaches into the action row or the banner's place.
// What the geometry's boxes would pile up is kept apart: the banner keeps a row of its own, clear of the own
// seat's chip and the middle played set, and a seat taller than its box pushes down the played set under it,
// which keeps at least a side set's least height while the card counter and the middle set make way.
class CardsTableLayout : public QWidget {
public:
    [[nodiscard]] QWidget* stage() const { return stage_; }
    [[nodiscard]] DdzFxLayer* effectsLayer() const { return fx_; }
    [[nodiscard]] QWidget* leftTrick() const { return leftTrick_; }
    [[nodiscard]] QWidget* rightTrick() const { return rightTrick_; }
    [[nodiscard]] QWidget* middleTrick() const { return middleTrick_; }
    [[nodiscard]] QWidget* hand() const { return hand_; }
    // The stage's shift for a shake value s: (7 s sin(60 s), 4 s cos(47 s)).
    [[nodiscard]] static QPointF shakeOffset(double s);
    // Places the child in the box by the alignment; with fit first limited to the box. An empty box hides it.
    static void at(QWidget* child, const QRectF& box, Qt::Alignment align = Qt::AlignCenter, bool fit = false);
    // Where `at` places the child in a box that is not empty.
    [[nodiscard]] static QRect placed(const QWidget& child, const QRectF& box, Qt::Alignment align, bool fit);
    // The own seat's chip and the opponents' seats, as given (the table places them).
    [[nodiscard]] QWidget* seatChip() const { return inputs_.seatChip; }
    [[nodiscard]] QWidget* leftSeat() const { return inputs_.leftSeat; }
    [[nodiscard]] QWidget* rightSeat() const { return inputs_.rightSeat; }
    // The card counter, as given (none when the table shows no counter).
    [[nodiscard]] QWidget* tracker() const { return inputs_.tracker; }

protected:
    // The felt is made on the stage, under every piece.
    CardsTableLayout(CardsTableInputs inputs, const QString& name, CardsNotesFit notes,
                     const std::function<QWidget*(bool dark, QWidget* stage)>& felt, QWidget* parent);
    [[nodiscard]] const CardsTableInputs& inputs() const { return inputs_; }
    // The table's geometry for a size, kept by the table until the next call.
    [[nodiscard]] virtual const CardsTableGeometry& arrange(QSizeF size) = 0;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    // The banner's place: in its box, or in the row above the own seat's chip where the box would lie over it.
    [[nodiscard]] std::optional<QRect> bannerRect(const CardsTableGeometry& g) const;
    void placeNotes(const CardsTableGeometry& g, const std::optional<QRect>& bannerAt);
    void placeToast(const CardsTableGeometry& g);

    CardsTableInputs inputs_;
    CardsNotesFit notes_;
    QWidget* stage_;
    QWidget* felt_;
    DdzFxLayer* fx_ = nullptr;
    QWidget* leftTrick_ = nullptr;
    QWidget* rightTrick_ = nullptr;
    QWidget* middleTrick_ = nullptr;
    QWidget* hand_ = nullptr;
};

} // namespace kavo::cards
