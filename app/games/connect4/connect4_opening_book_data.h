// The generated table of opening values (written by tools/connect4_book).
#pragma once

#include <span>

#include "games/connect4/connect4_opening_book.h"

namespace kavo::connect4 {

inline constexpr int kConnect4BookRows = 6;
extern const int kConnect4BookDiscs;
// Sorted by key.
[[nodiscard]] std::span<const Connect4BookEntry> connect4BookEntries() noexcept;

} // namespace kavo::connect4
