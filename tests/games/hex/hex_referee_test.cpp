// The server's hex referee: places by row and column, takes the swap only while it is open, ends with a
// connection, and describes the board and the seats' colours the client reads.
#include "server/hex_referee.h"

#include "games/hex/hex_position.h"
#include "games/hex/hex_server_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::gameserver;

namespace {

// Plays whole games against the referee through the same JSON that a client sends. The referee
// object is const and holds no game: each call takes a position and, if the action is accepted,
// returns the next one, which the test must store before going on. A refused action leaves the
// returned position empty, so the old one can be used again. Seats (0 and 1) and colours are
// separate things here, and the swap changes which seat plays which colour. This helper builds the
// place action from a row and a column.
Json placeAt(int row, int col) { return Json{{"type", "place"}, {"row", row}, {"col", col}}; }

TEST(HexRefereeTest, TheSwapHandsRedToTheSecondSeatAndAConnectionEndsTheGame)
{
    const HexReferee referee(9);
    gameserver::GameRandom random(5);
    Json position = referee.start(2, Json::object(), random);
    // The seat that starts as red is read from the state and not assumed. After the swap the
    // variable still means that same seat, although it then plays blue.
    const int red = position["white_seat"].get<int>();
    const int blue = 1 - red;
    EXPECT_EQ(position["turn"], red);
    EXPECT_EQ(position["swapped"], false);
    EXPECT_EQ(position["can_swap"], false);
    EXPECT_FALSE(referee.apply(position, red, Json{{"type", "swap"}}).position) << "no stone to take over yet";
    position = *referee.apply(position, red, placeAt(4, 4)).position;
    EXPECT_EQ(position["can_swap"], true);
    // Row 4, column 4 on 9 x 9 is 4 * 9 + 4 = 40.
    EXPECT_EQ(position["last"], 40);
    ASSERT_EQ(referee.apply(position, red, Json{{"type", "swap"}}).position, std::nullopt) << "not red's turn";
    const GameReferee::Outcome swapped = referee.apply(position, blue, Json{{"type", "swap"}});
    ASSERT_TRUE(swapped.position) << swapped.refusal.toStdString();
    position = *swapped.position;
    EXPECT_EQ(position["swapped"], true);
    EXPECT_EQ(position["can_swap"], false);
    EXPECT_EQ(position["turn"], red) << "the seat that did not swap moves next, with blue";
    // The client reads the swap: the swapper now plays red.
    {
        const hex::HexServerView view = hex::HexServerView::parse(position);
        EXPECT_EQ(view.colourOfSeat(blue), hex::kHexRed);
        EXPECT_EQ(view.colourOfSeat(red), hex::kHexBlue);
        EXPECT_TRUE(view.swapped());
        EXPECT_EQ(view.cells()[40], hex::kHexRed);
    }
    // The swap left the opening stone on the board, so its cell is still taken.
    EXPECT_FALSE(referee.apply(position, red, placeAt(4, 4)).position) << "occupied";
    EXPECT_FALSE(referee.apply(position, red, placeAt(9, 0)).position) << "off the board";
    EXPECT_FALSE(referee.apply(position, red, Json{{"type", "swap"}}).position) << "one swap per game";
    // Blue (the first seat now) joins left and right along row 0; red (the swapper) answers down column 8.
    int seat = red;
    for (int col = 0; col < 9; ++col) {
        position = *referee.apply(position, seat, placeAt(0, col)).position;
        // The break has to come before the answer. With col at 8 the first seat completes row 0,
        // and the answer would be row 9, which doesn't exist. Red holds rows 1 to 8 of column 8 by
        // then, but not the top row, so it has not connected first.
        if (position["status"] != "playing") break;
        seat = 1 - seat;
        position = *referee.apply(position, seat, placeAt(col + 1, 8)).position;
        seat = 1 - seat;
    }
    EXPECT_EQ(position["status"], "finished");
    EXPECT_EQ(position["reason"], "connection");
    EXPECT_EQ(position["winner"], red);
    // One cell for each column of row 0.
    EXPECT_EQ(position["winning_line"].size(), 9u);
    EXPECT_EQ(hex::HexServerView::parse(position).winningPath().size(), 9u);
}

TEST(HexRefereeTest, AHexGameHasNoDrawToOffer)
{
    const HexReferee referee(9);
    gameserver::GameRandom random(5);
    const Json position = referee.start(2, Json::object(), random);
    // Both seats are tried, the one to move and the one waiting, so the refusal can't be a matter
    // of whose turn it is.
    EXPECT_FALSE(referee.apply(position, 0, Json{{"type", "draw_offer"}}).position);
    EXPECT_FALSE(referee.apply(position, 1, Json{{"type", "draw_offer"}}).position);
}

TEST(HexRefereeTest, TheComputerSeatPlaysALegalMoveOrTheSwap)
{
    const HexReferee referee;
    gameserver::GameRandom random(2);
    Json position = referee.start(2, Json::object(), random);
    int seat = position["turn"].get<int>();
    // Twelve actions can't finish a game on 11 x 11: a connection needs at least 11 stones of one
    // colour, and each seat acts six times. That lets the loop pass the turn on without looking
    // for an end.
    for (int turn = 0; turn < 12; ++turn) {
        const std::optional<Json> bot = referee.botAction(position, seat, random);
        ASSERT_TRUE(bot);
        const GameReferee::Outcome outcome = referee.apply(position, seat, *bot);
        ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
        position = *outcome.position;
        // Handing over after each action also holds for the swap, since the other seat moves next
        // in that case too.
        seat = 1 - seat;
    }
    EXPECT_EQ(position["size"], 11);
    // A swap counts as an entry in the move list, so the total is 12 whether or not the computer
    // took it.
    EXPECT_EQ(position["moves"].size(), 12u);
}

} // namespace
