// The card views of the card tables: one painted card, a row (or wrapped rows) of overlapping cards, the
// arithmetic that places a hand in one or two centred rows, and the player's own hand in those rows, its
// swipe filling the gaps along a row.
#pragma once

#include "games/cards/cards_face.h"
#include "games/cards/cards_hand_view.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo::cards {

struct DdzHandLayout : CardsHandPlaces {
    int rows = 1;

    // A largest card width below the smallest takes the largest (the clamp's bounds would cross).
    [[nodiscard]] static DdzHandLayout of(int count, double width, double maxCardWidth, double minCardWidth = 46,
                                          double perWidth = 6.1);
    // Whether the index lies in the second row.
    [[nodiscard]] bool inSecondRow(int index) const;
    // How far the card at the index rises when selected.
    [[nodiscard]] double riseOf(int index) const;
    // The card under the point, the top card first; lifted tells whether an index is selected.
    [[nodiscard]] std::optional<int> hit(QPointF point, const std::function<bool(int)>& lifted) const;
};

enum class DdzRowAlign { start, end, center };

// One card in a box of width × width / 0.7.
class DdzCard final : public QWidget {
public:
    DdzCard(int id, double width, bool faceUp, bool shadow, QWidget* parent = nullptr, DdzCardArt* art = nullptr);

    void setPainter(const DdzCardPainter& painter);
    [[nodiscard]] const DdzCardPainter& cardPainter() const { return painter_; }
    [[nodiscard]] QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DdzCardPainter painter_;
    double width_;
    DdzCardArt* art_;
    std::unique_ptr<DdzCardArt> ownArt_;
};

// Overlapping face-up cards in rows of at most perRow, later cards on top, each row 0.42 of a card lower.
class DdzCardRow final : public QWidget {
public:
    DdzCardRow(std::vector<int> ids, double cardWidth, double overlap, int perRow, DdzRowAlign alignment,
               QWidget* parent = nullptr, DdzCardArt* art = nullptr);

    // The size and the top-left corner of every card, in ids order.
    [[nodiscard]] static QSizeF sizeOf(std::size_t count, double cardWidth, double overlap, int perRow);
    [[nodiscard]] static std::vector<QPointF> placesOf(std::size_t count, double cardWidth, double overlap, int perRow,
                                                       DdzRowAlign alignment);
    [[nodiscard]] const std::vector<int>& ids() const { return ids_; }
    [[nodiscard]] QSize sizeHint() const override;
    // Paints the row with its top-left corner at the origin.
    void paintRow(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> ids_;
    double cardWidth_;
    double overlap_;
    int perRow_;
    DdzRowAlign alignment_;
    DdzCardArt* art_;
    std::unique_ptr<DdzCardArt> ownArt_;
};

// The cards one drag touches, in touch order: a drag along a row fills the gaps between successive
// cards, crossing to the other row adds the card under the finger only.
class DdzHandGesture final {
public:
    explicit DdzHandGesture(const DdzHandLayout* layout, int count) : layout_(layout), count_(count) {}

    void start(std::optional<int> anchor);
    // True when at least one index was appended.
    bool add(std::optional<int> index);
    [[nodiscard]] const std::vector<int>& swiped() const { return swiped_; }
    [[nodiscard]] std::optional<int> anchor() const { return anchor_; }
    [[nodiscard]] bool active() const { return active_; }
    // Ends the drag and answers the touched indices below the card count.
    std::vector<int> finish();

private:
    [[nodiscard]] bool rowKey(int index) const;
    const DdzHandLayout* layout_;
    int count_;
    bool active_ = false;
    std::vector<int> swiped_;
    std::optional<int> last_;
    std::optional<int> anchor_;
};

struct DdzHandInputs : CardsHandInputs {
    DdzHandLayout layout;
    std::set<int> glow;
};

class DdzHandView final : public CardsHandViewOf<DdzHandInputs> {
public:
    static constexpr int kDealStepMs = 35;

    explicit DdzHandView(DdzHandInputs inputs, QWidget* parent = nullptr, DdzCardArt* art = nullptr);

    // A new configuration: a different dealSerial replays the deal; moved cards slide over 100 ms.
    void setInputs(DdzHandInputs inputs);

    [[nodiscard]] const std::vector<int>& swiped() const { return gesture_.swiped(); }
    // The card's painter as drawn now (tint, ring).
    [[nodiscard]] DdzCardPainter cardPainter(int index) const;

    void dragStart(QPointF point) override;
    void dragUpdate(QPointF point) override;
    void dragEnd(double velocityY) override;

protected:
    [[nodiscard]] double riseOf(int index) const override { return inputs_.layout.riseOf(index); }
    void nameItem(QWidget* item, int index) const override;
    void paintCard(QPainter& painter, int index, QSizeF size) const override;
    void keySwipeStart(int index) override;
    bool keySwipeAdd(int index) override;
    void keySwipeEnd() override;

private:
    DdzHandGesture gesture_;
};

} // namespace kavo::cards
