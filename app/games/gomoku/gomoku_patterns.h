// The gomoku engine's geometry, line-pattern class tables and Zobrist keys, built once per process.
#pragma once

#include "games/gomoku/gomoku_rules.h"

#include <array>
#include <cstdint>

namespace kavo::gomoku {

// The engine board: the 15 x 15 points inside a border four cells wide, so that every line walk and
// pattern read stays inside the array without bounds tests.
inline constexpr int kEngineStride = 23;
inline constexpr int kEngineCells = kEngineStride * kEngineStride;
// Cell values: the colour codes, and 3 for the border.
inline constexpr std::uint8_t kBorderCell = 3;
// Line steps in the rules' direction order: horizontal, vertical, falling and rising diagonal.
inline constexpr std::array<int, 4> kEngineSteps{1, 23, 24, 22};

[[nodiscard]] constexpr int engineCellOf(int point) { return kEngineStride * (point / kGomokuSize) + point % kGomokuSize + 96; }
[[nodiscard]] constexpr int enginePointOf(int cell) { return kGomokuSize * (cell / kEngineStride) + cell % kEngineStride - 64; }

// The 225 board cells in point order; every engine scan walks them, so point order breaks ties.
[[nodiscard]] const std::array<int, kGomokuPoints>& engineBoardCells();

// Shape classes of one line through an empty cell for the colour placed there (0 nothing .. 8 five,
// 9 an overline in the exact table), and their evaluation weights.
enum PatternClass : std::uint8_t {
    kClassNone = 0,
    kClassOne = 1,
    kClassClosedTwo = 2,
    kClassOpenTwo = 3,
    kClassClosedThree = 4,
    kClassOpenThree = 5,
    kClassFour = 6,
    kClassOpenFour = 7,
    kClassFive = 8,
    kClassOverline = 9,
};
inline constexpr std::array<int, 10> kClassWeights{0, 1, 4, 10, 12, 40, 45, 180, 500, 0};

// Indexed by a pattern key: the eight neighbours at offsets -4..-1, +1..+4, two bits each from the
// lowest bits up, with 1 Black, 2 White and 3 border.
using PatternTable = std::array<std::uint8_t, 1 << 16>;

struct PatternTables {
    PatternTable atLeast; // five or more is five
    PatternTable exact;   // only exactly five is five; longer runs are overlines
    PatternTable white;   // atLeast with the colours swapped: White always wins with five or more

    [[nodiscard]] const PatternTable& black(GomokuRule rule) const { return rule == GomokuRule::renju ? exact : atLeast; }
};

// Built on first use; thread-safe, shared by every search of the process.
[[nodiscard]] const PatternTables& gomokuPatternTables();

// The table of one kind, built from scratch.
[[nodiscard]] PatternTable buildPatternTable(bool exact);
// A pattern key with the colours 1 and 2 exchanged in every field.
[[nodiscard]] std::uint16_t swapPatternColours(std::uint16_t key);

struct ZobristKeys {
    std::array<std::uint64_t, kEngineCells> point;     // one per cell, for the forbidden-test cache
    std::array<std::uint64_t, kEngineCells * 3> stone; // cell * 3 + colour
    std::uint64_t side = 0;                            // XORed in when White is to move
};

// Fixed seeds, so equal positions hash alike in every run; built on first use, thread-safe.
[[nodiscard]] const ZobristKeys& gomokuZobrist();

} // namespace kavo::gomoku
