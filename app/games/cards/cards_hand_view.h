// What every player's own hand of the card tables shares, whatever its layout (rows, columns): the cards
// where the layout places them with their selection lift, the deal from above the hand, the slide of moved
// cards, taps, drags with their release velocity, the keyboard's card with its ring and its Shift swipe,
// and an accessible item per card. The game brings its inputs, its layout's rise and hit, the painting of
// a card and how a swipe collects cards.
#pragma once

#include "games/cards/cards_face.h"
#include "platform/haptics.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::cards {

// Where a hand's cards lie at rest.
struct CardsHandPlaces {
    double cardWidth = 0;
    double lift = 0;              // the top margin, and how far a selected card rises
    std::vector<QPointF> offsets; // top-left of every card at rest, in hand order
    QSizeF size;

    [[nodiscard]] double cardHeight() const { return cardWidth / kDdzCardAspect; }
    // The topmost card under the point (later cards lie on top), each tested where it has risen to.
    [[nodiscard]] std::optional<int> hitRisen(QPointF point, const std::function<double(int)>& rise) const;
};

// What every own hand is given besides its layout.
struct CardsHandInputs {
    std::vector<int> cards; // display order
    std::set<int> selected;
    std::function<void(int id)> onTap;
    std::function<void(const std::vector<int>& ids)> onSwipe;
    std::function<void()> onFlick;
    std::shared_ptr<const Haptics> haptics; // the selection click of a touch; none: nothing fires
    int dealSerial = 0;
    QString label;
};

class CardsHandView : public QWidget {
public:
    static constexpr int kDealCardMs = 220;
    static constexpr int kSlideMs = 100;
    static constexpr double kFlickSpeed = 700;

    ~CardsHandView() override;

    // Where card i is drawn now (deal and slide included), and whether it is drawn at all.
    [[nodiscard]] QPointF shownOffset(int index) const;
    [[nodiscard]] bool shownVisible(int index) const;
    [[nodiscard]] bool dealing() const;
    [[nodiscard]] int dealMs() const { return dealMs_; }
    [[nodiscard]] std::optional<int> focusIndex() const { return focus_; }
    [[nodiscard]] QSize sizeHint() const override;

    // What the pointer's drag does, with the release velocity in pixels per second (upward is negative).
    virtual void dragStart(QPointF point) = 0;
    virtual void dragUpdate(QPointF point) = 0;
    virtual void dragEnd(double velocityY) = 0;
    void tapAt(QPointF point);

protected:
    // The deal: each card stepMs after the one before, coming from rise card heights above the hand.
    struct Deal {
        int stepMs = 0;
        double rise = 0;
    };

    CardsHandView(const QString& name, Deal deal, DdzCardArt* art, QWidget* parent);

    [[nodiscard]] virtual const CardsHandInputs& hand() const = 0;
    [[nodiscard]] virtual const CardsHandPlaces& places() const = 0;
    // How far the card at the index rises when selected.
    [[nodiscard]] virtual double riseOf(int index) const = 0;
    // The accessible item of card i: its object name, its reading and its state.
    virtual void nameItem(QWidget* item, int index) const = 0;
    // Card i (with its glow) in a box at the origin.
    virtual void paintCard(QPainter& painter, int index, QSizeF size) const = 0;
    // The Shift swipe of the keyboard from the index on; add answers whether it touched a card anew.
    virtual void keySwipeStart(int index) = 0;
    virtual bool keySwipeAdd(int index) = 0;
    virtual void keySwipeEnd() = 0;

    // The game's constructor calls start once its inputs are set, and adopt after every new set.
    void start();
    void adopt(const CardsHandInputs& old);
    [[nodiscard]] bool lifted(int index) const;
    [[nodiscard]] std::optional<int> hitAt(QPointF point) const;
    [[nodiscard]] int shownCount() const;
    [[nodiscard]] DdzCardArt* art() const { return art_; }
    // A card touched anew: the selection click, and a repaint.
    void touched();
    // The swipe's cards to onSwipe, or the flick when released upward fast on a selected card alone.
    void report(const std::vector<int>& indices, std::optional<int> anchor, std::optional<double> velocityY);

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
    [[nodiscard]] QPointF targetOf(int index) const;
    void startDeal();
    void retarget(const CardsHandInputs& old);
    void syncItems();

    Deal deal_;
    DdzCardArt* art_;
    std::unique_ptr<DdzCardArt> ownArt_;
    VeradAnimation* dealing_;
    VeradAnimation* slide_;
    int dealMs_ = 0;
    std::vector<Slide> slides_;
    std::optional<QPointF> press_;
    bool dragging_ = false;
    std::vector<std::pair<qint64, QPointF>> samples_;
    std::optional<int> focus_;
    bool keySwipe_ = false;
    bool pendingDeal_ = false;
    std::vector<QWidget*> items_;
};

// A hand view holding the game's inputs (CardsHandInputs with its layout's places as `layout`).
template <class Inputs>
class CardsHandViewOf : public CardsHandView {
public:
    // A new configuration: a different dealSerial replays the deal; moved cards slide.
    void setInputs(Inputs inputs)
    {
        const Inputs old = std::move(inputs_);
        inputs_ = std::move(inputs);
        adopt(old);
    }
    [[nodiscard]] const Inputs& inputs() const { return inputs_; }

protected:
    // The game's constructor still calls start: the hand's items need the game's own overrides.
    CardsHandViewOf(const QString& name, Deal deal, Inputs inputs, DdzCardArt* art, QWidget* parent)
        : CardsHandView(name, deal, art, parent), inputs_(std::move(inputs))
    {
    }

    [[nodiscard]] const CardsHandInputs& hand() const final { return inputs_; }
    [[nodiscard]] const CardsHandPlaces& places() const final { return inputs_.layout; }

    Inputs inputs_;
};

} // namespace kavo::cards
