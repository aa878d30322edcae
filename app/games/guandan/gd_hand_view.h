// The player's own guandan hand: the cards of a GdHandLayout with their selection lift, tint, ring and glow;
// taps, swipes that report each crossed card once in the order first crossed, the upward flick from a
// selected card, the keyboard, and the deal of 25 ms per card.
#pragma once

#include "games/cards/cards_hand_view.h"
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_hand_layout.h"

#include <optional>
#include <set>
#include <vector>

namespace kavo::guandan {

struct GdHandInputs : cards::CardsHandInputs {
    GdHandLayout layout;
    int level = 2;
    std::set<int> fresh;
    std::optional<std::set<int>> eligible;
    std::optional<int> suggested;
};

// onSwipe none turns swipes and flicks off. A different dealSerial restarts the deal; nothing else is
// reset by new inputs (a swipe in progress continues).
class GdHandView final : public cards::CardsHandViewOf<GdHandInputs> {
public:
    static constexpr int kDealStepMs = 25;
    static constexpr double kSampleStep = 6;

    explicit GdHandView(GdHandInputs inputs, QWidget* parent = nullptr, cards::DdzCardArt* art = nullptr);

    [[nodiscard]] const std::vector<int>& path() const { return path_; }
    [[nodiscard]] GdCardPainter cardPainter(int index) const;
    [[nodiscard]] std::optional<QRgb> glowOf(int index) const;

    void dragStart(QPointF point) override;
    void dragUpdate(QPointF point) override;
    void dragEnd(double velocityY) override;

protected:
    [[nodiscard]] double riseOf(int index) const override { return inputs_.layout.liftOf(index); }
    void nameItem(QWidget* item, int index) const override;
    void paintCard(QPainter& painter, int index, QSizeF size) const override;
    void keySwipeStart(int index) override;
    bool keySwipeAdd(int index) override;
    void keySwipeEnd() override;

private:
    // Every card the line from the last point to this one crosses, sampled every kSampleStep.
    void addPoint(QPointF point);
    bool appendIndex(std::optional<int> index);
    void reportPath(std::optional<double> velocityY);

    std::vector<int> path_;
    std::optional<QPointF> lastPoint_;
    std::optional<int> startIndex_;
};

} // namespace kavo::guandan
