// The 3 x 3 shapes the go playouts answer the last move with: a table over every neighbourhood code.
#pragma once

#include <array>
#include <cstdint>

namespace kavo::go {

// Indexed by GoPlayoutBoard::patternCode: 1 where the neighbourhood matches a written pattern in
// either colouring, else 0. Built on first use, once per process (thread-safe).
[[nodiscard]] const std::array<std::uint8_t, 65536>& goPattern3Table();

} // namespace kavo::go
