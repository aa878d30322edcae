// The playout board: chains as rings, pseudo-liberty atari test, ko cell, liberty counts, scoring; the generator.
#include "games/go/go_playout_board.h"

#include "games/core/xorshift32.h"
#include "go_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace kavo::go;
using kavo::go::testing::cells;
using kavo::go::testing::playoutBoard;

namespace {

// Builds small positions, mostly from rows of text, and checks the board's incremental bookkeeping
// against values worked out by hand. Stones, chain arrays and owners are indexed by bordered cell
// numbers, so coordinates pass through one helper first. Per-chain values such as size and
// pseudo-liberties are read at the chain's head, which must be looked up through chainHead. The
// tests run from cell layout through chains, ko and merging to scoring and eyes, each on its own
// board.
int cell(const GoPlayoutBoard& board, int row, int col) { return board.cellOf(row * board.size + col); }

// Follows chainNext until it returns to the start. The body runs before the test because s equals
// start at first, and a stone met a second time before the ring closes fails the expectation.
std::set<int> ring(const GoPlayoutBoard& board, int start)
{
    std::set<int> stones;
    int s = start;
    do {
        EXPECT_TRUE(stones.insert(s).second) << "stone met twice: " << s;
        s = board.chainNext[static_cast<std::size_t>(s)];
    } while (s != start && stones.size() < 500);
    return stones;
}

TEST(GoPlayoutRng, SeedsZeroAndOneGiveTheSameSequence)
{
    // An xorshift state of zero would stay zero forever, so seed 0 has to be replaced; the test
    // pins it to the sequence of seed 1.
    for (std::uint64_t seed : {0u, 1u}) {
        kavo::games::GoPlayoutRng rng(seed);
        EXPECT_EQ(rng.next(), 270369u);
        EXPECT_EQ(rng.next(), 67634689u);
        EXPECT_EQ(rng.next(), 499951813u);
    }
}

TEST(GoPlayoutBoard, CellsAreBorderedAndEmptyInReadingOrder)
{
    const GoPlayoutBoard board(9);
    EXPECT_EQ(board.stride, 11);
    EXPECT_EQ(board.cellCount, 121);
    EXPECT_EQ(board.emptyCount, 81);
    // The border adds one cell on each side, so stride is 9 + 2 and the first point is 1 * 11 + 1
    // = 12. Point 40 is row 4, column 4, hence cell 5 * 11 + 5 = 60.
    EXPECT_EQ(board.emptyList[0], 12);
    EXPECT_EQ(board.colour[0], kGoOffBoard);
    EXPECT_EQ(board.cellOf(40), 60);
    EXPECT_EQ(board.pointOf(60), 40);
    std::int8_t owner[kGoMaxCells]{};
    EXPECT_EQ(board.playoutScore(owner), 0);
}

TEST(GoPlayoutBoard, AChainWhoseCountedLibertiesAreOneCellIsInAtari)
{
    // The black L of three stones has its ends on the one empty cell (1, 0): two pseudo-liberties.
    const GoPlayoutBoard board = playoutBoard(5, cells({"XXO..", ".XO..", ".O...", ".....", "....."}));
    const int head = board.chainHead[static_cast<std::size_t>(cell(board, 0, 0))];
    // The stones on (0, 0) and (1, 1) each count (1, 0), which gives 2 although only one distinct
    // liberty exists. A test for a count of 1 would miss this atari.
    EXPECT_EQ(board.pseudoLibs[static_cast<std::size_t>(head)], 2);
    EXPECT_TRUE(board.inAtari(head));
    EXPECT_EQ(board.atariLiberty(head), cell(board, 1, 0));
    const int white = board.chainHead[static_cast<std::size_t>(cell(board, 0, 2))];
    EXPECT_FALSE(board.inAtari(white));
}

TEST(GoPlayoutBoard, CaptureIntoKoSetsTheKoCellUntilAPass)
{
    GoPlayoutBoard board = playoutBoard(5, cells({".XO..", "XO.O.", ".XO..", ".....", "....."}));
    const int emptyBefore = board.emptyCount;
    board.play(cell(board, 1, 2));
    EXPECT_EQ(board.koCell, cell(board, 1, 1));
    // The stone played uses one empty cell and the single capture gives one back.
    EXPECT_EQ(board.emptyCount, emptyBefore);
    const int taken = cell(board, 1, 1);
    // emptyList and emptyIndex must stay inverse to each other after the captured cell is put
    // back.
    EXPECT_EQ(board.emptyList[board.emptyIndex[static_cast<std::size_t>(taken)]], taken);
    const int capturer = board.chainHead[static_cast<std::size_t>(cell(board, 1, 2))];
    EXPECT_TRUE(board.inAtari(capturer));
    EXPECT_EQ(board.atariLiberty(capturer), taken);
    EXPECT_FALSE(board.isLegal(taken));
    board.pass();
    // Cell 0 lies on the border, so 0 can stand for no ko.
    EXPECT_EQ(board.koCell, 0);
    EXPECT_TRUE(board.isLegal(taken));
}

TEST(GoPlayoutBoard, RetakesAtTheKoCellThatTakeMoreAreLegal)
{
    struct Case {
        GoCells stones;
        int row;
        int col;
        bool legal;
    };
    const Case cases[] = {
        {cells({"X....", "O....", ".....", ".....", "....."}), 0, 1, false},  // one lone stone
        {cells({"XX...", "OO...", ".....", ".....", "....."}), 0, 2, true},   // a chain of two
        {cells({"OX.XO", ".O.O.", ".....", ".....", "....."}), 0, 2, true},   // two chains in atari
    };
    for (const Case& c : cases) {
        GoPlayoutBoard board = playoutBoard(5, c.stones, kGoWhite);
        // Setting the ko cell by hand tests the rule without playing the capture that leads to it.
        // White retaking one stone is refused; taking two, in one chain or in two, is allowed.
        board.koCell = cell(board, c.row, c.col);
        EXPECT_EQ(board.isLegal(board.koCell), c.legal) << c.row << "," << c.col;
    }
}

TEST(GoPlayoutBoard, MergingKeepsTheLargerHeadAndOneRing)
{
    GoPlayoutBoard board(9);
    board.place(cell(board, 4, 4), kGoBlack);
    board.place(cell(board, 4, 5), kGoBlack);
    // Equal sizes: the placed stone's chain survives.
    const int head = board.chainHead[static_cast<std::size_t>(cell(board, 4, 4))];
    EXPECT_EQ(head, cell(board, 4, 5));
    board.place(cell(board, 4, 3), kGoBlack);
    // The chain of two outweighs the new single stone, so the head stays where it was.
    EXPECT_EQ(board.chainHead[static_cast<std::size_t>(cell(board, 4, 3))], head);
    EXPECT_EQ(board.chainSize[static_cast<std::size_t>(head)], 3);
    EXPECT_EQ(ring(board, head).size(), 3u);
    // Three stones in a row count 3 + 2 + 3 empty neighbours.
    EXPECT_EQ(board.pseudoLibs[static_cast<std::size_t>(head)], 8);
}

TEST(GoPlayoutBoard, LibsAfterStopsAtTheBoundAndCountsAChainOnce)
{
    GoPlayoutBoard board(9);
    std::uint16_t out[8]{};
    int chain = 0;
    // The stone would have four liberties, but counting stops once two are found.
    EXPECT_EQ(board.libsAfter(cell(board, 4, 4), kGoBlack, out, 2, chain), 2);
    EXPECT_EQ(chain, 1);

    // The cell (2, 2) touches the black L above and to its right through two directions.
    GoPlayoutBoard shaped = playoutBoard(9, cells({".........", "..XX.....", "...X.....", ".........", ".........",
                                                   ".........", ".........", ".........", "........."}));
    EXPECT_EQ(shaped.libsAfter(cell(shaped, 2, 2), kGoBlack, out, 8, chain), 8);
    // Three stones plus the new one; adding the chain once per touching direction would give 7.
    EXPECT_EQ(chain, 4);
    std::vector<int> libs(out, out + 8);
    std::sort(libs.begin(), libs.end());
    // Sorting first brings equal cells together, so adjacent_find sees any duplicate.
    EXPECT_EQ(std::adjacent_find(libs.begin(), libs.end()), libs.end());
    // The played cell was a liberty of the chain before the move and must not be listed after it.
    EXPECT_EQ(std::count(libs.begin(), libs.end(), cell(shaped, 2, 2)), 0);
}

TEST(GoPlayoutBoard, FinishedSimulationsScoreAreaAndOwners)
{
    // Black owns the left column and its wall, White the right two columns; column 2 is neutral.
    const GoPlayoutBoard board = playoutBoard(5, cells({".X.O.", ".X.O.", ".X.O.", ".X.O.", ".X.O."}));
    std::int8_t owner[kGoMaxCells]{};
    // Each side has five stones and five enclosed cells, 10 - 10. An empty board also scores 0, so
    // the owners are checked as well.
    EXPECT_EQ(board.playoutScore(owner), 0);
    EXPECT_EQ(owner[cell(board, 0, 0)], 1);
    EXPECT_EQ(owner[cell(board, 0, 2)], 0);
    EXPECT_EQ(owner[cell(board, 0, 4)], -1);
}

TEST(GoPlayoutBoard, OwnEyesAllowOneSpoilingDiagonalInTheOpenAndNoneOnTheEdge)
{
    struct Case {
        GoCells stones;
        int row;
        int col;
        bool blackEye;
    };
    const Case cases[] = {
        {cells({".X...", "X....", ".....", ".....", "....."}), 0, 0, true},
        {cells({".X...", "XO...", ".....", ".....", "....."}), 0, 0, false},
        {cells({"X.X..", ".X...", ".....", ".....", "....."}), 0, 1, true},
        {cells({"X.X..", "OX...", ".....", ".....", "....."}), 0, 1, false},
        {cells({".....", "..X..", ".X.X.", ".OX..", "....."}), 2, 2, true},
        {cells({".....", ".OX..", ".X.X.", ".OX..", "....."}), 2, 2, false},
        {cells({".....", "..X..", ".X.O.", "..X..", "....."}), 2, 2, false},
    };
    for (const Case& c : cases) {
        const GoPlayoutBoard board = playoutBoard(5, c.stones);
        EXPECT_EQ(board.isOwnEye(cell(board, c.row, c.col), kGoBlack), c.blackEye) << c.row << "," << c.col;
        // No case surrounds the cell with white stones alone, so it is never White's eye, even in
        // the last case with mixed neighbours.
        EXPECT_FALSE(board.isOwnEye(cell(board, c.row, c.col), kGoWhite));
    }
}

} // namespace
