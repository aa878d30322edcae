// Reads a connect four room state.
#include "games/connect4/connect4_server_view.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "games/core/room_reader.h"

namespace kavo::connect4 {
namespace {

// Clamping in 64 bits before the cast keeps a huge count from wrapping when narrowed to int.
int clampedCount(std::int64_t count)
{
    return static_cast<int>(std::clamp<std::int64_t>(count, kConnect4MinSize, kConnect4MaxSize));
}

} // namespace

// Settles the board size first, since the cells and points below are read against it. Columns fall
// back to "size", and "size" to 7.
Connect4ServerView Connect4ServerView::parse(const Json& state)
{
    Connect4ServerView view(state);
    const std::int64_t sized = games::roomNumberOr(state, "size", 7);
    const std::int64_t columns = games::roomNumberOr(state, "cols", sized);
    std::int64_t rows = sized;
    const Json* board = games::roomList(state, "board");
    // An explicit "rows" wins even over the board's length. Without it, a length that is no
    // multiple of the columns, such as 40 cells on 7, leaves rows at "size".
    if (const std::optional<std::int64_t> given = games::roomNumber(state, "rows")) {
        rows = *given;
    } else if (board != nullptr && columns > 0 && static_cast<std::int64_t>(board->size()) % columns == 0) {
        // A board that fixes its height: 42 cells on 7 columns are 6 rows.
        rows = static_cast<std::int64_t>(board->size()) / columns;
    }
    // Clamped only now, so the division above works with the state's own column count.
    view.rows_ = clampedCount(rows);
    view.columns_ = clampedCount(columns);

    view.cells_ = games::roomCells(state, "board", static_cast<std::size_t>(view.rows_ * view.columns_));
    view.seatDiscs_ = games::roomSeatStones(state);
    view.last_ = games::roomPoint(state, "last", view.rows_, view.columns_);
    view.winningLine_ = games::roomPoints(state, "winning_line", view.rows_, view.columns_);
    view.choices_ = games::roomPointSet(state, "choices", view.rows_, view.columns_);
    return view;
}

std::optional<int> Connect4ServerView::pointOf(const Json& value) const
{
    // Qualified because the member of the same name hides the free function here.
    return games::pointOf(value, rows_, columns_);
}

int Connect4ServerView::discOfSeat(std::int64_t seat) const noexcept
{
    return seatDiscs_[static_cast<std::size_t>(games::seatIndex(seat))];
}

int Connect4ServerView::turnDisc() const { return discOfSeat(turnSeat()); }

int Connect4ServerView::discCount() const
{
    return games::occupiedCells(cells_);
}

std::vector<int> Connect4ServerView::winningLineOrComputed() const
{
    if (!winningLine_.empty()) return winningLine_;
    if (!games::roomTextIs(state(), "status", "won")) return {};
    // A missing reason still allows the search; any word but "line", such as "resign", ends it
    // without a line.
    if (const std::optional<std::string> why = reason(); why && *why != "line") return {};
    // The last move is tried first; if it is absent, on an empty cell or in no line, the scan
    // below takes over.
    if (last_ && cells_[static_cast<std::size_t>(*last_)] != kConnect4Empty) {
        std::vector<int> line = connect4WinningLine(cells_, rows_, columns_, *last_);
        if (!line.empty()) return line;
    }
    // The first cell in index order that yields a line decides, so one line is returned even if
    // the board holds several.
    for (int cell = 0; cell < rows_ * columns_; ++cell) {
        std::vector<int> line = connect4WinningLine(cells_, rows_, columns_, cell);
        if (!line.empty()) return line;
    }
    return {};
}

std::optional<int> Connect4ServerView::landingFor(int column) const
{
    // An empty list therefore refuses every column. On 7 columns, cell 38 belongs to column 3, as
    // 38 % 7 = 3.
    if (choices_) {
        for (int cell : *choices_) {
            if (cell % columns_ == column) return cell;
        }
        return std::nullopt;
    }
    // Must precede the heights lookup, which the column indexes.
    if (column < 0 || column >= columns_) return std::nullopt;
    const int height = toPosition().heights()[static_cast<std::size_t>(column)];
    if (height >= rows_) return std::nullopt;
    // Row 0 is the top. With 6 rows and 7 columns, column 3 at height 0 gives 3 + 7 * 5 = 38, and
    // at height 5 gives cell 3.
    return column + columns_ * (rows_ - height - 1);
}

Connect4Position Connect4ServerView::toPosition() const
{
    return Connect4Position::fromBoard(cells_, rows_, columns_, turnDisc());
}

} // namespace kavo::connect4
