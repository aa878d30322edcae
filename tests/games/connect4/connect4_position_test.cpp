// Connect four rules: drops, refusals, winning lines, draws, undo and positions from a board.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/connect4/connect4_position.h"
#include "connect4_test_moves.h"

namespace kavo::connect4 {
namespace {

using testing::columns;

// Feeds a string of 1-based columns to the position, which takes them 0-based after the conversion
// by columns(). ASSERT_TRUE in a void helper returns from the helper alone, so after a refused
// drop the calling test still runs its own checks on a half-played board.
void playAll(Connect4Position& position, const std::string& moves)
{
    for (int col : columns(moves)) ASSERT_TRUE(position.play(col)) << moves;
}

TEST(Connect4PositionTest, NewPosition)
{
    Connect4Position position;
    EXPECT_EQ(position.cells().size(), 42u);
    EXPECT_EQ(position.turn(), kConnect4Red);
    EXPECT_EQ(position.status(), Connect4Status::playing);
    EXPECT_EQ(position.legalColumns(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(position.lastMove().has_value());
    EXPECT_EQ(position.count(), 0);
}

TEST(Connect4PositionTest, GridSizesOutsideFourToTenAreRefused)
{
    // The first four pairs break one bound at a time, 3 and 11 lying just outside 4 to 10 for rows
    // and then for columns, so neither check can hide behind the other.
    for (auto [rows, cols] : {std::pair{3, 7}, {11, 7}, {6, 3}, {6, 11}, {0, 0}, {-1, 7}}) {
        EXPECT_THROW(Connect4Position(rows, cols), ArgumentError) << rows << " x " << cols;
    }
    // Both limits are inclusive, and swapping them tries each limit for rows and for columns.
    EXPECT_NO_THROW(Connect4Position(4, 10));
    EXPECT_NO_THROW(Connect4Position(10, 4));
}

TEST(Connect4PositionTest, RefusedDropsChangeNothing)
{
    Connect4Position position;
    // Six alternating discs fill column 3 without four of a colour, so the game is still running
    // and the refusal below comes from the full column, not from a finished game.
    playAll(position, "444444");
    const std::vector<std::uint8_t> cells = position.cells();
    // Column 3 is full, -1 and 7 are the nearest values outside 0 to 6, and 100 is far outside.
    for (int col : {3, -1, 7, 100}) {
        EXPECT_FALSE(position.canDrop(col));
        EXPECT_FALSE(position.play(col)) << col;
        EXPECT_EQ(position.cells(), cells);
        EXPECT_EQ(position.moves().size(), 6u);
        EXPECT_EQ(position.turn(), kConnect4Red);
    }
    // lastMove is a cell index, row * 7 + column with row 0 at the top. Here it is 0 * 7 + 3,
    // which happens to equal the column number.
    EXPECT_EQ(position.lastMove(), 3); // the top cell of the full middle column
}

TEST(Connect4PositionTest, FourInTheBottomRowWins)
{
    Connect4Position position;
    playAll(position, "2242553"); // red in columns 2, 4, 5 and last in 3 (1-based)
    EXPECT_EQ(position.status(), Connect4Status::won);
    EXPECT_EQ(position.winner(), kConnect4Red);
    // The winning drop does not pass the turn, so turn() still names the mover.
    EXPECT_EQ(position.turn(), kConnect4Red);
    EXPECT_EQ(position.winningLine(), (std::vector<int>{36, 37, 38, 39}));
    EXPECT_TRUE(position.legalColumns().empty());
    // Column 0 is empty, so the refusal can come only from the game being over.
    EXPECT_FALSE(position.play(0));

    // Undo has to take back the result along with the disc: the winner and line are cleared, and
    // red, who made the seventh drop, is to move again.
    ASSERT_TRUE(position.undo());
    EXPECT_EQ(position.status(), Connect4Status::playing);
    EXPECT_EQ(position.turn(), kConnect4Red);
    EXPECT_EQ(position.winner(), 0);
    EXPECT_TRUE(position.winningLine().empty());
    EXPECT_EQ(position.count(), 6);
}

TEST(Connect4PositionTest, RunOfFiveIsReturnedWhole)
{
    Connect4Position position;
    // The last drop lands on 37 and joins 35, 36 with 38, 39. The line is the whole run through
    // that disc and is not cut to four cells, so code using it must not assume a length of four.
    playAll(position, "112244553"); // red X X _ X X in the bottom row, then the gap
    EXPECT_EQ(position.winningLine(), (std::vector<int>{35, 36, 37, 38, 39}));
}

TEST(Connect4PositionTest, WinningLinePrefersTheFirstDirection)
{
    // Red completes row 2 (columns 0..3) and column 3 (rows 2..5) with the disc at row 2, column 3.
    std::vector<std::uint8_t> cells(42, kConnect4Empty);
    for (int index : {14, 15, 16, 17, 24, 31, 38}) cells[index] = kConnect4Red;
    // Both lines pass through cell 17, and the horizontal one is returned without the vertical
    // cells being added.
    EXPECT_EQ(connect4WinningLine(cells, 6, 7, 17), (std::vector<int>{14, 15, 16, 17}));
    // Cell 24 is alone in its row, so the vertical line is found. It lies inside the run, which
    // shows that the search extends both ways from the given cell.
    EXPECT_EQ(connect4WinningLine(cells, 6, 7, 24), (std::vector<int>{17, 24, 31, 38}));
    // An empty cell belongs to no line, and an index one past the last cell gives an empty result
    // rather than an error.
    EXPECT_TRUE(connect4WinningLine(cells, 6, 7, 0).empty());
    EXPECT_TRUE(connect4WinningLine(cells, 6, 7, 42).empty());
    EXPECT_TRUE(connect4WinningLine(cells, 6, 8, 17).empty()); // sizes that do not fit the cells

    // Diagonals run top-left to bottom-right and top-right to bottom-left.
    std::vector<std::uint8_t> diagonal(42, kConnect4Empty);
    // A step of 8 is one row down and one column right on seven columns; the other diagonal below
    // uses a step of 6, one row down and one column left.
    for (int index : {8, 16, 24, 32}) diagonal[index] = kConnect4Yellow;
    EXPECT_EQ(connect4WinningLine(diagonal, 6, 7, 24), (std::vector<int>{8, 16, 24, 32}));
    std::vector<std::uint8_t> anti(42, kConnect4Empty);
    for (int index : {13, 19, 25, 31}) anti[index] = kConnect4Red;
    // The given cell is the lowest of the four, yet the line comes back in ascending order.
    EXPECT_EQ(connect4WinningLine(anti, 6, 7, 31), (std::vector<int>{13, 19, 25, 31}));
}

TEST(Connect4PositionTest, FullBoardWithoutALineIsADraw)
{
    Connect4Position position(4, 7);
    // The string holds 28 drops, one for each cell of the 4 by 7 board, so yellow makes the last
    // one.
    playAll(position, testing::kDrawnGame);
    EXPECT_EQ(position.status(), Connect4Status::draw);
    EXPECT_EQ(position.winner(), 0);
    EXPECT_EQ(position.turn(), kConnect4Yellow); // the last mover, unchanged
    EXPECT_TRUE(position.legalColumns().empty());
}

TEST(Connect4PositionTest, UndoRestoresEveryStep)
{
    Connect4Position position(4, 7);
    // The start is stored first, so boards[i] and turns[i] describe the position after i drops.
    std::vector<std::vector<std::uint8_t>> boards{position.cells()};
    std::vector<int> turns{position.turn()};
    for (int col : columns(testing::kDrawnGame)) {
        ASSERT_TRUE(position.play(col));
        boards.push_back(position.cells());
        turns.push_back(position.turn());
    }
    // Undoing drop i must give entry i - 1. The index is unsigned, so the loop ends at 0 instead
    // of counting below it.
    for (std::size_t i = boards.size() - 1; i > 0; --i) {
        ASSERT_TRUE(position.undo());
        EXPECT_EQ(position.cells(), boards[i - 1]);
        EXPECT_EQ(position.turn(), turns[i - 1]);
        // This holds from the first undo on, which leads from the draw back to a running game.
        EXPECT_EQ(position.status(), Connect4Status::playing);
    }
    // The drops are used up, and undo reports that by returning false.
    EXPECT_FALSE(position.undo());
}

TEST(Connect4PositionTest, FromBoardCountsColumnsUpToTheFirstHole)
{
    std::vector<std::uint8_t> cells(42, kConnect4Empty);
    cells[35] = kConnect4Red;    // column 0, bottom
    cells[21] = kConnect4Yellow; // column 0, above a hole: not counted
    cells[41] = kConnect4Yellow; // column 6, bottom
    cells[34] = kConnect4Red;    // column 6, second
    // Column 0 counts one disc, because cell 28 is empty and ends the count before the disc at 21.
    // Column 6 counts two, 41 and 34, which makes three in all.
    const Connect4Position position = Connect4Position::fromBoard(cells, 6, 7, kConnect4Yellow);
    EXPECT_EQ(position.heights()[0], 1);
    EXPECT_EQ(position.heights()[6], 2);
    EXPECT_EQ(position.count(), 3);
    EXPECT_EQ(position.turn(), kConnect4Yellow);
    // A position built from a board knows no order of drops, so it has no last move and nothing to
    // undo.
    EXPECT_FALSE(position.lastMove().has_value());
    Connect4Position copy = position;
    EXPECT_FALSE(copy.undo());

    // Each call breaks one argument while the others stay valid: 41 cells do not fill 6 by 7, 3 is
    // no cell value, and 0 names no side to move.
    EXPECT_THROW((void)Connect4Position::fromBoard(std::vector<std::uint8_t>(41), 6, 7, 1), ArgumentError);
    EXPECT_THROW((void)Connect4Position::fromBoard(std::vector<std::uint8_t>(42, 3), 6, 7, 1), ArgumentError);
    EXPECT_THROW((void)Connect4Position::fromBoard(cells, 6, 7, 0), ArgumentError);
}

} // namespace
} // namespace kavo::connect4
