// Hex rules: turn order with the swap, refusals, undo, replaying a move list, the win test and names.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/hex/hex_position.h"

namespace kavo::hex {
namespace {

// Checks the rules object behind the game by playing short move lists and reading the whole state
// back. Stones alternate red and blue from red, and the swap goes into the move list as -1 without
// adding a stone. A swap changes who owns which colour, not the board, so blue is still to move
// after it. Play and swap report a refusal by returning false, while building a position from a
// list throws. Small boards are used so that the winning chains can be followed by hand.
TEST(HexPositionTest, TurnOrderWithTheSwap)
{
    HexPosition position(11);
    EXPECT_EQ(position.toMove(), kHexRed);
    ASSERT_TRUE(position.play(60));
    EXPECT_EQ(position.toMove(), kHexBlue);
    ASSERT_TRUE(position.swap());
    EXPECT_TRUE(position.swapped());
    EXPECT_EQ(position.toMove(), kHexBlue);
    EXPECT_EQ(position.cells()[60], kHexRed); // the stone stays red
    EXPECT_EQ(position.stones(), 1);
    ASSERT_TRUE(position.play(61));
    EXPECT_EQ(position.toMove(), kHexRed);
    EXPECT_EQ(position.cells()[61], kHexBlue);
    EXPECT_EQ(position.moves(), (std::vector<int>{60, -1, 61}));
}

TEST(HexPositionTest, TheSwapIsOfferedOnlyAfterTheFirstStone)
{
    HexPosition empty(9);
    // Four positions where the swap must be refused, each for its own reason: no stone, two
    // stones, swap already taken, rule turned off.
    HexPosition second(9);
    second.play(0);
    second.play(1);
    HexPosition swapped(9);
    swapped.play(0);
    swapped.swap();
    HexPosition ruleOff(9, false);
    ruleOff.play(0);
    for (HexPosition* position : {&empty, &second, &swapped, &ruleOff}) {
        // The copy is taken before the attempt, so the last check shows that a refused swap leaves
        // no entry in the move list.
        const std::vector<int> moves = position->moves();
        EXPECT_FALSE(position->canSwap());
        EXPECT_FALSE(position->swap());
        EXPECT_EQ(position->moves(), moves);
    }
    HexPosition first(9);
    first.play(40);
    EXPECT_TRUE(first.canSwap());
}

TEST(HexPositionTest, RefusalsAndTheirReasons)
{
    HexPosition position(3);
    ASSERT_TRUE(position.play(4));
    EXPECT_FALSE(position.play(4));
    EXPECT_EQ(position.whyIllegal(4), HexIllegal::occupied);
    EXPECT_EQ(position.whyIllegal(-1), HexIllegal::offBoard);
    EXPECT_EQ(position.whyIllegal(9), HexIllegal::offBoard);
    EXPECT_FALSE(position.play(9));
    EXPECT_EQ(position.whyIllegal(0), std::nullopt);
    // The refused calls above must leave no trace: just the first stone is in the list.
    EXPECT_EQ(position.moves().size(), 1u);
    EXPECT_EQ(toString(HexIllegal::offBoard), "HexIllegal.offBoard");
    EXPECT_EQ(toString(HexEnd::connection), "HexEnd.connection");

    // Red 1, blue 0, red 4, blue 2, red 7: red joins top and bottom.
    HexPosition won = HexPosition::fromMoves(3, {1, 0, 4, 2, 7});
    EXPECT_EQ(won.winner(), kHexRed);
    // The finished reason wins over the others. Cell 3 is empty, 4 is taken, -1 and 9 are off the
    // board, and all four give the same answer once the game has a winner.
    for (int cell : {3, 4, -1, 9}) EXPECT_EQ(won.whyIllegal(cell), HexIllegal::finished) << cell;
    EXPECT_TRUE(won.legalMoves().empty());
    EXPECT_FALSE(won.play(3));
}

TEST(HexPositionTest, UndoTakesBackTheSwapAndTheWinningStone)
{
    HexPosition fresh(5);
    // Undo on a position without moves does nothing instead of failing.
    fresh.undo();
    EXPECT_TRUE(fresh.moves().empty());
    EXPECT_EQ(fresh.stones(), 0);

    HexPosition position(5);
    position.play(12);
    position.swap();
    // The swap is a move of its own, so one undo removes it and keeps the stone on 12. That is
    // what makes the swap available again.
    position.undo();
    EXPECT_FALSE(position.swapped());
    EXPECT_TRUE(position.canSwap());

    HexPosition won = HexPosition::fromMoves(3, {1, 0, 4, 2, 7});
    EXPECT_EQ(won.winningPath(), (std::vector<int>{1, 4, 7}));
    // Taking back the stone on 7 must also clear the winner and the path, or the board would still
    // refuse moves as finished. Four stones stay, on 0, 1, 2 and 4, so five cells are free again.
    won.undo();
    EXPECT_EQ(won.winner(), 0);
    EXPECT_TRUE(won.winningPath().empty());
    EXPECT_EQ(won.stones(), 4);
    EXPECT_EQ(won.cells()[7], kHexEmpty);
    EXPECT_EQ(won.legalMoves(), (std::vector<int>{3, 5, 6, 7, 8}));
}

TEST(HexPositionTest, FromMovesReplaysAndNamesTheFirstRefusal)
{
    HexPosition played(7);
    played.play(10);
    played.swap();
    played.play(20);
    const HexPosition replayed = HexPosition::fromMoves(7, {10, -1, 20});
    EXPECT_EQ(replayed.cells(), played.cells());
    EXPECT_EQ(replayed.moves(), played.moves());
    EXPECT_TRUE(replayed.swapped());

    struct Case {
        std::vector<int> moves;
        bool swapRule;
        const char* message;
    };
    // Each message gives the move that failed and the moves accepted before it. In the first row
    // 10 is accepted once and refused the second time, so the list holds it once. 49 is the first
    // number outside a 7 x 7 board.
    const Case cases[] = {
        {{10, 10}, true, "illegal move 10 after [10]"},
        {{-1}, true, "illegal move -1 after []"},
        {{3, 4, -1}, true, "illegal move -1 after [3, 4]"},
        {{3, -1}, false, "illegal move -1 after [3]"},
        {{49}, true, "illegal move 49 after []"},
    };
    for (const Case& c : cases) {
        // The text is compared as well as the type, so the error is caught by hand. Without the
        // failure in the try block, a list that is wrongly accepted would pass unnoticed.
        try {
            (void)HexPosition::fromMoves(7, c.moves, c.swapRule);
            ADD_FAILURE() << c.message;
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST(HexPositionTest, ConnectionFindsTheShortestChainFromTheFirstEdge)
{
    std::vector<std::uint8_t> board(9, kHexEmpty);
    // Cells 1 and 3 touch although they share no row or column: a cell's neighbours include the
    // one a row down and a column to the left. 3 and 6 are straight above each other. With plain
    // square neighbours this chain would be broken.
    for (int cell : {1, 3, 6}) board[static_cast<std::size_t>(cell)] = kHexRed;
    EXPECT_EQ(hexConnection(board, 3, kHexRed), (std::vector<int>{1, 3, 6}));
    EXPECT_TRUE(hexConnection(board, 3, kHexBlue).empty());

    // Blue joins left and right along the middle row; red's stones do not reach the bottom.
    std::vector<std::uint8_t> blue(9, kHexEmpty);
    for (int cell : {3, 4, 5}) blue[static_cast<std::size_t>(cell)] = kHexBlue;
    blue[0] = kHexRed;
    EXPECT_EQ(hexConnection(blue, 3, kHexBlue), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(hexConnection(blue, 3, kHexRed).empty());
}

TEST(HexPositionTest, OneCellBoardIsWonByTheFirstStone)
{
    HexPosition position(1);
    EXPECT_TRUE(position.canSwap() == false);
    ASSERT_TRUE(position.play(0));
    EXPECT_EQ(position.winner(), kHexRed);
    EXPECT_EQ(position.winningPath(), (std::vector<int>{0}));
    // There is exactly one stone, which would normally open the swap, but the game is already won.
    EXPECT_FALSE(position.canSwap());
}

TEST(HexPositionTest, SizesNeedALetterPerColumn)
{
    // Columns are named a to z, so 26 is the largest size and 27 the first refused.
    for (int size : {0, -3, 27}) EXPECT_THROW(HexPosition{size}, ArgumentError) << size;
    EXPECT_NO_THROW(HexPosition{26});
    EXPECT_EQ(HexPosition(26).legalMoves().size(), 676u);
}

TEST(HexPositionTest, CellNames)
{
    EXPECT_EQ(hexCellName(11, 0), "a1");
    EXPECT_EQ(hexCellName(11, 11), "a2");
    // 120 is 10 * 11 + 10, so both column and row have index 10: the letter k, and 11 because rows
    // are counted from 1 in names.
    EXPECT_EQ(hexCellName(11, 120), "k11");
    EXPECT_EQ(hexCellName(19, 360), "s19");
    EXPECT_EQ(hexCellName(26, 25), "z1");
    EXPECT_THROW((void)hexCellName(11, 121), ArgumentError);
    EXPECT_THROW((void)hexCellName(0, 0), ArgumentError);
}

} // namespace
} // namespace kavo::hex
