// The connect four opponent: bitboard lines on 4 to 8 rows, exact solving against brute force, levels,
// seeds and time budgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>

#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_bitboard.h"
#include "games/connect4/connect4_position.h"
#include "games/connect4/connect4_search.h"
#include "connect4_test_moves.h"
#include "tests/games/core/fake_now.h"

namespace kavo::connect4 {
namespace {

using testing::columns;

// The bit of the cell at row `row` from the bottom of column `col`.
template <class Board>
typename Board::Word bitOf(const Board& board, int col, int row)
{
    return typename Board::Word{1} << (col * board.stride() + row);
}

// Row-major cells, row 0 at the top, from the discs of one owner on the bitboard.
template <class Board>
std::vector<std::uint8_t> cellsOf(const Board& board, typename Board::Word own)
{
    const int rows = board.rows();
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(rows * kConnect4Columns), kConnect4Empty);
    for (int col = 0; col < kConnect4Columns; ++col) {
        for (int row = 0; row < rows; ++row) {
            if (own & bitOf(board, col, row)) cells[static_cast<std::size_t>((rows - 1 - row) * kConnect4Columns + col)] = 1;
        }
    }
    return cells;
}

// Exact score for the side to move by plain minimax over the rules: 1,000,000 - discs at the end for a
// win, its negation for a loss, 0 for a draw.
int bruteForceScore(Connect4Position& position)
{
    int best = INT_MIN;
    for (int col : position.legalColumns()) {
        position.play(col);
        int score;
        if (position.status() == Connect4Status::won) {
            score = kConnect4WinScore - position.count();
        } else if (position.status() == Connect4Status::draw) {
            score = 0;
        } else {
            score = -bruteForceScore(position);
        }
        position.undo();
        best = std::max(best, score);
    }
    return best;
}

// Random columns from the start; nothing when the game ended on the way.
std::optional<std::vector<int>> randomMoves(std::uint64_t seed, int rows, int length)
{
    SeededRandom random(seed);
    Connect4Position position(rows, kConnect4Columns);
    while (static_cast<int>(position.moves().size()) < length) {
        const std::vector<int> legal = position.legalColumns();
        if (legal.empty()) return std::nullopt;
        position.play(legal[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(legal.size())))]);
    }
    if (position.status() != Connect4Status::playing) return std::nullopt;
    return position.moves();
}

TEST(Connect4AiTest, RowCountsOutsideFourToTenAreRefused)
{
    for (int rows : {0, 3, 11, -6}) {
        EXPECT_THROW(Connect4WideBitboard{rows}, ArgumentError) << rows;
        EXPECT_THROW((void)connect4AiMoveSync(3, {}, rows, 1), ArgumentError) << rows;
        EXPECT_THROW((void)connect4Solve({}, rows), ArgumentError) << rows;
    }
    // Nine and ten rows need the wide board: the 64-bit one refuses them.
    for (int rows : {9, 10}) EXPECT_THROW(Connect4Bitboard{rows}, ArgumentError) << rows;
    for (int rows = 4; rows <= 10; ++rows) EXPECT_TRUE(connect4AiMoveSync(3, {}, rows, 1).has_value()) << rows;
}

template <class Board>
void expectEveryLine(int rows)
{
    using Bits = typename Board::Word;
    const Board board(rows);
    int windows = 0;
    for (const Bits* window = board.windowsBegin(); window != board.windowsEnd(); ++window) {
        ++windows;
        for (Bits rest = *window; rest; rest &= rest - 1) {
            const Bits missing = rest & -rest;
            const Bits three = *window & ~missing;
            // A disc above the hole cannot happen under gravity; vertical lines complete at the top.
            if (three & (missing << 1)) continue;
            EXPECT_TRUE(board.winning(three, three) & missing) << rows;
        }
    }
    const int expected = 4 * rows + 7 * (rows - 3) + 2 * 4 * (rows - 3);
    EXPECT_EQ(windows, expected) << rows;

    // Random columns filled from the bottom: the winning cells are exactly the empty cells that
    // complete a line by the rules' own winning-line finder.
    SeededRandom random(static_cast<std::uint64_t>(rows));
    for (int trial = 0; trial < 150; ++trial) {
        Bits own = 0;
        Bits other = 0;
        for (int col = 0; col < kConnect4Columns; ++col) {
            const int height = static_cast<int>(random.nextInt(rows + 1));
            for (int row = 0; row < height; ++row) {
                if (random.nextInt(3) < 2) {
                    own |= bitOf(board, col, row);
                } else {
                    other |= bitOf(board, col, row);
                }
            }
        }
        const Bits mask = own | other;
        const Bits winning = board.winning(own, mask);
        for (int col = 0; col < kConnect4Columns; ++col) {
            for (int row = 0; row < rows; ++row) {
                const Bits cell = bitOf(board, col, row);
                if (mask & cell) {
                    EXPECT_FALSE(winning & cell);
                    continue;
                }
                const int index = (rows - 1 - row) * kConnect4Columns + col;
                const bool completes = !connect4WinningLine(cellsOf(board, own | cell), rows, kConnect4Columns,
                                                            index).empty();
                EXPECT_EQ((winning & cell) != 0, completes) << rows << " " << col << " " << row;
            }
        }
    }
    // A key gives back its position.
    Board played(rows);
    for (const int col : {3, 3, 2, 4, 6, 0, 3, 1}) played.play(col);
    const Board back = Board::fromKey(rows, played.current + played.mask);
    EXPECT_TRUE(back.current == played.current && back.mask == played.mask && back.moves == played.moves) << rows;
}

TEST(Connect4AiTest, EveryLineOfFourIsDetectedOnBothBoards)
{
    for (int rows = 4; rows <= 8; ++rows) expectEveryLine<Connect4Bitboard>(rows);
    for (int rows = 4; rows <= 10; ++rows) expectEveryLine<Connect4WideBitboard>(rows);
}

TEST(Connect4AiTest, TheWideBoardPlaysAsTheSixtyFourBitOneWhereBothFit)
{
    int compared = 0;
    for (const auto& [rows, length] : {std::pair{5, 15}, std::pair{6, 20}, std::pair{8, 36}}) {
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            const auto moves = randomMoves(seed * 7 + static_cast<std::uint64_t>(rows), rows, length);
            if (!moves) continue;
            Connect4Bitboard narrow(rows);
            Connect4WideBitboard wide(rows);
            for (const int col : *moves) {
                narrow.play(col);
                wide.play(col);
            }
            for (const int level : {3, 4}) {
                Connect4Search a(Connect4AiLevel::of(level), seed, narrow, games::monotonicNowMs(), std::size_t{1} << 16);
                Connect4WideSearch b(Connect4AiLevel::of(level), seed, wide, games::monotonicNowMs(), std::size_t{1} << 16);
                EXPECT_EQ(a.bestMove(), b.bestMove()) << rows << " rows, seed " << seed << ", level " << level;
            }
            Connect4Search a(Connect4AiLevel::of(6), 0, narrow, games::monotonicNowMs(), Connect4Search::solveTableSize(narrow));
            Connect4WideSearch b(Connect4AiLevel::of(6), 0, wide, games::monotonicNowMs(), Connect4WideSearch::solveTableSize(wide));
            EXPECT_EQ(a.solve(), b.solve()) << rows << " rows, seed " << seed;
            ++compared;
        }
    }
    EXPECT_GE(compared, 8);
}

TEST(Connect4AiTest, NineAndTenRowsTakeTheWinAndBlockTheLine)
{
    for (const int rows : {9, 10}) {
        // Red has three on the bottom row: red to move completes it, yellow to move blocks it.
        EXPECT_EQ(connect4AiMoveSync(6, columns("112233"), rows, 1), std::optional<int>(3)) << rows;
        for (const int level : {3, 4}) EXPECT_EQ(connect4AiMoveSync(level, columns("17273"), rows, 1), std::optional<int>(3)) << rows;
        // A full column is never chosen.
        const std::vector<int> tower = columns(rows == 9 ? "444444444" : "4444444444");
        for (std::int64_t seed = 1; seed <= 5; ++seed) {
            const std::optional<int> col = connect4AiMoveSync(1, tower, rows, seed);
            ASSERT_TRUE(col.has_value());
            EXPECT_NE(*col, 3) << rows;
        }
    }
}

TEST(Connect4AiTest, SolverValueEqualsBruteForce)
{
    struct Case {
        int rows;
        int length;
    };
    int checked = 0;
    for (const Case c : {Case{4, 17}, Case{4, 19}, Case{5, 25}, Case{6, 33}, Case{8, 46}, Case{9, 54}, Case{10, 61}}) {
        for (std::uint64_t seed = 1; seed <= 16; ++seed) {
            const auto moves = randomMoves(seed * 31 + static_cast<std::uint64_t>(c.rows), c.rows, c.length);
            if (!moves) continue;
            Connect4Position position(c.rows, kConnect4Columns);
            for (int col : *moves) position.play(col);
            const int expected = bruteForceScore(position);
            const Connect4Value value = connect4Solve(*moves, c.rows);
            EXPECT_EQ(value.score, expected) << c.rows << " rows, seed " << seed;
            const int cells = c.rows * kConnect4Columns;
            const int discs = static_cast<int>(moves->size());
            if (expected > 0) {
                EXPECT_EQ(value.outcome, Connect4Outcome::win);
                EXPECT_EQ(value.distance, kConnect4WinScore - expected - discs);
            } else if (expected < 0) {
                EXPECT_EQ(value.outcome, Connect4Outcome::loss);
                EXPECT_EQ(value.distance, kConnect4WinScore + expected - discs);
            } else {
                EXPECT_EQ(value.outcome, Connect4Outcome::draw);
                EXPECT_EQ(value.distance, cells - discs);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 30);
    // The four-row board is a draw from the start; an immediate win is one disc away.
    EXPECT_EQ(connect4Solve({}, 4).outcome, Connect4Outcome::draw);
    const Connect4Value now = connect4Solve(columns("121212"), 6);
    EXPECT_EQ(now.outcome, Connect4Outcome::win);
    EXPECT_EQ(now.distance, 1);
}

TEST(Connect4AiTest, MirrorImagesShareKeysAndValues)
{
    // Asymmetric positions on six and eight rows, with their mirror images.
    for (const auto& [text, rows] : {std::pair{"4337612676617455", 6}, std::pair{"244272571467211635", 6},
                                     std::pair{"12561211253434", 6}, std::pair{"445324365512713212", 8}}) {
        const std::vector<int> moves = columns(text);
        std::vector<int> image;
        Connect4Bitboard board(rows);
        Connect4Bitboard mirrored(rows);
        for (const int col : moves) {
            image.push_back(kConnect4Columns - 1 - col);
            board.play(col);
            mirrored.play(image.back());
        }
        EXPECT_EQ(board.mirrored(board.current + board.mask), mirrored.current + mirrored.mask) << text;
        EXPECT_EQ(board.mirrored(board.mirrored(board.mask)), board.mask) << text;
        EXPECT_EQ(connect4Solve(moves, rows).score, connect4Solve(image, rows).score) << text;
    }
}

TEST(Connect4AiTest, SolverRefusesListsThatDoNotGiveAPlayablePosition)
{
    EXPECT_THROW((void)connect4Solve(columns("4444444"), 6), ArgumentError);
    EXPECT_THROW((void)connect4Solve(columns("1212121"), 6), ArgumentError); // red has won
    EXPECT_THROW((void)connect4Solve({7}, 6), ArgumentError);
}

TEST(Connect4AiTest, LevelTableIsClamped)
{
    const auto same = [](const Connect4AiLevel& a, const Connect4AiLevel& b) {
        return a.depth == b.depth && a.timeMs == b.timeMs && a.noise == b.noise && a.blunder == b.blunder;
    };
    EXPECT_TRUE(same(Connect4AiLevel::of(0), Connect4AiLevel::of(1)));
    EXPECT_TRUE(same(Connect4AiLevel::of(9), Connect4AiLevel::of(6)));
    EXPECT_EQ(Connect4AiLevel::of(1).blunder, 0.45);
    EXPECT_EQ(Connect4AiLevel::of(6).depth, 42);
    EXPECT_EQ(Connect4AiLevel::of(6).timeMs, 1400);
    EXPECT_EQ(Connect4AiLevel::of(4).depth, 7);
}

TEST(Connect4AiTest, RefusedOrFinishedMoveListsGiveNothing)
{
    for (int level = 1; level <= 6; ++level) {
        EXPECT_FALSE(connect4AiMoveSync(level, columns("4444444"), 6, 1)) << level;  // a full column
        EXPECT_FALSE(connect4AiMoveSync(level, columns("12121213"), 6, 1)) << level; // after four in a row
        EXPECT_FALSE(connect4AiMoveSync(level, {-1}, 6, 1)) << level;
        EXPECT_FALSE(connect4AiMoveSync(level, {7}, 6, 1)) << level;
        EXPECT_FALSE(connect4AiMoveSync(level, columns(testing::kDrawnGame), 4, 1)) << level;
    }
}

TEST(Connect4AiTest, SingleColumnIsReturnedWithoutSearch)
{
    for (int level = 1; level <= 6; ++level) {
        EXPECT_EQ(connect4AiMoveSync(level, columns(testing::kOneColumnLeft), 4, 5), 0) << level;
    }
}

TEST(Connect4AiTest, UpperLevelsTakeTheFirstWinInCentreOrder)
{
    // Red wins in column 1 (the bottom row 0..4) and in column 4 (three stacked), 0-based: the order
    // 3, 2, 4, 1, 5, 0, 6 takes column 4, where the lowest column would be 1.
    const std::vector<int> moves = columns("575756163647");
    ASSERT_EQ(connect4Solve(moves, 6).distance, 1);
    for (int level = 3; level <= 6; ++level) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) EXPECT_EQ(connect4AiMoveSync(level, moves, 6, seed), 4);
    }
    // A vertical three in the middle column wins in column 3 at once.
    for (int level = 3; level <= 6; ++level) EXPECT_EQ(connect4AiMoveSync(level, columns("414141"), 6, 9), 3);
}

TEST(Connect4AiTest, DoubleThreatScoresAsLostAndStillGivesAColumn)
{
    // Red holds the bottom row in columns 2..4 (1-based) with both ends open; yellow cannot stop both.
    const std::vector<int> moves = columns("22334");
    const Connect4Value value = connect4Solve(moves, 6);
    EXPECT_EQ(value.outcome, Connect4Outcome::loss);
    EXPECT_EQ(value.distance, 2);
    for (int level = 1; level <= 6; ++level) {
        const auto col = connect4AiMoveSync(level, moves, 6, 3);
        ASSERT_TRUE(col.has_value()) << level;
        EXPECT_GE(*col, 0);
        EXPECT_LT(*col, kConnect4Columns);
    }
}

TEST(Connect4AiTest, EqualSeedsGiveEqualColumns)
{
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const auto moves = randomMoves(seed, 6, static_cast<int>(seed % 9));
        ASSERT_TRUE(moves.has_value());
        for (int level = 1; level <= 4; ++level) {
            const auto first = connect4AiMoveSync(level, *moves, 6, seed);
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(connect4AiMoveSync(level, *moves, 6, seed), first) << level << " " << seed;
        }
    }
    // The blunders of the first level make the seed matter.
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) seen.insert(*connect4AiMoveSync(1, {}, 6, seed));
    EXPECT_GT(seen.size(), 1u);
}

TEST(Connect4AiTest, TimedLevelsSpendAtLeastAThirdAndAtMostTheirBudget)
{
    for (int level : {5, 6}) {
        const int budget = Connect4AiLevel::of(level).timeMs;
        const std::vector<int> moves = columns(level == 5 ? "44" : "4");
        // Ten milliseconds per clock read keeps the node count, and so the test, small. Seven rows: on
        // six, the shipped opening values settle these positions long before the budget.
        games::testing::FakeNow now(10);
        const auto col = connect4AiMoveSync(level, moves, 7, 1, now.clock());
        ASSERT_TRUE(col.has_value());
        EXPECT_GE(*col, 0);
        EXPECT_LT(*col, kConnect4Columns);
        // The search stops at the first read past the budget, or after an iteration past a third of it.
        EXPECT_GT(now.spentMs() * 3, budget) << level;
        EXPECT_LE(now.spentMs(), budget + now.stepMs) << level;
    }
}

TEST(Connect4AiTest, TimedLevelsRepeatUnderTheSameClock)
{
    const std::vector<int> moves = columns("4453");
    games::testing::FakeNow first(5);
    games::testing::FakeNow second(5);
    EXPECT_EQ(connect4AiMoveSync(6, moves, 6, 9, first.clock()), connect4AiMoveSync(6, moves, 6, 9, second.clock()));
    EXPECT_EQ(first.reads, second.reads);
}

TEST(Connect4AiTest, SearchCutByItsBudgetKeepsTheLastFullIteration)
{
    // A clock that jumps past the budget at its first read in the search: only the iterations finished in
    // fewer nodes than one check interval count.
    games::testing::FakeNow now(100'000);
    const auto col = connect4AiMoveSync(6, columns("4"), 6, 1, now.clock());
    ASSERT_TRUE(col.has_value());
    EXPECT_GE(*col, 0);
    EXPECT_LT(*col, kConnect4Columns);
    EXPECT_LE(now.reads, 3);
}

} // namespace
} // namespace kavo::connect4
