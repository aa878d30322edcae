// Connect four rules on a grid of four to ten rows and columns: drops with gravity, lines of four, draws.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::connect4 {

// Discs: 0 empty, 1 red (always first), 2 yellow. Cells are row * cols + col with row 0 at the top.
inline constexpr int kConnect4Empty = 0;
inline constexpr int kConnect4Red = 1;
inline constexpr int kConnect4Yellow = 2;
inline constexpr int kConnect4MinSize = 4;
inline constexpr int kConnect4MaxSize = 10;

enum class Connect4Status { playing, won, draw };

// How a local match ended.
enum class Connect4End { none, four, full, resign };

class Connect4Position final {
public:
    // ArgumentError unless rows and cols lie in 4..10.
    explicit Connect4Position(int rows = 6, int cols = 7);
    // A position from a board that arrives from elsewhere (an online room). Each column counts up from
    // the bottom to its first hole; no win or draw test is made and there is no move list.
    // ArgumentError when the sizes, cell values or turn are out of range.
    [[nodiscard]] static Connect4Position fromBoard(const std::vector<std::uint8_t>& cells, int rows, int cols,
                                                    int turn);

    [[nodiscard]] bool canDrop(int col) const;
    // Drops the disc of turn(); false and no change when the column cannot take it.
    bool play(int col);
    [[nodiscard]] std::vector<int> legalColumns() const;
    // The cell of the disc dropped last.
    [[nodiscard]] std::optional<int> lastMove() const;
    bool undo();

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int cols() const { return cols_; }
    [[nodiscard]] const std::vector<std::uint8_t>& cells() const { return cells_; }
    [[nodiscard]] const std::vector<std::uint8_t>& heights() const { return heights_; }
    // After a win, still the winner; after a draw, unchanged.
    [[nodiscard]] int turn() const { return turn_; }
    [[nodiscard]] Connect4Status status() const { return status_; }
    [[nodiscard]] int winner() const { return winner_; }
    [[nodiscard]] const std::vector<int>& winningLine() const { return winningLine_; }
    [[nodiscard]] const std::vector<int>& moves() const { return moves_; }
    [[nodiscard]] int count() const { return count_; }

private:
    int rows_;
    int cols_;
    std::vector<std::uint8_t> cells_;
    std::vector<std::uint8_t> heights_;
    int turn_ = kConnect4Red;
    Connect4Status status_ = Connect4Status::playing;
    int winner_ = 0;
    std::vector<int> winningLine_;
    std::vector<int> moves_;
    int count_ = 0;
};

// The run of four or more through the disc at `index`, ordered along its line (left to right, top to
// bottom); only the first direction of horizontal, vertical, down-right, down-left that makes four.
// Empty when there is none, the cell is empty, or the index or sizes do not fit the cells.
[[nodiscard]] std::vector<int> connect4WinningLine(const std::vector<std::uint8_t>& cells, int rows, int cols,
                                                   int index);

} // namespace kavo::connect4
