// The guandan computer pick for a leading seat: feed a partner close to out, keep clear of an opponent close
// to out, otherwise lead what leaves the best hand plan.
#pragma once

#include <vector>

#include "games/guandan/guandan_plays.h"

namespace kavo::guandan {

// One of the given plays (the same object), or null when there are none. The plays are those gdPlays lists
// for the table's hand with nothing to beat.
[[nodiscard]] const GdPlay* gdBotPick(const GdHintTable& table, const std::vector<GdPlay>& plays);

} // namespace kavo::guandan
