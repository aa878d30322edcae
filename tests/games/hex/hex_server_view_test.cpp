// The hex room-state reader: size from the board, swap keys, seat colours and the winning path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "games/hex/hex_server_view.h"

namespace kavo::hex {
namespace {

// Feeds hand-made room states to the reader and checks what it makes of complete, partial and
// malformed ones. Missing keys get defaults, and a size out of range gives way to the board or to
// 11, but a value of the wrong JSON kind in the tested keys makes the whole state fail. Colours
// are 1 for red and 2 for blue, and the winning path is either given by the state or searched on
// the board. This helper makes a board of null cells, which counts as no stones and so tests the
// length alone.
Json boardOf(int cells) { return Json::array_t(static_cast<std::size_t>(cells), Json()); }

TEST(HexServerViewTest, AnEmptyStateIsAnElevenBoardWithoutTheSwapRule)
{
    const Json state = Json::object();
    const auto view = HexServerView::parse(state);
    EXPECT_EQ(view.size(), 11);
    EXPECT_EQ(view.stoneCount(), 0);
    EXPECT_EQ(view.seatColours(), (std::array<int, 2>{1, 2}));
    EXPECT_EQ(view.last(), std::nullopt);
    EXPECT_TRUE(view.winningPath().empty());
    EXPECT_EQ(view.turnSeat(), 0);
    EXPECT_EQ(view.version(), 1);
    EXPECT_FALSE(view.hasSwapRule());
    EXPECT_FALSE(view.swapped());
    EXPECT_FALSE(view.canSwap());
}

TEST(HexServerViewTest, SizeFromTheStateOrTheBoard)
{
    // 120 and 2 cells are not square boards, and both come out as 11. A size of 30 is above the
    // limit of 26 and is ignored, as is a size of 1 when 49 cells point to 7.
    const std::pair<Json, int> cases[] = {
        {{{"board", boardOf(81)}}, 9},
        {{{"board", boardOf(120)}}, 11},
        {{{"board", boardOf(2)}}, 11},
        {{{"size", 30}}, 11},
        {{{"size", 1}, {"board", boardOf(49)}}, 7},
        {{{"size", 26}}, 26},
    };
    for (const auto& [state, size] : cases) EXPECT_EQ(HexServerView::parse(state).size(), size) << state.dump();

    // The board is longer than the size allows: of 121 stones, just 5 * 5 = 25 may be counted. The
    // given size wins over the 11 that the length suggests.
    Json board = Json::array_t(121, "b");
    const Json five{{"size", 5}, {"board", board}};
    const auto view = HexServerView::parse(five);
    EXPECT_EQ(view.size(), 5);
    EXPECT_EQ(view.stoneCount(), 25);
}

TEST(HexServerViewTest, SwapKeysAndSeatColours)
{
    // The swapped key turns the rule on by being there, even with the value false. The string
    // "yes" is not the boolean true, so it counts as no and doesn't make the state fail.
    const Json notTaken{{"swapped", false}, {"can_swap", "yes"}};
    const auto off = HexServerView::parse(notTaken);
    EXPECT_TRUE(off.hasSwapRule());
    EXPECT_FALSE(off.swapped());
    EXPECT_FALSE(off.canSwap());
    const Json taken{{"swapped", true}, {"can_swap", true}, {"seat_stones", {"w", "black"}}};
    const auto on = HexServerView::parse(taken);
    EXPECT_TRUE(on.swapped());
    EXPECT_TRUE(on.canSwap());
    EXPECT_EQ(on.seatColours(), (std::array<int, 2>{2, 1}));
    // A seat number outside 0 and 1 still gets an answer, here the same colour as seat 0.
    EXPECT_EQ(on.colourOfSeat(-3), 2);
    // white_seat names the seat that plays red, the same meaning the referee gives it, so seat 1
    // gets colour 1 and seat 0 gets 2.
    const Json whiteSeat{{"white_seat", 1}};
    EXPECT_EQ(HexServerView::parse(whiteSeat).seatColours(), (std::array<int, 2>{2, 1}));
}

TEST(HexServerViewTest, WrongKindsRefuseTheState)
{
    // Each state has a single fault, so every one of the four keys must be checked by itself: a
    // string size, a boolean seat, a string column and an array as column inside the winning line.
    for (const Json& state : {Json{{"size", "5"}}, Json{{"white_seat", true}}, Json{{"last", {{"row", 0}, {"col", "a"}}}},
                              Json{{"winning_line", {{{"row", 1}, {"col", Json::array()}}}}}}) {
        EXPECT_THROW((void)HexServerView::parse(state), FormatError) << state.dump();
    }
}

// 3 x 3 with a red chain down the middle column (1, 4, 7) joining top and bottom.
Json wonState()
{
    return Json{{"size", 3}, {"status", "won"}, {"board", {2, 1, 0, 2, 1, 0, 2, 1, 0}}};
}

TEST(HexServerViewTest, ThePathIsFoundOnlyForAConnection)
{
    Json timeout = wonState();
    // The board does hold a red chain, but the game ended on time, so no path may be shown for it.
    timeout["reason"] = "timeout";
    EXPECT_TRUE(HexServerView::parse(timeout).winningPath().empty());

    const Json plain = wonState();
    EXPECT_EQ(HexServerView::parse(plain).winningPath(), (std::vector<int>{1, 4, 7}));

    Json given = wonState();
    // These cells are blue stones down the left column and no connection for blue. They come back
    // unchanged, so a given line replaces the search and isn't compared with the board.
    given["winning_line"] = {0, 3, 6};
    EXPECT_EQ(HexServerView::parse(given).winningPath(), (std::vector<int>{0, 3, 6}));

    Json playing = wonState();
    // A game still in play gets no path, even though the same chain is on the board.
    playing["status"] = "playing";
    EXPECT_TRUE(HexServerView::parse(playing).winningPath().empty());

    // Red is asked first, then blue, which joins left and right.
    const Json blue{{"size", 3}, {"status", "won"}, {"reason", "connection"}, {"board", {0, 1, 0, 2, 2, 2, 0, 1, 0}}};
    // Red has 1 and 7, but blue's stone on 4 cuts them apart, so the search for red finds nothing
    // and blue's middle row is returned.
    EXPECT_EQ(HexServerView::parse(blue).winningPath(), (std::vector<int>{3, 4, 5}));
}

} // namespace
} // namespace kavo::hex
