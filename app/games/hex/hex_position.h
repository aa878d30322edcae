// Hex on an n x n rhombus with the swap rule: stones, the swap, undo, the win test and cell names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavo::hex {

// Cell values. Red moves first and joins the top and bottom rows; blue joins the left and right columns.
inline constexpr int kHexEmpty = 0;
inline constexpr int kHexRed = 1;
inline constexpr int kHexBlue = 2;
// Cell names need one letter per column.
inline constexpr int kHexMinSize = 1;
inline constexpr int kHexMaxSize = 26;
// The entry of the move list that stands for the swap.
inline constexpr int kHexSwap = -1;

// Why a cell cannot be played, in the order the test is made.
enum class HexIllegal { finished, occupied, offBoard };
// How a local match ended.
enum class HexEnd { none, connection, resign };

[[nodiscard]] std::string toString(HexIllegal reason);
[[nodiscard]] std::string toString(HexEnd end);

// One game. The position knows no players: it alternates the colours by its stone count; the swap
// hands the red stone to the other player without changing whose colour is to move.
class HexPosition final {
public:
    // ArgumentError unless the size lies in 1..26.
    explicit HexPosition(int size, bool swapRule = true);
    // The moves replayed in order (-1 is the swap). ArgumentError "illegal move M after [..]" at the
    // first entry that does not replay.
    [[nodiscard]] static HexPosition fromMoves(int size, const std::vector<int>& moves, bool swapRule = true);

    // Puts the stone of toMove() on the cell; false and no change when the cell cannot be played.
    bool play(int cell);
    // Takes the swap; false and no change unless canSwap().
    bool swap();
    // Takes back the last entry of the move list, the swap included; nothing on a fresh position.
    void undo();

    [[nodiscard]] bool isLegal(int cell) const { return !whyIllegal(cell).has_value(); }
    [[nodiscard]] std::optional<HexIllegal> whyIllegal(int cell) const;
    // Every empty cell in increasing order; empty once decided.
    [[nodiscard]] std::vector<int> legalMoves() const;

    [[nodiscard]] int size() const { return size_; }
    [[nodiscard]] bool swapRule() const { return swapRule_; }
    [[nodiscard]] const std::vector<std::uint8_t>& cells() const { return cells_; }
    [[nodiscard]] const std::vector<int>& moves() const { return moves_; }
    [[nodiscard]] bool swapped() const { return swapped_; }
    [[nodiscard]] int stones() const { return stones_; }
    [[nodiscard]] int winner() const { return winner_; }
    // The winner's chain from its first edge to its second; empty while undecided.
    [[nodiscard]] const std::vector<int>& winningPath() const { return winningPath_; }
    [[nodiscard]] int toMove() const { return stones_ % 2 == 0 ? kHexRed : kHexBlue; }
    [[nodiscard]] bool canSwap() const;

private:
    int size_;
    bool swapRule_;
    std::vector<std::uint8_t> cells_;
    std::vector<int> moves_;
    bool swapped_ = false;
    int stones_ = 0;
    int winner_ = 0;
    std::vector<int> winningPath_;
};

// A shortest chain of the colour's stones from its first edge (red: top row, blue: left column) to its
// second, found breadth first; empty when there is none. `board` holds size x size cell values.
[[nodiscard]] std::vector<int> hexConnection(const std::vector<std::uint8_t>& board, int size, int colour);

// ArgumentError for a size outside 1..26 or a cell off that board.
void hexCheckCell(int size, int cell);

// The column's letter and the row's number: cell 0 is "a1", the last cell of 11 x 11 is "k11".
// ArgumentError for a size outside 1..26 or a cell off the board.
[[nodiscard]] std::string hexCellName(int size, int cell);

} // namespace kavo::hex
