// The shipped table of opening values: its keys, its results, and what the solver makes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_bitboard.h"
#include "games/connect4/connect4_opening_book.h"
#include "games/connect4/connect4_opening_book_data.h"
#include "games/connect4/connect4_search.h"
#include "connect4_test_moves.h"

namespace kavo::connect4 {
namespace {

using testing::columns;

TEST(Connect4BookTest, ResultsAndScoresMapBothWays)
{
    for (const auto& [result, score] : {std::pair{41, kConnect4WinScore - 41}, std::pair{-40, -(kConnect4WinScore - 40)},
                                        std::pair{0, 0}, std::pair{7, kConnect4WinScore - 7}}) {
        EXPECT_EQ(connect4BookScore(static_cast<std::int8_t>(result)), score) << result;
        EXPECT_EQ(connect4BookResult(score), result) << result;
    }
}

TEST(Connect4BookTest, AKeyGivesBackItsPosition)
{
    // Empty, full and one-sided columns on the smallest, usual and largest boards.
    for (const auto& [text, rows] : {std::pair{"", 6}, std::pair{"4444443", 6}, std::pair{"1111", 4},
                                     std::pair{"11223344556677", 4}, std::pair{"445324365512713212", 8},
                                     std::pair{"1313131", 8}, std::pair{"7", 5}}) {
        Connect4Bitboard board(rows);
        for (const int col : columns(text)) board.play(col);
        const Connect4Bitboard back = Connect4Bitboard::fromKey(rows, board.current + board.mask);
        EXPECT_EQ(back.current, board.current) << text;
        EXPECT_EQ(back.mask, board.mask) << text;
        EXPECT_EQ(back.moves, board.moves) << text;
    }
}

TEST(Connect4BookTest, TheShippedTableHoldsPositionsOfItsDiscCountUnderTheirSmallerKey)
{
    const Connect4BookTable& book = connect4ShippedBook();
    ASSERT_GT(book.size(), 0u);
    EXPECT_EQ(book.rows(), 6);
    const std::span<const Connect4BookEntry> entries = connect4BookEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            ASSERT_LT(entries[i - 1].key, entries[i].key) << i;
        }
        const Connect4Bitboard board = Connect4Bitboard::fromKey(6, entries[i].key);
        ASSERT_EQ(board.moves, book.discs()) << i;
        ASSERT_LE(entries[i].key, board.mirrored(entries[i].key)) << i;
        ASSERT_EQ(book.score(entries[i].key), connect4BookScore(entries[i].result)) << i;
    }
    EXPECT_FALSE(book.score(0).has_value());
}

TEST(Connect4BookTest, ShippedValuesAgreeWithASearchWithoutTheTable)
{
    const std::span<const Connect4BookEntry> entries = connect4BookEntries();
    // A spread of entries: each is a full solve from its disc count.
    for (std::size_t i = 0; i < entries.size(); i += entries.size() / 5 + 1) {
        const Connect4Bitboard board = Connect4Bitboard::fromKey(6, entries[i].key);
        Connect4Search search(Connect4AiLevel::of(6), 0, board, games::monotonicNowMs(),
                              Connect4Search::solveTableSize(board));
        EXPECT_EQ(connect4BookResult(search.solve()), entries[i].result) << i;
    }
}

TEST(Connect4BookTest, TheValuesOfTheStartAndOfEveryFirstDisc)
{
    // Red wins from the start only in the centre, with its 21st disc; a first disc in the columns
    // beside it draws, further out yellow wins. Mirror images are solved through the same table.
    for (const auto& [text, outcome, distance] :
         {std::tuple{"", Connect4Outcome::win, 41}, std::tuple{"4", Connect4Outcome::loss, 40},
          std::tuple{"3", Connect4Outcome::draw, 41}, std::tuple{"5", Connect4Outcome::draw, 41},
          std::tuple{"2", Connect4Outcome::win, 41}, std::tuple{"6", Connect4Outcome::win, 41},
          std::tuple{"1", Connect4Outcome::win, 39}, std::tuple{"7", Connect4Outcome::win, 39}}) {
        const Connect4Value value = connect4Solve(columns(text), 6);
        EXPECT_EQ(value.outcome, outcome) << text;
        EXPECT_EQ(value.distance, distance) << text;
    }
}

} // namespace
} // namespace kavo::connect4
