// The server's gomoku and renju referee: places by row and column, refuses what the rules refuse, ends
// with a line, and describes the board the client reads.
#include "server/gomoku_referee.h"

#include "games/gomoku/gomoku_server_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::gameserver;

namespace {

// Checks nothing itself, so tests can also build actions off the board, such as place(15, 0).
Json place(int row, int col) { return Json{{"type", "place"}, {"row", row}, {"col", col}}; }

TEST(GomokuRefereeTest, PlacesAlternateAndAFiveEndsTheGameWithItsLine)
{
    // The flag selects the rule set: false plays freestyle and true plays renju.
    const GomokuReferee referee(false);
    gameserver::GameRandom random(3);
    Json position = referee.start(2, Json::object(), random);
    EXPECT_EQ(position["status"], "playing");
    // white_seat gives the seat that plays black and moves first. Reading it from the position
    // keeps the test valid whichever seat the start hands out.
    const int black = position["white_seat"].get<int>();
    EXPECT_EQ(position["turn"], black);
    EXPECT_EQ(position["seat_stones"][std::size_t(black)], "black");
    // Black and White alternate. The ninth stone is Black's fifth in row 7, columns 3 to 7, so the
    // line runs from 7 * 15 + 3 = 108 to 112.
    const std::pair<int, int> stones[] = {{7, 3}, {0, 0}, {7, 4}, {0, 1}, {7, 5}, {0, 2}, {7, 6}, {0, 3}, {7, 7}};
    int seat = black;
    for (const auto& [row, col] : stones) {
        // The wrong seat tries each point first. A refusal carries no position, and the right seat
        // can then still play the same point.
        EXPECT_FALSE(referee.apply(position, 1 - seat, place(row, col)).position) << "not that seat's turn";
        GameReferee::Outcome outcome = referee.apply(position, seat, place(row, col));
        ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
        // The outcome holds the next state, and each further apply has to start from it.
        position = *outcome.position;
        seat = 1 - seat;
    }
    EXPECT_EQ(position["status"], "finished");
    EXPECT_EQ(position["reason"], "line");
    EXPECT_EQ(position["winner"], black);
    EXPECT_EQ(position["winning_line"], (Json{108, 109, 110, 111, 112}));
    EXPECT_EQ(position["last"], 112);
    // The client reads what the referee wrote.
    const gomoku::GomokuServerView view = gomoku::GomokuServerView::parse(position);
    EXPECT_EQ(view.cells()[112], gomoku::kGomokuBlack);
    EXPECT_EQ(view.stoneOfSeat(black), gomoku::kGomokuBlack);
}

TEST(GomokuRefereeTest, OccupiedOffBoardAndRenjuForbiddenPointsAreRefused)
{
    const GomokuReferee renju(true);
    gameserver::GameRandom random(1);
    Json position = renju.start(2, Json::object(), random);
    int seat = position["turn"].get<int>();
    // Black's stones surround at(7, 7) on four sides, while White's lie apart along the edges.
    // After these eight stones Black is to move and the centre would make two open threes.
    const std::pair<int, int> stones[] = {{7, 6}, {0, 0}, {7, 8}, {0, 2}, {6, 7}, {14, 14}, {8, 7}, {14, 12}};
    for (const auto& [row, col] : stones) {
        position = *renju.apply(position, seat, place(row, col)).position;
        seat = 1 - seat;
    }
    EXPECT_FALSE(renju.apply(position, seat, place(7, 7)).position) << "a double three for Black";
    // Three more refusals follow: an occupied point, row 15, which is one past the last row, and a
    // row sent as text instead of a number.
    EXPECT_FALSE(renju.apply(position, seat, place(7, 6)).position);
    EXPECT_FALSE(renju.apply(position, seat, place(15, 0)).position);
    EXPECT_FALSE(renju.apply(position, seat, Json{{"type", "place"}, {"row", "7"}, {"col", 1}}).position);
    EXPECT_FALSE(renju.apply(position, seat, Json{{"type", "pass"}}).position) << "Black has allowed points";
    // Shows that the refusals above come from the actions and not from the position, which still
    // takes a legal stone or a resignation.
    EXPECT_TRUE(renju.apply(position, seat, place(3, 3)).position);
    EXPECT_TRUE(renju.apply(position, seat, Json{{"type", "resign"}}).position);
    // The computer seat plays a legal point.
    const std::optional<Json> bot = renju.botAction(position, seat, random);
    ASSERT_TRUE(bot);
    EXPECT_TRUE(renju.apply(position, seat, *bot).position);
}

} // namespace
