// The draughts opponent's evaluation: material, advance, centre, long diagonal, back-row guard and trading.
#pragma once

#include "games/draughts/draughts_rules.h"

#include <vector>

namespace kavo::draughts {

class DraughtsEvaluator final {
public:
    explicit DraughtsEvaluator(const DraughtsRules& rules);

    // The board's worth for `colour`; the board holds no taken markers.
    [[nodiscard]] int evaluate(const DraughtsBoard& board, int colour) const;

    [[nodiscard]] int manValue() const noexcept { return 100; }
    [[nodiscard]] int kingValue() const noexcept { return king_; }
    // Bonus of a man by its advance from its own back row.
    [[nodiscard]] int advance(int rows) const noexcept { return adv_[static_cast<std::size_t>(rows)]; }

private:
    const DraughtsRules& rules_;
    int king_;
    std::vector<int> adv_;
};

} // namespace kavo::draughts
