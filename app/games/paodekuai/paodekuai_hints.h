// Paodekuai hints: the computer pick first when leading, then every other legal play in hint order.
#pragma once

#include <vector>

#include "games/paodekuai/paodekuai_plays.h"

namespace kavo::paodekuai {

// Leading: the computer pick, then the rest in hint order, at most 20; following: every legal play in hint order.
[[nodiscard]] std::vector<std::vector<int>> pdkHints(const PdkTable& table);

} // namespace kavo::paodekuai
