// The geometry of the own guandan hand: one or two overlapping rows, or a column per group and rank
// bottom-aligned and centred; how far a selected card rises and which card lies under a point. Also the
// hand's display order in columns.
#pragma once

#include "games/cards/cards_hand_view.h"
#include "games/guandan/gd_forms.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::guandan {

inline constexpr double kGdSmallestCard = 40;

struct GdHandLayout : cards::CardsHandPlaces {
    GdHandMode mode = GdHandMode::columns;
    int rowCount = 1;
    std::vector<int> lineOf; // per card: its row in rows mode, its column in columns mode

    // count cards in one or two centred rows; a largest card width below 40 is the card width.
    [[nodiscard]] static GdHandLayout rows(int count, double width, double largestCard, double perWidth);
    // A column per list, the card width dropping by whole pixels to 40 until columns step 0.4 card widths.
    [[nodiscard]] static GdHandLayout columns(const std::vector<std::vector<int>>& columns, double width,
                                              double largestCard, double largestHeight);

    // A raised card of the front row in two rows rises only 0.55 of the lift.
    [[nodiscard]] double liftOf(int index) const;
    // The topmost card under the point (later cards lie on top); raised cards are tested where they are.
    [[nodiscard]] std::optional<int> hit(QPointF point, const std::function<bool(int)>& isLifted) const;
};

// The hand in display order: the player's groups first (cards still in hand, arranged as played; emptied
// groups dropped), then a column per power in sort order, the level column's wild hearts last.
[[nodiscard]] std::vector<std::vector<int>> gdHandColumns(const std::vector<int>& hand, int level,
                                                          const std::vector<std::vector<int>>& groups);

} // namespace kavo::guandan
