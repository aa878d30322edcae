// The gomoku search board: pattern tables, incremental updates, threat levels and candidate scans.
#include <gtest/gtest.h>

#include "games/gomoku/gomoku_engine.h"
#include "games/gomoku/gomoku_patterns.h"
#include "gomoku_test_boards.h"

#include <vector>

namespace kavo::gomoku {
namespace {

using testing::at;
using testing::boardWith;
using testing::cellAt;
using testing::loadedEngine;

// Everything of the engine's board state that a place and remove must give back.
struct Snapshot {
    // Ten entries for each cell: its value, its near count, and the class for Black and for White
    // in each of four directions.
    std::vector<int> values;
    GomokuBoard flat;
    std::uint64_t hash;
    int stones;
    int side;

    bool operator==(const Snapshot&) const = default;
};

// Reads the engine through its public accessors, so two snapshots are equal when an observer could
// see no difference in these values. The hash with the side to move is not part of it and is
// compared separately.
Snapshot snapshot(const GomokuEngine& engine)
{
    Snapshot s{{}, engine.flat(), engine.hash(), engine.stones(), engine.side()};
    for (int cell = 0; cell < kEngineCells; ++cell) {
        s.values.push_back(engine.cellValue(cell));
        s.values.push_back(engine.nearCount(cell));
        for (int d = 0; d < 4; ++d) {
            // Classes are asked only for empty cells. Elsewhere -1 is entered, which keeps the
            // entries of both snapshots aligned without comparing classes under stones or in the
            // border.
            s.values.push_back(engine.cellValue(cell) == kGomokuEmpty ? engine.classOf(cell, d, kGomokuBlack) : -1);
            s.values.push_back(engine.cellValue(cell) == kGomokuEmpty ? engine.classOf(cell, d, kGomokuWhite) : -1);
        }
    }
    return s;
}

// The 15 by 15 board lies in a grid 23 cells wide with a border of four on each side, as far as a
// line pattern reaches. A point at row r and column c is cell (r + 4) * 23 + c + 4: point 0 gives
// 4 * 23 + 4 = 96.
TEST(GomokuEngineTest, GeometryMapsPointsAndCells)
{
    EXPECT_EQ(engineCellOf(0), 96);
    EXPECT_EQ(engineCellOf(224), 23 * 18 + 18);
    for (int p = 0; p < kGomokuPoints; ++p) EXPECT_EQ(enginePointOf(engineCellOf(p)), p);
    EXPECT_EQ(engineBoardCells()[112], engineCellOf(112));
}

// The at-least table counts six or more as a five, so it holds no overline class; the exact table
// does. White uses the at-least reading under either rule, looked up with own and other exchanged.
TEST(GomokuEngineTest, WhiteTableIsTheAtLeastTableWithColoursSwapped)
{
    const PatternTables& tables = gomokuPatternTables();
    bool exactHasOverlines = false;
    // The counter is wider than the 16-bit key, so it can reach a table size of 65536 and does not
    // wrap to 0 first.
    for (std::uint32_t k = 0; k < tables.white.size(); ++k) {
        const auto key = static_cast<std::uint16_t>(k);
        ASSERT_EQ(tables.white[k], tables.atLeast[swapPatternColours(key)]) << k;
        ASSERT_NE(tables.white[k], kClassOverline) << k;
        ASSERT_NE(tables.atLeast[k], kClassOverline) << k;
        exactHasOverlines = exactHasOverlines || tables.exact[k] == kClassOverline;
    }
    EXPECT_TRUE(exactHasOverlines);
    // Comparing the data pointers shows that the rule picks one of the existing tables and makes
    // no copy.
    EXPECT_EQ(tables.black(GomokuRule::renju).data(), tables.exact.data());
    EXPECT_EQ(tables.black(GomokuRule::freestyle).data(), tables.atLeast.data());
    // The numbers must be the same on each call, or hashes taken at different times could not be
    // compared.
    EXPECT_EQ(gomokuZobrist().stone[5], gomokuZobrist().stone[5]);
    EXPECT_NE(gomokuZobrist().stone[5], gomokuZobrist().stone[6]);
}

TEST(GomokuEngineTest, PatternClassesOfSomeLines)
{
    // Keys from the eight neighbours at offsets -4..-1, +1..+4 (1 own, 2 other, 3 border).
    auto key = [](std::initializer_list<int> fields) {
        // Packs eight fields of two bits, the first in the lowest bits. For five, {0, 1, 1, 1, 1,
        // 0, 0, 0} sets bits 2, 4, 6 and 8: 4 + 16 + 64 + 256 = 340. The cell itself is not in the
        // key; the class is that of a stone put there.
        std::uint32_t k = 0;
        int j = 0;
        for (const int f : fields) k |= static_cast<std::uint32_t>(f) << (2 * j++);
        return k;
    };
    const PatternTables& tables = gomokuPatternTables();
    struct Case {
        const char* name;
        std::uint32_t key;
        int atLeast;
        int exact;
    };
    // The cell's own stone counts as well. In the six case the own neighbours are -3 to -1, +1 and
    // +2, which makes six with the middle: a five for one table, an overline for the other. In the
    // border case only the cell and +1 to +3 are free, four cells, too few for a five.
    const std::vector<Case> cases{
        {"open line", key({0, 0, 0, 0, 0, 0, 0, 0}), kClassOne, kClassOne},
        {"five", key({0, 1, 1, 1, 1, 0, 0, 0}), kClassFive, kClassFive},
        {"six", key({0, 1, 1, 1, 1, 1, 0, 0}), kClassFive, kClassOverline},
        {"open four", key({0, 0, 0, 0, 1, 1, 1, 0}), kClassOpenFour, kClassOpenFour},
        {"four closed on one side", key({0, 0, 0, 2, 1, 1, 1, 0}), kClassFour, kClassFour},
        {"open three", key({0, 0, 0, 0, 1, 1, 0, 0}), kClassOpenThree, kClassOpenThree},
        {"border cuts the line", key({3, 3, 3, 3, 0, 0, 0, 2}), kClassNone, kClassNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tables.atLeast[c.key], c.atLeast) << c.name;
        EXPECT_EQ(tables.exact[c.key], c.exact) << c.name;
    }
}

// On an empty board the scan yields no candidates and an even evaluation, so a caller cannot
// expect a move from it.
TEST(GomokuEngineTest, EmptyEngineHasNoCandidates)
{
    GomokuEngine engine(GomokuRule::renju, [] { return std::int64_t{0}; }, 0, 0);
    const GomokuPly& ply = engine.scan(0);
    EXPECT_EQ(ply.count, 0);
    EXPECT_EQ(ply.eval, 0);
    EXPECT_EQ(engine.side(), kGomokuBlack);
    // A corner's rising diagonal holds one board cell; its other lines are open.
    const int corner = cellAt(0, 0);
    // Direction 3 is the rising diagonal. In the corner it has no room for five, so neither colour
    // gets a class there, while the same direction through the centre does.
    for (int colour : {kGomokuBlack, kGomokuWhite}) {
        EXPECT_EQ(engine.classOf(corner, 0, colour), kClassOne);
        EXPECT_EQ(engine.classOf(corner, 1, colour), kClassOne);
        EXPECT_EQ(engine.classOf(corner, 2, colour), kClassOne);
        EXPECT_EQ(engine.classOf(corner, 3, colour), kClassNone);
        EXPECT_EQ(engine.classOf(cellAt(7, 7), 3, colour), kClassOne);
    }
}

// remove() takes no cell: it takes back the latest stone, so the pairs are undone in reverse
// order. Any cell class, near count or hash that is not restored shows in the snapshot.
TEST(GomokuEngineTest, PlaceThenRemoveRestoresEverything)
{
    auto engine = loadedEngine(GomokuRule::renju, boardWith({{7, 7}, {7, 8}, {6, 6}}, {{8, 8}, {5, 5}}));
    // Three black stones against two white ones: the side to move follows from the count of
    // stones.
    EXPECT_EQ(engine->side(), kGomokuWhite);
    EXPECT_EQ(engine->stones(), 5);
    const Snapshot before = snapshot(*engine);
    const std::uint64_t sideHash = engine->sideHash();
    // Two cells close to the stones and two opposite corners, where the updated lines run into the
    // border.
    for (const int cell : {cellAt(7, 9), cellAt(0, 0), cellAt(14, 14), cellAt(6, 8)}) {
        engine->place(cell);
        EXPECT_NE(engine->hash(), before.hash);
        EXPECT_EQ(engine->side(), kGomokuBlack);
        // A second stone of the other colour makes sure that two levels are undone and not only
        // the last.
        engine->place(cellAt(3, 3));
        engine->remove();
        engine->remove();
        EXPECT_EQ(snapshot(*engine), before) << cell;
        EXPECT_EQ(engine->sideHash(), sideHash);
    }
}

// The hash depends on which stones lie where, not on the order of play. Placing alternates from
// Black, so the 9,9 - 8,8 - 7,7 order gives the same colours as the loaded board.
TEST(GomokuEngineTest, LoadedStonesHashLikeTheSameStonesPlacedInAnotherOrder)
{
    auto engine = loadedEngine(GomokuRule::freestyle, boardWith({{7, 7}, {9, 9}}, {{8, 8}}));
    GomokuEngine placed(GomokuRule::freestyle, [] { return std::int64_t{0}; }, 0, 0);
    placed.place(cellAt(9, 9));
    placed.place(cellAt(8, 8));
    placed.place(cellAt(7, 7));
    EXPECT_EQ(engine->hash(), placed.hash());
    EXPECT_EQ(engine->side(), kGomokuWhite);
    EXPECT_EQ(engine->sideHash(), placed.sideHash());
    placed.swapSide();
    EXPECT_NE(engine->sideHash(), placed.sideHash()) << "the side to move is part of the key";
}

// A black stone in column 4 joins columns 1 to 3 with 5 and 6 to make six. The white stones on the
// top row have gaps between them and form no threat.
TEST(GomokuEngineTest, SixInARowIsForbiddenForRenjuBlackAndFiveElsewhere)
{
    const GomokuBoard board = boardWith({{7, 1}, {7, 2}, {7, 3}, {7, 5}, {7, 6}}, {{0, 0}, {0, 2}, {0, 4}, {0, 6}, {0, 8}});
    auto renju = loadedEngine(GomokuRule::renju, board);
    EXPECT_EQ(renju->level(cellAt(7, 4), kGomokuBlack), kLevelForbidden);
    // lastScore() belongs to the latest level() call, so it is read before White's level is asked.
    EXPECT_EQ(renju->lastScore(), 0);
    EXPECT_EQ(renju->level(cellAt(7, 4), kGomokuWhite), 0);
    auto freestyle = loadedEngine(GomokuRule::freestyle, board);
    EXPECT_EQ(freestyle->level(cellAt(7, 4), kGomokuBlack), kLevelFive);

    // White's six under renju is a five.
    const GomokuBoard white = boardWith({{0, 0}, {0, 2}, {0, 4}, {0, 6}, {0, 8}, {14, 14}},
                                        {{7, 1}, {7, 2}, {7, 3}, {7, 5}, {7, 6}});
    auto whiteSix = loadedEngine(GomokuRule::renju, white);
    EXPECT_EQ(whiteSix->level(cellAt(7, 4), kGomokuWhite), kLevelFive);
}

// level() takes the colour as an argument, so the side to move does not matter. Freestyle is used,
// where a double three is a threat and not a forbidden point.
TEST(GomokuEngineTest, LevelsFromTheLinesThroughACell)
{
    auto engine = loadedEngine(GomokuRule::freestyle,
                               boardWith({{7, 5}, {7, 6}, {5, 8}, {6, 8}, {10, 3}, {10, 4}, {10, 5}}, {{0, 0}, {0, 2}, {0, 4}, {0, 6}, {14, 14}, {14, 12}}));
    // Two lines meet here: the row gives columns 5, 6 and 8, a three with a gap, and column 8
    // gives rows 5 to 7. The next cell, 7,7, extends only the row to a three.
    EXPECT_EQ(engine->level(cellAt(7, 8), kGomokuBlack), kLevelDoubleThree);
    EXPECT_EQ(engine->level(cellAt(7, 7), kGomokuBlack), kLevelOpenThree);
    EXPECT_EQ(engine->level(cellAt(10, 6), kGomokuBlack), kLevelOpenFour);
    EXPECT_EQ(engine->level(cellAt(10, 6), kGomokuWhite), 0);
}

// The scan walks the cells in order and ends at the first five of the side to move. What it tells
// of the opponent's fives therefore covers only the cells before that one.
TEST(GomokuEngineTest, ScanStopsAtTheFirstFive)
{
    // Black's five point at B2 comes after White's four at A1..; the scan ends there.
    auto engine = loadedEngine(GomokuRule::freestyle,
                               boardWith({{9, 1}, {10, 1}, {11, 1}, {12, 1}, {1, 7}}, {{3, 3}, {3, 4}, {3, 5}, {3, 6}}));
    ASSERT_EQ(engine->side(), kGomokuWhite);
    const GomokuPly& white = engine->scan(0);
    EXPECT_EQ(white.win, cellAt(3, 2));
    EXPECT_EQ(white.oppFives, 0) << "Black's five points come later in point order";
    // The candidates collected up to the win all lie before it.
    for (int i = 0; i < white.count; ++i) EXPECT_LT(white.cells[static_cast<std::size_t>(i)], cellAt(3, 2));

    // White plays elsewhere and leaves its own fives open, which hands the turn to Black.
    engine->place(cellAt(0, 14));
    const GomokuPly& black = engine->scan(1);
    EXPECT_EQ(black.win, cellAt(8, 1));
    // White's 3,2 and 3,7 both come before Black's 8,1, so both are counted, and oppFive keeps the
    // later one. Black's other five at 13,1 is not reached.
    EXPECT_EQ(black.oppFives, 2);
    EXPECT_EQ(black.oppFive, cellAt(3, 7));
}

} // namespace
} // namespace kavo::gomoku
