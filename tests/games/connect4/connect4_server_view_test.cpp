// The connect four room-state reader: sizes, clamps, seat discs, points, the computed line and landings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "games/connect4/connect4_server_view.h"

namespace kavo::connect4 {
namespace {

// Makes a board of null entries, which the reader takes as empty cells. The parentheses matter:
// they ask for a count of copies, where braces would list elements.
Json boardOf(int cells) { return Json::array_t(static_cast<std::size_t>(cells), Json()); }

TEST(Connect4ServerViewTest, AnEmptyStateIsASevenBySevenBoardWithDefaults)
{
    const Json state = Json::object();
    const auto view = Connect4ServerView::parse(state);
    EXPECT_EQ(view.rows(), 7);
    EXPECT_EQ(view.columns(), 7);
    EXPECT_EQ(view.discCount(), 0);
    // The index is the seat and the value its disc, so by default seat 0 has red (1) and seat 1
    // yellow (2).
    EXPECT_EQ(view.seatDiscs(), (std::array<int, 2>{1, 2}));
    EXPECT_EQ(view.last(), std::nullopt);
    EXPECT_TRUE(view.winningLine().empty());
    EXPECT_EQ(view.choices(), std::nullopt);
    EXPECT_EQ(view.turnSeat(), 0);
    EXPECT_EQ(view.version(), 1);
    EXPECT_EQ(view.drawOffer(), std::nullopt);
    EXPECT_EQ(view.winnerSeat(), std::nullopt);
    // A missing status does not count as playing, even though the turn falls back to seat 0.
    EXPECT_FALSE(view.playing());
}

// A room state with the grid size the reader must settle on.
struct SizeCase {
    Json state;
    int rows;
    int columns;
};

TEST(Connect4ServerViewTest, SizesComeFromTheCountsOrTheBoardAndAreClamped)
{
    // Given counts go before the board and before "size": 6 rows with 40 entries stay 6 by 7.
    // Otherwise rows follow from the entries, as in 40 / 8 = 5, and null counts as missing.
    // Fractions are cut, 7.9 to 7, and results are held within 4 to 10, so 3 becomes 4 and 12
    // becomes 10. With 0 columns the rows are not derived and stay at 7.
    const SizeCase cases[] = {
        {{{"board", boardOf(42)}, {"cols", 7}}, 6, 7},
        {{{"board", boardOf(42)}}, 6, 7},
        {{{"board", boardOf(49)}}, 7, 7},
        {{{"rows", 3}}, 4, 7},
        {{{"cols", 12}}, 7, 10},
        {{{"rows", nullptr}, {"cols", 8}, {"board", boardOf(40)}}, 5, 8},
        {{{"size", 5}}, 5, 5},
        {{{"size", 6}, {"cols", 7.9}}, 6, 7},
        {{{"rows", 6}, {"board", boardOf(40)}}, 6, 7},
        {{{"cols", 0}, {"board", boardOf(42)}}, 7, 4},
        {{{"size", 1e18}}, 10, 10},
    };
    for (const SizeCase& c : cases) {
        const auto view = Connect4ServerView::parse(c.state);
        EXPECT_EQ(view.rows(), c.rows) << c.state.dump();
        EXPECT_EQ(view.columns(), c.columns) << c.state.dump();
        // The cell list has the size of the grid, not of the board sent: the case with 40 entries
        // still gets 42 cells.
        EXPECT_EQ(view.cells().size(), static_cast<std::size_t>(c.rows * c.columns));
    }
}

TEST(Connect4ServerViewTest, CellsReadStonesAndIgnoreEntriesBeyondTheBoard)
{
    // These seven entries form the top row. Names and numbers both give discs, while "x", 0 and 3
    // read as empty, which leaves four discs.
    Json board = Json::array({"b", "white", 1, 2, "x", 0, 3});
    // The board now has 57 entries for 42 cells. After the first seven, 35 of the ones fit, and
    // the last 15 are dropped.
    for (int i = 0; i < 50; ++i) board.push_back(1);
    const Json state{{"rows", 6}, {"cols", 7}, {"board", board}};
    const auto view = Connect4ServerView::parse(state);
    EXPECT_EQ((std::vector<std::uint8_t>(view.cells().begin(), view.cells().begin() + 7)),
              (std::vector<std::uint8_t>{1, 2, 1, 2, 0, 0, 0}));
    EXPECT_EQ(view.discCount(), 4 + 35);
}

// A room state with the disc expected for seat 0 and seat 1, in that order.
struct SeatCase {
    Json state;
    std::array<int, 2> discs;
};

TEST(Connect4ServerViewTest, SeatDiscs)
{
    // Two readable stones decide, even when both seats get the same disc. The pair {1, 0} does not
    // name two discs, so "white_seat" decides, and the seat it names plays red. A value of 2 is no
    // seat and leaves the default.
    const SeatCase cases[] = {
        {{{"seat_stones", {"white", "black"}}}, {2, 1}},
        {{{"seat_stones", {"b", "b"}}}, {1, 1}},
        {{{"seat_stones", {1, 0}}, {"white_seat", 1}}, {2, 1}},
        {{{"white_seat", 1}}, {2, 1}},
        {{{"white_seat", 0}}, {1, 2}},
        {{{"white_seat", 2}}, {1, 2}},
    };
    for (const SeatCase& c : cases) EXPECT_EQ(Connect4ServerView::parse(c.state).seatDiscs(), c.discs) << c.state.dump();

    const Json state{{"white_seat", 1}, {"turn", 1}};
    const auto view = Connect4ServerView::parse(state);
    // Seats outside 0 and 1 are moved to the nearer one: 5 reads seat 1, which has red here, and
    // -1 reads seat 0, which has yellow.
    EXPECT_EQ(view.discOfSeat(5), 1);
    EXPECT_EQ(view.discOfSeat(-1), 2);
    EXPECT_EQ(view.turnDisc(), 1);
}

TEST(Connect4ServerViewTest, PointsOnSixBySeven)
{
    const Json state{{"rows", 6}, {"cols", 7}};
    const auto view = Connect4ServerView::parse(state);
    // A point may be a cell number or a row and column pair. Row 5, column 6 gives 5 * 7 + 6 = 41,
    // the last cell; 42 and row 6 lie outside and give no point, and 3.7 is cut to 3.
    const std::pair<Json, std::optional<int>> cases[] = {
        {{{"row", 6}, {"col", 0}}, std::nullopt}, {41, 41}, {42, std::nullopt}, {-1, std::nullopt}, {3.7, 3},
        {{{"row", 5}, {"col", 6}}, 41},
    };
    for (const auto& [value, point] : cases) EXPECT_EQ(view.pointOf(value), point) << value.dump();
}

TEST(Connect4ServerViewTest, WrongKindsRefuseTheStateOrFailTheGetter)
{
    // Sizes, "white_seat" and "last" are read while parsing, so a wrong kind there refuses the
    // whole state. 1e20 is beyond a 64-bit integer and is refused, while the 1e18 of the size
    // cases still fits and is merely clamped.
    for (const Json& state : {Json{{"size", "7"}}, Json{{"rows", true}}, Json{{"cols", {7}}}, Json{{"white_seat", "1"}},
                              Json{{"last", {{"row", "1"}, {"col", 0}}}}, Json{{"size", 1e20}}}) {
        EXPECT_THROW((void)Connect4ServerView::parse(state), FormatError) << state.dump();
    }
    const Json state{{"turn", "1"}, {"reason", 5}, {"v", "2"}, {"winner", Json::array()}, {"draw_offer", true}};
    // Parsing succeeds here because these entries are read by their getters, and each error
    // appears when its getter is called.
    const auto view = Connect4ServerView::parse(state);
    EXPECT_THROW((void)view.turnSeat(), FormatError);
    // The disc to move is looked up through the turn seat, so it fails with it.
    EXPECT_THROW((void)view.turnDisc(), FormatError);
    EXPECT_THROW((void)view.reason(), FormatError);
    EXPECT_THROW((void)view.version(), FormatError);
    EXPECT_THROW((void)view.winnerSeat(), FormatError);
    EXPECT_THROW((void)view.drawOffer(), FormatError);
    // Shapes that are merely unexpected are ignored.
    const Json odd{{"board", "x"}, {"seat_stones", 3}, {"winning_line", {}}, {"choices", "all"}};
    // No choices means no restriction on the columns, unlike an empty list, which closes them all.
    EXPECT_EQ(Connect4ServerView::parse(odd).choices(), std::nullopt);
}

// Six by seven with red's four along the bottom row, cells 35..38.
Json wonState()
{
    // The state carries neither "reason" nor "last", so that each test can add what it is about.
    Json board = boardOf(42);
    for (int cell : {35, 36, 37, 38}) board[static_cast<std::size_t>(cell)] = 1;
    for (int cell : {28, 29, 30}) board[static_cast<std::size_t>(cell)] = 2;
    return Json{{"rows", 6}, {"cols", 7}, {"board", board}, {"status", "won"}};
}

TEST(Connect4ServerViewTest, TheLineIsComputedOnlyForAGameWonByALine)
{
    // Red's four is on the board, but the reason says that the game ended otherwise, so no line is
    // computed.
    Json resigned = wonState();
    resigned["reason"] = "resign";
    EXPECT_TRUE(Connect4ServerView::parse(resigned).winningLineOrComputed().empty());

    // Without a reason, the last disc at 38 is enough to find the line through it.
    Json throughLast = wonState();
    throughLast["last"] = 38;
    EXPECT_EQ(Connect4ServerView::parse(throughLast).winningLineOrComputed(), (std::vector<int>{35, 36, 37, 38}));

    // With the reason "line" the four is found although no last disc is given.
    Json byLine = wonState();
    byLine["reason"] = "line";
    EXPECT_EQ(Connect4ServerView::parse(byLine).winningLineOrComputed(), (std::vector<int>{35, 36, 37, 38}));

    // A line sent by the server is used as it is, even after a resignation and with two cells. Its
    // entries may mix both point forms: row 5, column 0 is cell 35.
    Json given = wonState();
    given["reason"] = "resign";
    given["winning_line"] = {{{"row", 5}, {"col", 0}}, 36};
    EXPECT_EQ(Connect4ServerView::parse(given).winningLineOrComputed(), (std::vector<int>{35, 36}));

    // The same four counts for nothing while the status is still playing.
    Json playing = wonState();
    playing["status"] = "playing";
    EXPECT_TRUE(Connect4ServerView::parse(playing).winningLineOrComputed().empty());
}

TEST(Connect4ServerViewTest, LandingsFollowTheBoardOrTheServersChoices)
{
    const Json board = wonState();
    const auto view = Connect4ServerView::parse(board);
    EXPECT_EQ(view.landingFor(0), 21); // above red at 35 and yellow at 28
    // Column 6 is empty, so a disc falls to its bottom cell, 5 * 7 + 6 = 41.
    EXPECT_EQ(view.landingFor(6), 41);
    EXPECT_EQ(view.landingFor(7), std::nullopt);
    EXPECT_EQ(view.landingFor(-1), std::nullopt);
    EXPECT_EQ(view.toPosition().heights()[0], 2);

    // All 16 cells of the smallest grid hold a disc, so column 0 has no landing.
    Json full{{"rows", 4}, {"cols", 4}, {"board", Json::array_t(16, 1)}};
    EXPECT_EQ(Connect4ServerView::parse(full).landingFor(0), std::nullopt);

    // An empty list is not the same as a missing one: the server allows nothing, so even columns
    // with room have no landing.
    Json none = board;
    none["choices"] = Json::array();
    for (int column = 0; column < 7; ++column) EXPECT_EQ(Connect4ServerView::parse(none).landingFor(column), std::nullopt);

    Json some = board;
    // Both cells are in column 6, and the landing is the bottom one, 41, not 34 above it. Column 0
    // has room at 21, but the list does not name that cell, so it has no landing.
    some["choices"] = {41, 34};
    const auto chosen = Connect4ServerView::parse(some);
    EXPECT_EQ(chosen.landingFor(6), 41);
    EXPECT_EQ(chosen.landingFor(0), std::nullopt);
}

} // namespace
} // namespace kavo::connect4
