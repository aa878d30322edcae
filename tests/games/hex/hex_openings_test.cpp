// Hex opening values: the tables and the edge rule, the swap test and the fair openings cell by cell.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/hex/hex_openings.h"
#include "games/hex/hex_position.h"

#include <string>

namespace kavo::hex {
namespace {

// Pins the opening data of the hex game from three sides: the value of a cell, the swap decision
// taken from it, and the list of fair first stones. The three must agree with one another, so a
// change to one table tends to show up in several tests here. Cells are numbered row by row, as
// row * size + column, and the tests turn that number back into a row, a column and a distance to
// the nearest edge. The helper joins cell names with single spaces, so a whole opening list
// compares as one readable string, in the order it was returned.
std::string names(int size, const std::vector<int>& cells)
{
    std::string text;
    for (int cell : cells) text += (text.empty() ? "" : " ") + hexCellName(size, cell);
    return text;
}

TEST(HexOpeningsTest, FairOpeningsCellByCell)
{
    // The order is part of the expectation: the list runs by rising cell number, so h1 (cell 7)
    // comes first and b9 (cell 73) last.
    EXPECT_EQ(names(9, hexFairOpenings(9)), "h1 i1 c2 e2 f2 i2 h3 b4 i4 b5 h5 a6 h6 b7 a8 d8 e8 g8 a9 b9");
    EXPECT_EQ(names(11, hexFairOpenings(11)),
              "j1 k1 g2 h2 i2 k2 b4 j4 j5 b6 j6 b7 b8 j8 a10 c10 d10 e10 a11 b11");
    EXPECT_EQ(names(13, hexFairOpenings(13)),
              "l1 m1 h2 i2 j2 k2 l2 m2 l3 l4 l6 b7 l7 b8 b10 b11 a12 b12 c12 d12 e12 f12 a13 b13");

    // 19 x 19: the outer ring within 3 of the corners with three neighbours, the second ring beyond them.
    const std::vector<int> fair19 = hexFairOpenings(19);
    // 72 is 14 + 58. Each of the two corners gives 7 outer cells (itself and three either way),
    // and the second ring has 64 cells, less 3 near each corner.
    EXPECT_EQ(fair19.size(), 72u);
    for (int cell : fair19) {
        const int row = cell / 19;
        const int col = cell % 19;
        const int edge = std::min({row, col, 18 - row, 18 - col});
        // Steps to the nearer of the top right and bottom left corners. Cell 36 is row 1, column
        // 17, so it gets min(1 + 18 - 17, 18 - 1 + 17) = 2 and must not be in the list.
        const int corner = std::min(row + 18 - col, 18 - row + col);
        EXPECT_TRUE((edge == 0 && corner <= 3) || (edge == 1 && corner > 3)) << hexCellName(19, cell);
    }
    for (int size : {9, 11, 13, 19}) {
        for (int cell : hexFairOpenings(size)) {
            const int row = cell / size;
            const int col = cell % size;
            EXPECT_LT(std::min({row, col, size - 1 - row, size - 1 - col}), 2) << size << " " << cell;
        }
    }
}

TEST(HexOpeningsTest, SwapCountsPerSize)
{
    // The inner cells alone give (size - 4) squared swaps: 25, 49, 81 and 225. What is left, 6, 2,
    // 0 and 6, must come from the two outer rings, so the totals catch a changed value near the
    // edge that the inner check below doesn't see.
    const std::pair<int, int> expected[] = {{9, 31}, {11, 51}, {13, 81}, {19, 231}};
    for (auto [size, swaps] : expected) {
        int count = 0;
        for (int cell = 0; cell < size * size; ++cell) {
            const int row = cell / size;
            const int col = cell % size;
            const bool inner = std::min({row, col, size - 1 - row, size - 1 - col}) >= 2;
            if (hexShouldSwap(size, cell)) ++count;
            if (inner) {
                EXPECT_TRUE(hexShouldSwap(size, cell)) << size << " " << cell;
                EXPECT_GE(hexOpeningValue(size, cell), size == 19 ? 0.55 : 0.52);
            }
        }
        EXPECT_EQ(count, swaps) << size;
    }
}

TEST(HexOpeningsTest, Values)
{
    struct Case {
        int size;
        const char* name;
        int cell;
        double value;
    };
    // Number and name are both written out so that each checks the other: r2 on 19 x 19 is row 1,
    // column 17, hence 1 * 19 + 17 = 36.
    const Case cases[] = {
        {9, "e5", 40, 0.54},   {9, "a1", 0, 0.45},    {11, "a1", 0, 0.45},     {13, "a1", 0, 0.45},
        {19, "a1", 0, 0.44},   {19, "s1", 18, 0.48},  {19, "b2", 20, 0.49},    {19, "r2", 36, 0.51},
        {11, "f6", 60, 0.52},  {9, "i2", 17, 0.50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexCellName(c.size, c.cell), c.name);
        EXPECT_DOUBLE_EQ(hexOpeningValue(c.size, c.cell), c.value) << c.size << " " << c.name;
    }
    EXPECT_FALSE(hexShouldSwap(9, 0));
    EXPECT_FALSE(hexShouldSwap(9, 17)); // 0.50 stays below the limit
    EXPECT_TRUE(hexShouldSwap(9, 40));
}

TEST(HexOpeningsTest, TablesReadTheSameTurnedByHalfATurn)
{
    for (int size : {9, 11, 13}) {
        const int last = size * size - 1;
        for (int cell = 0; cell <= last; ++cell) {
            // A half turn sends row and column to size - 1 minus themselves, which is last - cell:
            // on 9 x 9, cell 7 pairs with 80 - 7 = 73. Top and bottom trade places, so each colour
            // keeps its own goal and the value has to match.
            EXPECT_EQ(hexOpeningPercent(size, cell), hexOpeningPercent(size, last - cell)) << size << " " << cell;
        }
    }
}

TEST(HexOpeningsTest, SizesWithoutATableUseTheRule)
{
    // 5 x 5: the centre is inside, the corners with three neighbours are fair.
    EXPECT_DOUBLE_EQ(hexOpeningValue(5, 12), 0.55);
    // Cell 4 is row 0, column 4, the top right corner.
    EXPECT_DOUBLE_EQ(hexOpeningValue(5, 4), 0.48);
    EXPECT_EQ(hexFairOpenings(1), (std::vector<int>{0}));
    // Cells on 11 x 11 run from 0 to 120, so 121 is the first one outside and has to throw instead
    // of reading past a table.
    EXPECT_THROW((void)hexOpeningValue(11, 121), ArgumentError);
    EXPECT_THROW((void)hexFairOpenings(0), ArgumentError);
}

} // namespace
} // namespace kavo::hex
