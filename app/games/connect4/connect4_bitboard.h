// The connect four opponent's board: seven columns of rows + 1 bits in one word per mask, a 64-bit word
// up to eight rows and a 128-bit one for nine and ten, so the common boards keep their 64-bit search.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "base/errors.h"

namespace kavo::connect4 {

using Connect4Bits = std::uint64_t;
// GCC and Clang both have it on every target we build for, MinGW-w64 included.
using Connect4WideBits = unsigned __int128;

inline constexpr int kConnect4Columns = 7;
inline constexpr int kConnect4MinBitRows = 4;
// Seven columns of rows + 1 bits fit in 64 bits only up to eight rows, in 128 up to the rules' ten.
inline constexpr int kConnect4MaxBitRows = 8;
inline constexpr int kConnect4MaxWideRows = 10;

[[nodiscard]] constexpr int connect4Popcount(Connect4Bits x) noexcept { return std::popcount(x); }
[[nodiscard]] constexpr int connect4Popcount(Connect4WideBits x) noexcept
{
    return std::popcount(static_cast<std::uint64_t>(x)) + std::popcount(static_cast<std::uint64_t>(x >> 64));
}
[[nodiscard]] constexpr int connect4BitWidth(Connect4Bits x) noexcept { return std::bit_width(x); }
[[nodiscard]] constexpr int connect4BitWidth(Connect4WideBits x) noexcept
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(x));
}

// Bit col * (rows + 1) + r is row r from the bottom of column col; bit rows of each column stays clear.
// (current, mask) identifies a position and current + mask is its unique key.
template <class Bits>
class Connect4BoardOf final {
public:
    using Word = Bits;
    static constexpr int kMaxRows = std::is_same_v<Bits, Connect4Bits> ? kConnect4MaxBitRows : kConnect4MaxWideRows;

    // ArgumentError unless rows lies in 4..kMaxRows.
    explicit Connect4BoardOf(int rows) : rows_(rows), stride_(rows + 1)
    {
        if (rows < kConnect4MinBitRows || rows > kMaxRows) {
            throw ArgumentError("the connect four opponent plays on 4 to " + std::to_string(kMaxRows) + " rows, not " +
                                std::to_string(rows));
        }
        const auto cell = [&](int col, int row) { return Bits{1} << (col * stride_ + row); };
        for (int col = 0; col < kConnect4Columns; ++col) {
            bottom_ |= cell(col, 0);
            for (int row = 0; row < rows; row += 2) oddRows_ |= cell(col, row);
        }
        full_ = bottom_ * ((Bits{1} << rows) - 1);
        centre_ = columnMask(3);
        constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}}; // (column step, row step)
        for (int col = 0; col < kConnect4Columns; ++col) {
            for (int row = 0; row < rows; ++row) {
                for (const auto& step : kSteps) {
                    const int lastCol = col + 3 * step[0];
                    const int lastRow = row + 3 * step[1];
                    if (lastCol < 0 || lastCol >= kConnect4Columns || lastRow < 0 || lastRow >= rows) continue;
                    Bits window = 0;
                    for (int k = 0; k < 4; ++k) window |= cell(col + k * step[0], row + k * step[1]);
                    windows_[static_cast<std::size_t>(windowCount_++)] = window;
                }
            }
        }
    }
    // The position whose key (current + mask) is key. A column of h discs adds 2^h - 1 and its owner's
    // discs to the key, a value from 2^h - 1 to 2^(h + 1) - 2, so the key gives back the column's height.
    [[nodiscard]] static Connect4BoardOf fromKey(int rows, Bits key)
    {
        Connect4BoardOf board(rows);
        const Bits column = (Bits{1} << board.stride_) - 1;
        for (int col = 0; col < kConnect4Columns; ++col) {
            const Bits bits = (key >> (col * board.stride_)) & column;
            const int height = connect4BitWidth(bits + 1) - 1;
            board.mask |= ((Bits{1} << height) - 1) << (col * board.stride_);
        }
        board.current = key - board.mask;
        board.moves = connect4Popcount(board.mask);
        return board;
    }

    void play(int col) noexcept
    {
        current ^= mask;
        mask |= mask + (Bits{1} << (col * stride_));
        ++moves;
    }

    [[nodiscard]] int rows() const noexcept { return rows_; }
    [[nodiscard]] int stride() const noexcept { return stride_; }
    [[nodiscard]] int cellCount() const noexcept { return kConnect4Columns * rows_; }
    [[nodiscard]] Bits full() const noexcept { return full_; }
    [[nodiscard]] Bits oddRows() const noexcept { return oddRows_; }
    [[nodiscard]] Bits centre() const noexcept { return centre_; }
    [[nodiscard]] Bits columnMask(int col) const noexcept { return ((Bits{1} << rows_) - 1) << (col * stride_); }
    [[nodiscard]] Bits topCell(int col) const noexcept { return Bits{1} << (rows_ - 1 + col * stride_); }
    // The landing cell of every column that is not full.
    [[nodiscard]] Bits possible(Bits m) const noexcept { return (m + bottom_) & full_; }
    // The empty cells that would complete four for the owner of pos.
    [[nodiscard]] Bits winning(Bits pos, Bits m) const noexcept
    {
        Bits r = (pos << 1) & (pos << 2) & (pos << 3);
        for (const int s : {stride_, rows_, rows_ + 2}) {
            const Bits l1 = pos << s, l2 = pos << 2 * s, l3 = pos << 3 * s;
            const Bits r1 = pos >> s, r2 = pos >> 2 * s, r3 = pos >> 3 * s;
            r |= (l1 & l2 & l3) | (l1 & l2 & r1) | (r1 & r2 & l1) | (r1 & r2 & r3);
        }
        return r & (m ^ full_);
    }
    // The bits with the columns in mirror order (column c becomes 6 - c). A position and its mirror
    // image have the same value, and the key of one mirrors to the key of the other.
    [[nodiscard]] Bits mirrored(Bits bits) const noexcept
    {
        const Bits column = (Bits{1} << stride_) - 1;
        Bits out = 0;
        for (int col = 0; col < kConnect4Columns; ++col) {
            out |= ((bits >> (col * stride_)) & column) << ((kConnect4Columns - 1 - col) * stride_);
        }
        return out;
    }
    // Every line of four cells on the board.
    [[nodiscard]] const Bits* windowsBegin() const noexcept { return windows_.data(); }
    [[nodiscard]] const Bits* windowsEnd() const noexcept { return windows_.data() + windowCount_; }

    Bits current = 0; // the discs of the side to move
    Bits mask = 0;    // all discs
    int moves = 0;

private:
    // Lines at the most rows: 4 x r horizontal + 7 x (r - 3) vertical + 2 x 4 x (r - 3) diagonal.
    static constexpr std::size_t kMostWindows = std::size_t(4 * kMaxRows + 15 * (kMaxRows - 3));

    int rows_;
    int stride_;
    Bits bottom_ = 0;
    Bits full_ = 0;
    Bits oddRows_ = 0;
    Bits centre_ = 0;
    std::array<Bits, kMostWindows> windows_{};
    int windowCount_ = 0;
};

using Connect4Bitboard = Connect4BoardOf<Connect4Bits>;
using Connect4WideBitboard = Connect4BoardOf<Connect4WideBits>;

} // namespace kavo::connect4
