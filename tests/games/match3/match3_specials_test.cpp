// Match-3 specials: where groups place them, what firing specials clear, and the combinations.
#include <gtest/gtest.h>

#include "match3_test_board.h"

namespace kavo::match3 {
namespace {

using testing::board;
using testing::BoardOptions;

// Groups already on the board (left there by a cascade) place their special without a swapped cell; the
// swap that starts the wave is far away.
struct PlacementCase {
    const char* name;
    std::vector<std::string> rows;
    int special;
    int at;
};

// Without a swapped cell to mark the spot, a straight group puts its special on the cell at
// (length - 1) / 2, rounded down: index 2 for five, 2 again for six, and 1 for four. A crossing of
// two runs uses the shared cell instead.
TEST(Match3SpecialsTest, SpecialsOfGroupsAwayFromTheSwap)
{
    const PlacementCase cases[] = {
        {"a row of five makes a rainbow on its middle",
         {"0 0 0 0 0 x", "x x x x x x", "x x x x 2 x", "x x x 2 1 2"}, 32, 2},
        {"a row of six makes a rainbow on its third cell",
         {"0 0 0 0 0 0", "x x x x x x", "x x x x 2 x", "x x x 2 1 2"}, 32, 2},
        {"a T of three and three makes a bomb on the crossing",
         {"0 0 0 x x x", "x 0 x x x x", "x 0 x x 2 x", "x x x 2 1 2"}, 24, 1},
        {"a T with a stem of four makes a bomb",
         {"0 0 0 x x x", "x 0 x x x x", "x 0 x x 2 x", "x 0 x 2 1 2"}, 24, 1},
        {"a column of four makes a row line on its second cell",
         {"0 x x x x x", "0 x x x x x", "0 x x x 2 x", "0 x x 2 1 2"}, 8, 6},
    };
    for (const PlacementCase& c : cases) {
        Match3Game game = board(c.rows);
        // The swap of 16 and 22 makes 2 2 2 on the bottom row, away from the group.
        const Match3Step step = game.move(16, 22);
        const Match3Wave& first = step.waves.front();
        // Both groups must be found in the same wave. The drawn group lies higher on the board and
        // comes first; the swap's own 2 2 2 on cells 21 to 23 is the second.
        ASSERT_EQ(first.groups.size(), 2u) << c.name;
        EXPECT_EQ(first.groups[0].special, c.special) << c.name;
        EXPECT_EQ(first.groups[0].at, c.at) << c.name;
        // The cleared board is taken before anything falls. In the column case the special still
        // stands on cell 6 although cells 12 and 18 below it are empty by then.
        EXPECT_EQ(first.cleared[static_cast<std::size_t>(c.at)], c.special) << c.name;
    }
}

// The swap brings a 0 to cell 11, so column 1 holds r0, 0, 0 on cells 1, 6 and 11, and the matched
// row line fires along row 0. The hole at cell 2 is left out of the area but does not stop the
// line.
TEST(Match3SpecialsTest, LineThroughAHoleClearsTheRestOfTheRow)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{"..#..", ".....", "....."};
    Match3Game game = board({"x r0 . x x",
                             "x 0 x x x",
                             "x 1 0 x x"},
                            options);
    const Match3Wave w = game.move(11, 12).waves.front();
    ASSERT_EQ(w.activations.size(), 1u);
    EXPECT_EQ(w.activations[0].cell, 1);
    EXPECT_EQ(w.activations[0].area, (std::vector<int>{0, 1, 3, 4}));
    // Cell 1 is in the area but not in the activation's hits, because the matched column already
    // clears it. Hits list only what the special adds.
    EXPECT_EQ(w.activations[0].hits, (std::vector<int>{0, 3, 4}));
}

// The bomb's three by three square is cut off at the edges, leaving cells 0, 1, 4 and 5. The
// wave's five hits are those joined with the match on 0, 4 and 8, with the shared cells 0 and 4
// counted once.
TEST(Match3SpecialsTest, BombInACornerClearsFourCells)
{
    Match3Game game = board({"b0 x x x",
                             "0 x x x",
                             "1 0 x x",
                             "x x x x"});
    const Match3Wave w = game.move(8, 9).waves.front();
    ASSERT_EQ(w.activations.size(), 1u);
    EXPECT_EQ(w.activations[0].area, (std::vector<int>{0, 1, 4, 5}));
    EXPECT_EQ(w.hits.size(), 5u);
}

TEST(Match3SpecialsTest, RainbowFiredByALineTakesTheLowerOfTiedColours)
{
    // After the swap, colours 1 and 2 tie for the most gems; the line fires the rainbow in its row.
    Match3Game game = board({"1 2 1 2 1",
                             "2 1 2 1 2",
                             "3 0 4 r0 *",
                             "4 3 0 3 4"});
    const Match3Wave w = game.move(12, 17).waves.front();
    // The line on cell 13 is matched by the run on 11 to 13 and fires first. Its row reaches the
    // rainbow on 14, which becomes the second activation.
    ASSERT_EQ(w.activations.size(), 2u);
    EXPECT_EQ(w.activations[1].cell, 14);
    EXPECT_EQ(w.activations[1].tile, kRainbowTile);
    // Colours 1 and 2 have five gems each on the board, 3 and 4 only three each, so the tie is
    // broken towards the lower number.
    EXPECT_EQ(w.activations[1].color, 1);
    EXPECT_EQ(w.activations[1].area, (std::vector<int>{0, 2, 4, 6, 8}));
}

TEST(Match3SpecialsTest, RainbowWithABombTurnsItsColourIntoBombs)
{
    Match3Game game = board({"2 x x 2 x",
                             "x * b2 x x",
                             "x x x x 2",
                             "x 2 x x x"});
    // Swapping two specials is legal without a run: no three in a row result here, and the move is
    // reported as a combo.
    const Match3Step step = game.move(6, 7);
    EXPECT_EQ(step.kind, Match3SwapKind::combo);
    const Match3Wave& w = step.waves.front();
    ASSERT_TRUE(w.combo.has_value());
    EXPECT_EQ(*w.combo, (Match3Combo{Match3ComboKind::rainbowBomb, 6, 7, 2}));
    // The bomb lends its colour, 2, and every plain gem of that colour becomes 24 + 2 = 26. The
    // swapped pair on 6 and 7 is not among the transformed cells and does not fire either.
    EXPECT_EQ(w.transformed, (std::map<int, int>{{0, 26}, {3, 26}, {14, 26}, {16, 26}}));
    std::vector<int> fired;
    for (const Match3Activation& a : w.activations) fired.push_back(a.cell);
    EXPECT_EQ(fired, (std::vector<int>{0, 3, 14, 16}));
    // The first wave has multiplier 1, so each hit gives 10 points, and the combination adds a
    // flat 400.
    EXPECT_EQ(w.score, static_cast<std::int64_t>(w.hits.size()) * 10 + 400);
}

TEST(Match3SpecialsTest, RainbowWithALineMakesCheckeredLines)
{
    Match3Game game = board({"2 x x 2 x",
                             "x * r2 x x",
                             "x x x x x",
                             "x 2 x x x"});
    // Only the colour of r2 is passed on, not its direction: cell 3 turns into a column line
    // although the swapped line was a row line.
    const Match3Wave w = game.move(6, 7).waves.front();
    EXPECT_EQ(w.combo->kind, Match3ComboKind::rainbowLine);
    // Cell 0 (row + column 0, even) clears its row; 3 (odd) and 16 (3 + 1, even) follow the checkerboard.
    EXPECT_EQ(w.transformed, (std::map<int, int>{{0, 10}, {3, 18}, {16, 10}}));
}

TEST(Match3SpecialsTest, RainbowWithRainbowClearsTheBoardAndFiresNothing)
{
    BoardOptions options;
    options.layout = std::vector<std::string>{"1...", "....", "..#.", "...2"};
    Match3Game game = board({". x b1 x",
                             "x * * x",
                             "r2 x . x",
                             "x x c0 ."},
                            options);
    const Match3Wave w = game.move(5, 6).waves.front();
    EXPECT_EQ(w.combo->kind, Match3ComboKind::rainbowRainbow);
    EXPECT_TRUE(w.activations.empty());
    // Of the 16 cells one is a hole and two are ice, which leaves 13 hits. The bomb and both line
    // gems are removed without firing.
    EXPECT_EQ(w.hits.size(), 13u);
    // Ice cells are struck rather than hit: each loses one layer, so 1 becomes 0 and 2 becomes 1,
    // and each strike scores 20.
    EXPECT_EQ(w.iceHits, (std::vector<int>{0, 15}));
    EXPECT_EQ(w.iceAfter[0], 0);
    EXPECT_EQ(w.iceAfter[15], 1);
    EXPECT_EQ(w.score, 13 * 10 + 2 * 20 + 1000);
}

TEST(Match3SpecialsTest, CombinationsOfLinesAndBombs)
{
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        Match3ComboKind kind;
        // Overlaps count once: 7 + 7 - 1 = 13 for a row and a column, 21 + 21 - 9 = 33 for three
        // of each. The full 25 of the square fits because the centre is three cells from every
        // edge.
        std::size_t area;
    };
    // On a 7 x 7 board, swapping the middle cell's left neighbour onto the middle (cell 24).
    const Case cases[] = {
        {"two lines clear a row and a column", "r0", "c1", Match3ComboKind::lineLine, 13},
        {"a line and a bomb clear three rows and three columns", "b0", "c1", Match3ComboKind::lineBomb, 33},
        {"a bomb and a line the other way round", "r0", "b1", Match3ComboKind::lineBomb, 33},
        {"two bombs clear a five by five square", "b0", "b1", Match3ComboKind::bombBomb, 25},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(7, "x x x x x x x");
        // Two fillers, the pair and three fillers give the seven tokens of the row, which puts the
        // pair on cells 23 and 24. The leading std::string is needed because two plain character
        // pointers cannot be added.
        rows[3] = std::string("x x ") + c.a + " " + c.b + " x x x";
        Match3Game game = board(rows);
        const Match3Wave w = game.move(23, 24).waves.front();
        ASSERT_TRUE(w.combo.has_value()) << c.name;
        EXPECT_EQ(w.combo->kind, c.kind) << c.name;
        // A combination without a rainbow has no target colour, which is stored as -1.
        EXPECT_EQ(w.combo->color, -1) << c.name;
        EXPECT_TRUE(w.activations.empty()) << c.name << ": the swapped pair never fires";
        EXPECT_EQ(w.hits.size(), c.area) << c.name;
        EXPECT_EQ(w.score, static_cast<std::int64_t>(c.area) * 10 + match3ComboBonus(c.kind)) << c.name;
    }
}

} // namespace
} // namespace kavo::match3
