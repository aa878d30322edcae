// Guandan readings of a selection (the wild cards standing in), the default reading and the played layout.
#pragma once

#include <optional>
#include <vector>

#include "games/guandan/guandan_combo.h"

namespace kavo::guandan {

// Every reading of distinct ids: the one-rank reading, joker readings, full houses, straights (each with its
// straight flush), tubes, plates; empty for no cards or more than ten.
[[nodiscard]] std::vector<GdCombo> gdReadings(const std::vector<int>& ids, int level);
// Leading: the largest reading. Following: of those that beat, the table's type first (the stronger), else
// the cheapest bomb. None when nothing qualifies.
[[nodiscard]] std::optional<GdCombo> gdDefault(const std::vector<GdCombo>& readings,
                                               const std::optional<GdCombo>& table, int level);
// The order a played set is shown in: runs from the top down with each wild card at the rank it stands for,
// the three of a full house first, otherwise the hand order with the wild cards last.
[[nodiscard]] std::vector<int> gdArrangePlayed(const std::vector<int>& ids, const std::optional<GdCombo>& reading,
                                               int level);

} // namespace kavo::guandan
