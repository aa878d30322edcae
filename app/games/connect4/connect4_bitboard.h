// The connect four opponent's board: seven columns of rows + 1 bits in one 64-bit word per mask.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kavo::connect4 {

using Connect4Bits = std::uint64_t;

inline constexpr int kConnect4Columns = 7;
inline constexpr int kConnect4MinBitRows = 4;
// Seven columns of rows + 1 bits fit in 64 bits only up to eight rows.
inline constexpr int kConnect4MaxBitRows = 8;

// Bit col * (rows + 1) + r is row r from the bottom of column col; bit rows of each column stays clear.
// (current, mask) identifies a position and current + mask is its unique key.
class Connect4Bitboard final {
public:
    // ArgumentError unless rows lies in 4..8.
    explicit Connect4Bitboard(int rows);
    // The position whose key (current + mask) is key. A column of h discs adds 2^h - 1 and its owner's
    // discs to the key, a value from 2^h - 1 to 2^(h + 1) - 2, so the key gives back the column's height.
    [[nodiscard]] static Connect4Bitboard fromKey(int rows, Connect4Bits key);

    void play(int col) noexcept
    {
        current ^= mask;
        mask |= mask + (Connect4Bits{1} << (col * stride_));
        ++moves;
    }

    [[nodiscard]] int rows() const noexcept { return rows_; }
    [[nodiscard]] int stride() const noexcept { return stride_; }
    [[nodiscard]] int cellCount() const noexcept { return kConnect4Columns * rows_; }
    [[nodiscard]] Connect4Bits full() const noexcept { return full_; }
    [[nodiscard]] Connect4Bits oddRows() const noexcept { return oddRows_; }
    [[nodiscard]] Connect4Bits centre() const noexcept { return centre_; }
    [[nodiscard]] Connect4Bits columnMask(int col) const noexcept
    {
        return ((Connect4Bits{1} << rows_) - 1) << (col * stride_);
    }
    [[nodiscard]] Connect4Bits topCell(int col) const noexcept
    {
        return Connect4Bits{1} << (rows_ - 1 + col * stride_);
    }
    // The landing cell of every column that is not full.
    [[nodiscard]] Connect4Bits possible(Connect4Bits m) const noexcept { return (m + bottom_) & full_; }
    // The empty cells that would complete four for the owner of pos.
    [[nodiscard]] Connect4Bits winning(Connect4Bits pos, Connect4Bits m) const noexcept
    {
        Connect4Bits r = (pos << 1) & (pos << 2) & (pos << 3);
        for (const int s : {stride_, rows_, rows_ + 2}) {
            const Connect4Bits l1 = pos << s, l2 = pos << 2 * s, l3 = pos << 3 * s;
            const Connect4Bits r1 = pos >> s, r2 = pos >> 2 * s, r3 = pos >> 3 * s;
            r |= (l1 & l2 & l3) | (l1 & l2 & r1) | (r1 & r2 & l1) | (r1 & r2 & r3);
        }
        return r & (m ^ full_);
    }
    // The bits with the columns in mirror order (column c becomes 6 - c). A position and its mirror
    // image have the same value, and the key of one mirrors to the key of the other.
    [[nodiscard]] Connect4Bits mirrored(Connect4Bits bits) const noexcept
    {
        const Connect4Bits column = (Connect4Bits{1} << stride_) - 1;
        Connect4Bits out = 0;
        for (int col = 0; col < kConnect4Columns; ++col) {
            out |= ((bits >> (col * stride_)) & column) << ((kConnect4Columns - 1 - col) * stride_);
        }
        return out;
    }
    // Every line of four cells on the board.
    [[nodiscard]] const Connect4Bits* windowsBegin() const noexcept { return windows_.data(); }
    [[nodiscard]] const Connect4Bits* windowsEnd() const noexcept { return windows_.data() + windowCount_; }

    Connect4Bits current = 0; // the discs of the side to move
    Connect4Bits mask = 0;    // all discs
    int moves = 0;

private:
    int rows_;
    int stride_;
    Connect4Bits bottom_ = 0;
    Connect4Bits full_ = 0;
    Connect4Bits oddRows_ = 0;
    Connect4Bits centre_ = 0;
    // 4 x 8 horizontal + 7 x 5 vertical + 2 x 4 x 5 diagonal lines at eight rows.
    std::array<Connect4Bits, 107> windows_{};
    int windowCount_ = 0;
};

} // namespace kavo::connect4
