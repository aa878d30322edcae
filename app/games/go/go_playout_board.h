// The fast board of the go simulations: bordered cells, chains as rings, pseudo-liberty sums.
#pragma once

#include <array>
#include <cstdint>

namespace kavo::go {

// Largest board: 19 lines plus the border on each side.
inline constexpr int kGoMaxCells = 21 * 21;
// Off-board value of `colour`.
inline constexpr std::uint8_t kGoOffBoard = 3;

// Cell c = stride * (row + 1) + col + 1 with stride = size + 2; the outer ring is off the board and
// cell 0 serves as "no cell" (no ko, no last move, a pass). Nothing is allocated while playing, and
// copyFrom copies only the cells in use.
class GoPlayoutBoard final {
public:
    explicit GoPlayoutBoard(int size);

    void copyFrom(const GoPlayoutBoard& other);
    // Plays the side to move on a cell the caller has found legal.
    void play(int cell);
    void pass();
    // Puts a stone of the colour on an empty cell with its merges and captures; sets koCell.
    void place(int cell, int colour);

    [[nodiscard]] bool isLegal(int cell) const;
    // A chain is in atari when all its counted empty neighbours are one cell (sum^2 == count * sum of squares).
    [[nodiscard]] bool inAtari(int head) const noexcept
    {
        const std::int64_t count = pseudoLibs[at(head)];
        const std::int64_t sum = libSum[at(head)];
        return count > 0 && sum * sum == count * static_cast<std::int64_t>(libSumSq[at(head)]);
    }
    // The last liberty of a chain in atari.
    [[nodiscard]] int atariLiberty(int head) const noexcept { return libSum[at(head)] / pseudoLibs[at(head)]; }

    // Liberties a stone of the colour on the empty cell would have, up to max, written to out; sizeOut
    // receives the stone count of the resulting chain.
    int libsAfter(int cell, int colour, std::uint16_t* out, int max, int& sizeOut);
    // Distinct empty neighbours of the chain through the cell in ring order, up to max.
    int chainLibs(int cell, std::uint16_t* out, int max) const;
    // Black's area minus White's of a finished simulation, before komi; owner receives +1, -1 or 0 per cell.
    int playoutScore(std::int8_t* owner) const;
    // All four neighbours the colour's or off the board, and at most one spoiling diagonal (an
    // off-board diagonal counts as one).
    [[nodiscard]] bool isOwnEye(int cell, int colour) const noexcept;
    // The 3 x 3 neighbourhood code: sum of colour * 4^k over ring8.
    [[nodiscard]] int patternCode(int cell) const noexcept;

    [[nodiscard]] int cellOf(int point) const noexcept { return stride * (point / size + 1) + point % size + 1; }
    [[nodiscard]] int pointOf(int cell) const noexcept { return size * (cell / stride - 1) + cell % stride - 1; }

    int size;
    int stride;
    int cellCount;
    std::array<std::uint8_t, kGoMaxCells> colour{};
    std::array<std::uint16_t, kGoMaxCells> chainHead{};
    std::array<std::uint16_t, kGoMaxCells> chainNext{};
    std::array<std::uint16_t, kGoMaxCells> chainSize{};
    std::array<std::uint16_t, kGoMaxCells> pseudoLibs{};
    std::array<std::int32_t, kGoMaxCells> libSum{};
    std::array<std::int32_t, kGoMaxCells> libSumSq{};
    std::array<std::uint16_t, kGoMaxCells> emptyList{};
    std::array<std::uint16_t, kGoMaxCells> emptyIndex{};
    // Up, down, left, right: every four-neighbour loop uses this order.
    std::array<int, 4> dir4{};
    std::array<int, 4> diag4{};
    // The 3 x 3 neighbourhood in reading order without the centre.
    std::array<int, 8> ring8{};
    int emptyCount = 0;
    int toMove = 1;
    int koCell = 0;
    int lastMove = 0;
    int passes = 0;
    std::array<std::uint16_t, 4> mergeScratch{};

private:
    static std::size_t at(int cell) noexcept { return static_cast<std::size_t>(cell); }
    void removeEmpty(int cell) noexcept;
    void merge(int a, int b) noexcept;
    void removeChain(int head, int chainColour) noexcept;
    [[nodiscard]] bool retakeTakesMore(int cell) const noexcept;
};

} // namespace kavo::go
