// The guandan hand plan: the cheapest split of a hand into plays, as one value (cost first, plays second),
// and the groups of that split.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavo::guandan {

// 64 x cost + twice the plays; the cost part is value / 64, the plays part (value & 63) / 2.
using GdPlanValue = std::int64_t;
// The value of a split that cannot be made.
inline constexpr GdPlanValue kGdPlanImpossible = GdPlanValue{1} << 50;

// Plan key -> value x 32 + the choice taken there. Keys reach 9^15 x 360 and stored values 2^55, so both
// need 64 bits. One memo serves any number of plans of one level and must not be shared across levels.
using GdPlanMemo = std::unordered_map<std::int64_t, std::int64_t>;

[[nodiscard]] GdPlanValue gdPlan(const std::vector<int>& hand, int level, GdPlanMemo& memo);
// The combo keys ("pair:9:2:") of the groups of the best split, the full houses it counts on included.
[[nodiscard]] std::vector<std::string> gdGroups(const std::vector<int>& hand, int level, GdPlanMemo& memo);

} // namespace kavo::guandan
