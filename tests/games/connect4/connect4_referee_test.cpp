// The server's connect four referee: drops by row and column into the landing row only, refuses what the
// rules refuse, ends with four in a row or a full board, and describes the board the client reads.
#include "server/connect4_referee.h"

#include "games/connect4/connect4_server_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::gameserver;

namespace {

// Builds a drop with 0-based row and column, row 0 at the top. The referee does not work out the
// row, so callers must pass the one where the disc lands.
Json place(int row, int col) { return Json{{"type", "place"}, {"row", row}, {"col", col}}; }

TEST(Connect4RefereeTest, DropsAlternateAndFourInARowEndsTheGameWithItsLine)
{
    const Connect4Referee referee;
    gameserver::GameRandom random(3);
    Json position = referee.start(2, Json::object(), random);
    EXPECT_EQ(position["status"], "playing");
    EXPECT_EQ(position["rows"], 6);
    // The "white_seat" entry holds the seat that moves first and plays the red disc, while its
    // stone is called "black". The seat is read from the state rather than assumed to be 0.
    const int red = position["white_seat"].get<int>();
    EXPECT_EQ(position["turn"], red);
    EXPECT_EQ(position["seat_stones"][std::size_t(red)], "black");
    // The first seat fills row 5 from column 0 to 3, and the other seat answers on top in row 4,
    // where it gets just three.
    const std::pair<int, int> drops[] = {{5, 0}, {4, 0}, {5, 1}, {4, 1}, {5, 2}, {4, 2}, {5, 3}};
    int seat = red;
    for (const auto& [row, col] : drops) {
        // The other seat tries the very drop that is accepted right after it, so only the turn can
        // cause the refusal.
        EXPECT_FALSE(referee.apply(position, 1 - seat, place(row, col)).position) << "not that seat's turn";
        GameReferee::Outcome outcome = referee.apply(position, seat, place(row, col));
        ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
        // The new state comes back in the outcome, and the next drop has to be judged against it.
        position = *outcome.position;
        seat = 1 - seat;
    }
    EXPECT_EQ(position["status"], "finished");
    EXPECT_EQ(position["reason"], "line");
    EXPECT_EQ(position["winner"], red);
    // Cells are row * 7 + column, so row 5 with columns 0 to 3 gives 35 to 38, and the last drop
    // is 38.
    EXPECT_EQ(position["winning_line"], (Json{35, 36, 37, 38}));
    EXPECT_EQ(position["last"], 38);
    // The client reads what the referee wrote.
    const connect4::Connect4ServerView view = connect4::Connect4ServerView::parse(position);
    EXPECT_EQ(view.rows(), 6);
    EXPECT_EQ(view.cells()[38], connect4::kConnect4Red);
    EXPECT_EQ(view.discOfSeat(red), connect4::kConnect4Red);
    EXPECT_EQ(view.winningLineOrComputed(), (std::vector<int>{35, 36, 37, 38}));
}

TEST(Connect4RefereeTest, OnlyTheLandingRowOfAColumnWithRoomIsTaken)
{
    const Connect4Referee referee;
    gameserver::GameRandom random(1);
    Json position = referee.start(2, Json::object(), random);
    int seat = position["turn"].get<int>();
    // Column 3 is empty, so its landing row is 5, and row 4 would leave a gap below the disc.
    EXPECT_FALSE(referee.apply(position, seat, place(4, 3)).position) << "a disc does not float";
    EXPECT_FALSE(referee.apply(position, seat, place(5, 7)).position);
    EXPECT_FALSE(referee.apply(position, seat, place(-1, 3)).position);
    // A missing row is refused as well, although the column alone would determine it.
    EXPECT_FALSE(referee.apply(position, seat, Json{{"type", "place"}, {"col", 3}}).position);
    // The seats alternate, so the column fills from row 5 up to row 0 without four of a colour and
    // the game goes on.
    for (int row = 5; row >= 0; --row) {
        GameReferee::Outcome outcome = referee.apply(position, seat, place(row, 3));
        ASSERT_TRUE(outcome.position) << row;
        position = *outcome.position;
        seat = 1 - seat;
    }
    EXPECT_FALSE(referee.apply(position, seat, place(0, 3)).position) << "the column is full";
    // The computer seat plays only columns with room.
    for (int i = 0; i < 20; ++i) {
        // The position is not advanced between calls, so the same choice is asked for 20 times
        // with the random source moving on. One call could miss column 3 by chance.
        const std::optional<Json> bot = referee.botAction(position, seat, random);
        ASSERT_TRUE(bot);
        // The computer's action names its column "column", whereas place() uses "col".
        EXPECT_NE((*bot)["column"], 3);
    }
}

TEST(Connect4RefereeTest, AFullBoardWithoutFourIsADraw)
{
    const Connect4Referee referee;
    gameserver::GameRandom random(5);
    Json position = referee.start(2, Json::object(), random);
    int seat = position["turn"].get<int>();
    // Columns in pairs, shifted every third pair, fill the board without four in a row.
    const int order[] = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 2, 3, 2, 3, 2, 3, 3, 2, 3, 2, 3, 2,
                         4, 5, 4, 5, 4, 5, 5, 4, 5, 4, 5, 4, 6, 6, 6, 6, 6, 6};
    std::vector<int> heights(7, 0);
    for (const int col : order) {
        // The test keeps its own heights to name the landing row: the first disc of a column goes
        // to 5 - 0 = 5, the fourth to 5 - 3 = 2.
        GameReferee::Outcome outcome = referee.apply(position, seat, place(5 - heights[std::size_t(col)], col));
        ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString() << " column " << col;
        ++heights[std::size_t(col)];
        position = *outcome.position;
        seat = 1 - seat;
        // An early end leaves the loop, so a wrong result shows up in the status check below and
        // not as a refused drop.
        if (position["status"] != "playing") break;
    }
    EXPECT_EQ(position["status"], "draw");
    EXPECT_EQ(position["reason"], "full");
}

} // namespace
