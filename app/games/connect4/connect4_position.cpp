// Connect four rules: the position of a match and the winning-line finder the room reader uses too.
#include "games/connect4/connect4_position.h"

#include <string>

#include "base/errors.h"

namespace kavo::connect4 {
namespace {

// Keeps a match as a cell grid together with the column heights, turn, move list and disc count
// that play and undo update in step. A drop passes canDrop first, then connect4WinningLine looks
// at the new disc alone, and its answer decides between a win, a draw and passing the turn. Sizes
// are checked before the grid is allocated; a refused drop or undo returns false and changes
// nothing.
void checkSize(int rows, int cols)
{
    if (rows < kConnect4MinSize || rows > kConnect4MaxSize || cols < kConnect4MinSize || cols > kConnect4MaxSize) {
        throw ArgumentError("a connect four grid has 4 to 10 rows and columns, not " + std::to_string(rows) + " x " +
                            std::to_string(cols));
    }
}

struct Direction {
    int rowStep;
    int colStep;
};

// The order decides which line is reported when one disc completes several. Each step goes right
// or down, which gives the line its order.
constexpr Direction kDirections[4] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};

} // namespace

Connect4Position::Connect4Position(int rows, int cols) : rows_(rows), cols_(cols)
{
    checkSize(rows, cols);
    cells_.assign(static_cast<std::size_t>(rows * cols), kConnect4Empty);
    heights_.assign(static_cast<std::size_t>(cols), 0);
}

Connect4Position Connect4Position::fromBoard(const std::vector<std::uint8_t>& cells, int rows, int cols, int turn)
{
    Connect4Position position(rows, cols);
    if (cells.size() != position.cells_.size()) {
        throw ArgumentError("a connect four board of " + std::to_string(rows) + " x " + std::to_string(cols) +
                            " has " + std::to_string(position.cells_.size()) + " cells, not " +
                            std::to_string(cells.size()));
    }
    // Values and turn are checked before the board is taken over, so the position holds no disc
    // other than 0, 1 or 2.
    for (std::uint8_t disc : cells) {
        if (disc > kConnect4Yellow) throw ArgumentError("a connect four cell holds 0, 1 or 2, not " + std::to_string(disc));
    }
    if (turn != kConnect4Red && turn != kConnect4Yellow) {
        throw ArgumentError("the connect four turn is 1 or 2, not " + std::to_string(turn));
    }
    position.cells_ = cells;
    position.turn_ = turn;
    for (int col = 0; col < cols; ++col) {
        int height = 0;
        while (height < rows && cells[static_cast<std::size_t>((rows - 1 - height) * cols + col)] != kConnect4Empty) {
            ++height;
        }
        position.heights_[static_cast<std::size_t>(col)] = static_cast<std::uint8_t>(height);
        position.count_ += height;
    }
    return position;
}

bool Connect4Position::canDrop(int col) const
{
    return status_ == Connect4Status::playing && col >= 0 && col < cols_ &&
           heights_[static_cast<std::size_t>(col)] < rows_;
}

bool Connect4Position::play(int col)
{
    if (!canDrop(col)) return false;
    std::uint8_t& height = heights_[static_cast<std::size_t>(col)];
    // Row 0 is the top, so the landing row number shrinks as the column fills: on 6 x 7, column 3
    // takes cell 38 when empty and 31 after one disc.
    const int index = (rows_ - height - 1) * cols_ + col;
    cells_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(turn_);
    ++height;
    ++count_;
    moves_.push_back(col);
    std::vector<int> line = connect4WinningLine(cells_, rows_, cols_, index);
    // The win is tested before the full board, so a last disc that makes four wins instead of
    // drawing. The turn then stays with the winner.
    if (!line.empty()) {
        status_ = Connect4Status::won;
        winner_ = turn_;
        winningLine_ = std::move(line);
    } else if (count_ == rows_ * cols_) {
        status_ = Connect4Status::draw;
    } else {
        turn_ = 3 - turn_;
    }
    return true;
}

std::vector<int> Connect4Position::legalColumns() const
{
    std::vector<int> columns;
    for (int col = 0; col < cols_; ++col) {
        if (canDrop(col)) columns.push_back(col);
    }
    return columns;
}

std::optional<int> Connect4Position::lastMove() const
{
    if (moves_.empty()) return std::nullopt;
    const int col = moves_.back();
    // The height already counts this disc, so the extra minus 1 of play is absent: height 1 in
    // column 3 gives (6 - 1) * 7 + 3 = 38.
    return (rows_ - heights_[static_cast<std::size_t>(col)]) * cols_ + col;
}

bool Connect4Position::undo()
{
    if (moves_.empty()) return false;
    const int col = moves_.back();
    moves_.pop_back();
    std::uint8_t& height = heights_[static_cast<std::size_t>(col)];
    // Lowered first, so that the index formula of play points at the disc to remove.
    --height;
    std::uint8_t& cell = cells_[static_cast<std::size_t>((rows_ - height - 1) * cols_ + col)];
    // Read from the disc before it is cleared, because the turn passes after an ordinary drop but
    // not after one that ended the match.
    turn_ = cell;
    cell = kConnect4Empty;
    --count_;
    status_ = Connect4Status::playing;
    winner_ = 0;
    winningLine_.clear();
    return true;
}

std::vector<int> connect4WinningLine(const std::vector<std::uint8_t>& cells, int rows, int cols, int index)
{
    if (rows <= 0 || cols <= 0 || cells.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) ||
        index < 0 || index >= rows * cols) {
        return {};
    }
    const int disc = cells[static_cast<std::size_t>(index)];
    if (disc == kConnect4Empty) return {};
    const int row = index / cols;
    const int col = index % cols;
    const auto holds = [&](int r, int c) {
        return r >= 0 && r < rows && c >= 0 && c < cols && cells[static_cast<std::size_t>(r * cols + c)] == disc;
    };
    for (const Direction& d : kDirections) {
        std::vector<int> backward;
        for (int r = row - d.rowStep, c = col - d.colStep; holds(r, c); r -= d.rowStep, c -= d.colStep) {
            backward.push_back(r * cols + c);
        }
        std::vector<int> forward;
        for (int r = row + d.rowStep, c = col + d.colStep; holds(r, c); r += d.rowStep, c += d.colStep) {
            forward.push_back(r * cols + c);
        }
        // Three others besides the disc itself make four. The backward cells were gathered outward
        // and are reversed: around 38, backward 37, 36 and forward 39 become 36, 37, 38, 39.
        if (backward.size() + forward.size() > 2) {
            std::vector<int> line(backward.rbegin(), backward.rend());
            line.push_back(index);
            line.insert(line.end(), forward.begin(), forward.end());
            return line;
        }
    }
    return {};
}

} // namespace kavo::connect4
