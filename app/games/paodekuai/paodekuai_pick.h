// The paodekuai computer pick: how well the rest plays out, whether the other seats could beat a play, and
// how close the nearest opponent is to playing out.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "games/paodekuai/paodekuai_plays.h"

namespace kavo::paodekuai {

// The number of plays the rest needs, and a cost: 100 per play plus 3 per lone card and 1 per pair that
// cannot ride as carried cards.
struct PdkPlan {
    int hands = 0;
    int score = 0;

    friend bool operator==(const PdkPlan&, const PdkPlan&) = default;
};

// Plans solved in one pick, keyed by the packed counts from a rank on with the rank, singles, pairs and
// slots (up to 13 ranks as base-5 digits, so the key needs 64 bits).
using PdkPlanMemo = std::unordered_map<std::uint64_t, PdkPlan>;

// One of the given plays (the same object), or null when there are none.
[[nodiscard]] const PdkPlay* pdkBotPick(const PdkTable& table, const std::vector<PdkPlay>& legal);
// Whether the cards outside could beat the combo (bombs do not count against a non-bomb).
[[nodiscard]] bool pdkThreat(const PdkCounts& outside, const PdkCombo& combo);
// A bomb is never split; the rest is decomposed into the cheapest plays.
[[nodiscard]] PdkPlan pdkPlan(const PdkCounts& counts, PdkPlanMemo& memo);

} // namespace kavo::paodekuai
