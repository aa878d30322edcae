// The player's own guandan hand: the cards of a GdHandLayout with their selection lift, tint, ring and glow;
// taps, swipes that report each crossed card once in the order first crossed, the upward flick from a
// selected card, the keyboard, and the deal of 25 ms per card.
#pragma once

#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_hand_layout.h"
#include "platform/haptics.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::guandan {

struct GdHandInputs {
    std::vector<int> cards; // display order
    std::set<int> selected;
    GdHandLayout layout;
    int level = 2;
    std::function<void(int id)> onTap;
    std::function<void(const std::vector<int>& ids)> onSwipe; // none turns swipes and flicks off
    std::function<void()> onFlick;
    std::shared_ptr<const Haptics> haptics; // the selection click of a touch; none: nothing fires
    int dealSerial = 0;
    std::set<int> fresh;
    std::optional<std::set<int>> eligible;
    std::optional<int> suggested;
    QString label;
};

class GdHandView final : public QWidget {
public:
    static constexpr int kDealStepMs = 25;
    static constexpr int kDealCardMs = 220;
    static constexpr int kSlideMs = 100;
    static constexpr double kFlickSpeed = 700;
    static constexpr double kSampleStep = 6;

    explicit GdHandView(GdHandInputs inputs, QWidget* parent = nullptr, cards::DdzCardArt* art = nullptr);
    ~GdHandView() override;

    // A different dealSerial restarts the deal; nothing else is reset (a swipe in progress continues).
    void setInputs(GdHandInputs inputs);
    [[nodiscard]] const GdHandInputs& inputs() const { return inputs_; }

    [[nodiscard]] QPointF shownOffset(int index) const;
    [[nodiscard]] bool shownVisible(int index) const;
    [[nodiscard]] bool dealing() const;
    [[nodiscard]] int dealMs() const { return dealMs_; }
    [[nodiscard]] std::optional<int> focusIndex() const { return focus_; }
    [[nodiscard]] const std::vector<int>& path() const { return path_; }
    [[nodiscard]] GdCardPainter cardPainter(int index) const;
    [[nodiscard]] std::optional<QRgb> glowOf(int index) const;
    [[nodiscard]] QSize sizeHint() const override;

    void panStart(QPointF point);
    void panUpdate(QPointF point);
    // velocityY in pixels per second; upward is negative.
    void panEnd(double velocityY);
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
    [[nodiscard]] int shownCount() const;
    [[nodiscard]] bool lifted(int index) const;
    [[nodiscard]] QPointF targetOf(int index) const;
    [[nodiscard]] std::optional<int> hitAt(QPointF point) const;
    void addPoint(QPointF point);
    bool appendIndex(std::optional<int> index);
    void startDeal();
    void retarget(const GdHandInputs& old);
    void syncItems();
    void reportPath(bool allowFlick, double velocityY);

    GdHandInputs inputs_;
    cards::DdzCardArt* art_;
    std::unique_ptr<cards::DdzCardArt> ownArt_;
    VeradAnimation* deal_;
    VeradAnimation* slide_;
    int dealMs_ = 0;
    std::vector<Slide> slides_;
    std::vector<int> path_;
    std::optional<QPointF> lastPoint_;
    std::optional<int> startIndex_;
    std::optional<QPointF> press_;
    bool dragging_ = false;
    std::vector<std::pair<qint64, QPointF>> samples_;
    std::optional<int> focus_;
    bool keySwipe_ = false;
    bool pendingDeal_ = false;
    std::vector<QWidget*> items_;
};

} // namespace kavo::guandan
