// The card views of the card tables: one painted card, a row (or wrapped rows) of overlapping cards, the
// arithmetic that places a hand in one or two centred rows, and the player's own hand with its selection
// lift, tap, swipe, upward flick, keyboard and deal.
#pragma once

#include "games/cards/cards_face.h"
#include "platform/haptics.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::cards {

struct DdzHandLayout {
    double cardWidth = 0;
    double lift = 0; // the top margin of the first row, and how far a selected card rises
    std::vector<QPointF> offsets;
    QSizeF size;
    int rows = 1;

    // A largest card width below the smallest takes the largest (the clamp's bounds would cross).
    [[nodiscard]] static DdzHandLayout of(int count, double width, double maxCardWidth, double minCardWidth = 46,
                                          double perWidth = 6.1);
    [[nodiscard]] double cardHeight() const { return cardWidth / kDdzCardAspect; }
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

struct DdzHandInputs {
    std::vector<int> cards;
    std::set<int> selected;
    DdzHandLayout layout;
    std::function<void(int id)> onTap;
    std::function<void(const std::vector<int>& ids)> onSwipe;
    std::function<void()> onFlick;
    std::shared_ptr<const Haptics> haptics; // the selection click of a touch; none: nothing fires
    int dealSerial = 0;
    std::set<int> glow;
    QString label;
};

class DdzHandView final : public QWidget {
public:
    static constexpr int kDealStepMs = 35;
    static constexpr int kDealCardMs = 220;
    static constexpr int kSlideMs = 100;
    static constexpr double kFlickSpeed = 700;

    explicit DdzHandView(DdzHandInputs inputs, QWidget* parent = nullptr, DdzCardArt* art = nullptr);
    ~DdzHandView() override;

    // A new configuration: a different dealSerial replays the deal; moved cards slide over 100 ms.
    void setInputs(DdzHandInputs inputs);
    [[nodiscard]] const DdzHandInputs& inputs() const { return inputs_; }

    // Where card i is drawn now (deal and slide included), and whether it is drawn at all.
    [[nodiscard]] QPointF shownOffset(int index) const;
    [[nodiscard]] bool shownVisible(int index) const;
    [[nodiscard]] bool dealing() const;
    [[nodiscard]] std::optional<int> focusIndex() const { return focus_; }
    [[nodiscard]] const std::vector<int>& swiped() const { return gesture_.swiped(); }
    // The card's painter as drawn now (tint, ring).
    [[nodiscard]] DdzCardPainter cardPainter(int index) const;
    [[nodiscard]] QSize sizeHint() const override;

    // What the pointer's drag does, with the release velocity in pixels per second (upward is negative).
    void dragStart(QPointF point);
    void dragUpdate(QPointF point);
    void dragEnd(double velocityY);
    void tapAt(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Slide {
        QPointF from;
        QPointF to;
    };
    [[nodiscard]] bool lifted(int index) const;
    [[nodiscard]] QPointF targetOf(int index) const;
    [[nodiscard]] std::optional<int> hitAt(QPointF point) const;
    void startDeal();
    void retarget(const DdzHandInputs& old);
    void syncItems();
    void reportSwipe(const std::vector<int>& indices);
    void touched();

    DdzHandInputs inputs_;
    DdzCardArt* art_;
    std::unique_ptr<DdzCardArt> ownArt_;
    VeradAnimation* deal_;
    VeradAnimation* slide_;
    int dealMs_ = 0;
    std::vector<Slide> slides_;
    DdzHandGesture gesture_;
    std::optional<QPointF> press_;
    bool dragging_ = false;
    std::vector<std::pair<qint64, QPointF>> samples_;
    std::optional<int> focus_;
    bool keySwipe_ = false;
    bool pendingDeal_ = false;
    std::vector<QWidget*> items_;
};

} // namespace kavo::cards
