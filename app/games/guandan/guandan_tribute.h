// The guandan tribute choice: which of the allowed cards to pay or return.
#pragma once

#include <optional>
#include <vector>

namespace kavo::guandan {

// The allowed card whose loss leaves the best plan, the lower power on equal plans, the earlier in hand
// order after that; none when nothing is allowed. Paying treats the two decks' copies of a card as one,
// returning treats every card of a rank as one.
[[nodiscard]] std::optional<int> gdBotGive(const std::vector<int>& hand, const std::vector<int>& allowed, int level,
                                           bool paying);

} // namespace kavo::guandan
