// The reversi room-state reader: the board cut at 64, seat discs, points, choices and counts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "games/reversi/reversi_server_view.h"

namespace kavo::reversi {
namespace {

// Feeds hand-written JSON room states to ReversiServerView::parse() and checks what the reader
// makes of them. Missing fields take defaults, such as discs {1, 2} and version 1, and unusable
// squares or points are dropped quietly, while some wrong kinds raise FormatError. Each test
// builds its own JSON, so they share no state.
TEST(ReversiServerViewTest, AStateWithoutBoardIsEmpty)
{
    const Json state = Json::object();
    const auto view = ReversiServerView::parse(state);
    EXPECT_EQ(view.discTotal(), 0);
    EXPECT_EQ(view.seatDiscs(), (std::array<int, 2>{1, 2}));
    EXPECT_EQ(view.last(), std::nullopt);
    EXPECT_EQ(view.choices(), std::nullopt);
    EXPECT_FALSE(view.canPass());
    EXPECT_EQ(view.version(), 1);
}

TEST(ReversiServerViewTest, TheBoardIsCutAtSixtyFourAndCounted)
{
    // Entries past the 64th are ignored, which leaves 64 - 3 = 61 white. Both "b" and the number 1
    // count as black, and "x" reads as empty, so the total is 63.
    Json board = Json::array_t(100, "w");
    board[0] = "b";
    board[1] = 1;
    board[2] = "x";
    const Json state{{"board", board}};
    const auto view = ReversiServerView::parse(state);
    EXPECT_EQ(view.board()[0], kReversiBlack);
    EXPECT_EQ(view.board()[2], kReversiEmpty);
    EXPECT_EQ(view.counts(), (std::array<int, 2>{2, 61}));
    EXPECT_EQ(view.discTotal(), 63);
}

TEST(ReversiServerViewTest, SeatDiscs)
{
    // A usable seat_stones pair decides by itself. The unknown "x" discards the whole pair, and
    // then white_seat decides: 1 gives {2, 1}, while 0 or no field gives {1, 2}.
    const std::pair<Json, std::array<int, 2>> cases[] = {
        {{{"seat_stones", {"white", "black"}}}, {2, 1}},
        {{{"seat_stones", {"white", "x"}}, {"white_seat", 1}}, {2, 1}},
        {{{"seat_stones", {"white", "x"}}}, {1, 2}},
        {{{"white_seat", 1}}, {2, 1}},
        {{{"white_seat", 0}}, {1, 2}},
    };
    for (const auto& [state, discs] : cases) EXPECT_EQ(ReversiServerView::parse(state).seatDiscs(), discs) << state.dump();
    // The discs are {2, 1} here, so turn 1 picks the second entry, black.
    const Json state{{"white_seat", 1}, {"turn", 1}};
    EXPECT_EQ(ReversiServerView::parse(state).turnDisc(), kReversiBlack);
}

TEST(ReversiServerViewTest, PointsAndTheLastMove)
{
    // An object means row * 8 + col, so row 2, col 3 is 19. Column 8 and point 64 are off the
    // board, and 19.9 loses its fraction.
    const std::pair<Json, std::optional<int>> cases[] = {
        {{{"row", 3}, {"col", 8}}, std::nullopt}, {64, std::nullopt}, {19.9, 19}, {{{"row", 2}, {"col", 3}}, 19},
        {"19", std::nullopt},
    };
    for (const auto& [value, point] : cases) {
        EXPECT_EQ(ReversiServerView::pointOf(value), point) << value.dump();
        const Json state{{"last", value}};
        EXPECT_EQ(ReversiServerView::parse(state).last(), point) << value.dump();
    }
}

TEST(ReversiServerViewTest, ChoicesTellAnEmptyListFromNone)
{
    const Json empty{{"choices", Json::array()}, {"can_pass", true}};
    const auto passing = ReversiServerView::parse(empty);
    EXPECT_EQ(passing.choices(), std::vector<int>{});
    EXPECT_TRUE(passing.canPass());
    // 19 and row 2, col 3 are the same point, kept once; 99 is off the board. A can_pass of 1 does
    // not count as true.
    const Json some{{"choices", {19, {{"row", 2}, {"col", 3}}, 26, 99}}, {"can_pass", 1}};
    const auto chosen = ReversiServerView::parse(some);
    EXPECT_EQ(chosen.choices(), (std::vector<int>{19, 26}));
    EXPECT_FALSE(chosen.canPass());
}

TEST(ReversiServerViewTest, WrongKindsAreRefusedAsInTheOtherBoardGames)
{
    // Unlike the bare string "19", which just gives no point, a string or boolean inside a row/col
    // object throws.
    for (const Json& state : {Json{{"white_seat", "1"}}, Json{{"last", {{"row", "2"}, {"col", 3}}}},
                              Json{{"choices", {{{"row", 2}, {"col", false}}}}}}) {
        EXPECT_THROW((void)ReversiServerView::parse(state), FormatError) << state.dump();
    }
    const Json state{{"turn", "0"}};
    EXPECT_THROW((void)ReversiServerView::parse(state).turnDisc(), FormatError);
}

} // namespace
} // namespace kavo::reversi
