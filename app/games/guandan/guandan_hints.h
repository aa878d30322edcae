// Guandan hints of one seat: the computer pick first when leading, every beating play in hint order otherwise.
#pragma once

#include <vector>

#include "games/guandan/guandan_plays.h"

namespace kavo::guandan {

// A StateError when the seat leads with an empty hand (there is nothing to pick).
[[nodiscard]] std::vector<GdPlay> gdHints(const GdHintTable& table);

} // namespace kavo::guandan
