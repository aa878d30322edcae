// Builds the fixed masks of the connect four bitboard for one row count.
#include "games/connect4/connect4_bitboard.h"

#include <bit>
#include <string>

#include "base/errors.h"

namespace kavo::connect4 {

// Precomputes the masks for one row count and rebuilds a position from its key. Both rely on
// columns being rows + 1 bits apart: with 6 rows, column 3 starts at bit 21. The row check comes
// before any shift, since nine rows would need 70 bits.
Connect4Bitboard::Connect4Bitboard(int rows) : rows_(rows), stride_(rows + 1)
{
    if (rows < kConnect4MinBitRows || rows > kConnect4MaxBitRows) {
        throw ArgumentError("the connect four opponent plays on 4 to 8 rows, not " + std::to_string(rows));
    }
    const auto cell = [&](int col, int row) { return Connect4Bits{1} << (col * stride_ + row); };
    for (int col = 0; col < kConnect4Columns; ++col) {
        bottom_ |= cell(col, 0);
        for (int row = 0; row < rows; row += 2) oddRows_ |= cell(col, row);
    }
    // Multiplying turns each bottom bit into a run of rows ones; the spare bit keeps the runs
    // apart.
    full_ = bottom_ * ((Connect4Bits{1} << rows) - 1);
    centre_ = columnMask(3);
    constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}}; // (column step, row step)
    for (int col = 0; col < kConnect4Columns; ++col) {
        for (int row = 0; row < rows; ++row) {
            for (const auto& step : kSteps) {
                const int lastCol = col + 3 * step[0];
                const int lastRow = row + 3 * step[1];
                // Drops lines that leave the grid; six rows keep 24 + 21 + 24 = 69.
                if (lastCol < 0 || lastCol >= kConnect4Columns || lastRow < 0 || lastRow >= rows) continue;
                Connect4Bits window = 0;
                for (int k = 0; k < 4; ++k) window |= cell(col + k * step[0], row + k * step[1]);
                windows_[static_cast<std::size_t>(windowCount_++)] = window;
            }
        }
    }
}

Connect4Bitboard Connect4Bitboard::fromKey(int rows, Connect4Bits key)
{
    Connect4Bitboard board(rows);
    const Connect4Bits column = (Connect4Bits{1} << board.stride_) - 1;
    for (int col = 0; col < kConnect4Columns; ++col) {
        const Connect4Bits bits = (key >> (col * board.stride_)) & column;
        // Two discs with the lower one owned give 3 + 1 = 4; 4 + 1 is three bits wide, so the
        // height is 2. An empty column gives 0.
        const int height = std::bit_width(bits + 1) - 1;
        board.mask |= ((Connect4Bits{1} << height) - 1) << (col * board.stride_);
    }
    board.current = key - board.mask;
    board.moves = std::popcount(board.mask);
    return board;
}

} // namespace kavo::connect4
