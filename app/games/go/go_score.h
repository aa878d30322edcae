// Area scoring of a go board: stones plus the empty regions that touch only one colour.
#pragma once

#include <cstdint>
#include <vector>

namespace kavo::go {

// A bare board: size * size colours, 0 empty, 1 black, 2 white.
using GoCells = std::vector<std::uint8_t>;

struct GoScore final {
    // Stones plus the points of regions bordered only by that colour; White's without komi.
    int black = 0;
    int white = 0;
    double komi = 0;
    // Per point 1 black, 2 white, 0 neither.
    GoCells owner;

    // |black - white - komi|, never a negative zero.
    [[nodiscard]] double margin() const noexcept;
    [[nodiscard]] bool blackWins() const noexcept { return black > white + komi; }
};

// Counts the board with the dead stones emptied first. Throws kavo::ArgumentError for a board of the
// wrong length or a dead point off the board.
[[nodiscard]] GoScore goScore(const GoCells& board, int size, const std::vector<int>& dead, double komi);

} // namespace kavo::go
