// The server's reversi referee: places by row and column, refuses what the rules refuse, keeps the turn
// with the mover when the other side must pass, ends by the count, and describes the board the client reads.
#include "server/reversi_referee.h"

#include "games/reversi/reversi_server_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

using namespace kavo;
using namespace kavo::gameserver;

namespace {

// Splits a square into the row and column of the action: 19 becomes row 2, column 3.
Json placeAt(int point) { return Json{{"type", "place"}, {"row", point / 8}, {"col", point % 8}}; }

// The reverse way, from a name: "d3" gives 2 * 8 + 3 = 19. The name must be a letter a to h and a
// digit 1 to 8, as nothing is checked.
int squareOf(const std::string& name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Plays the named moves, each by the seat the position says is to move.
Json playNames(const ReversiReferee& referee, Json position, const char* names)
{
    std::istringstream in(names);
    for (std::string name; in >> name;) {
        // The seat is read anew before each move and not alternated, so a move list with a pass in
        // it still plays with the right seat.
        const int seat = position["turn"].get<int>();
        GameReferee::Outcome outcome = referee.apply(position, seat, placeAt(squareOf(name)));
        EXPECT_TRUE(outcome.position) << name << ": " << outcome.refusal.toStdString();
        // A refused move has already failed the test; the position reached so far goes back so
        // that the caller does not read an empty outcome.
        if (!outcome.position) return position;
        position = *outcome.position;
    }
    return position;
}

// The start is checked twice, once as raw JSON and once through the reader the client uses, so
// that both sides agree on seats, discs and turn.
TEST(ReversiRefereeTest, TheStartOffersBlacksFourMovesAndTheClientReadsIt)
{
    const ReversiReferee referee;
    gameserver::GameRandom random(5);
    const Json position = referee.start(2, Json::object(), random);
    EXPECT_EQ(position["status"], "playing");
    EXPECT_EQ(position["v"], 2);
    // The seat that plays black is read from the position, not assumed. "white_seat" holds that
    // number, as "turn" and "seat_stones" confirm below.
    const int black = position["white_seat"].get<int>();
    EXPECT_EQ(position["turn"], black);
    EXPECT_EQ(position["seat_stones"][std::size_t(black)], "black");
    EXPECT_EQ(position["choices"], (Json{19, 26, 37, 44}));
    const reversi::ReversiServerView view = reversi::ReversiServerView::parse(position);
    EXPECT_EQ(view.discOfSeat(black), reversi::kReversiBlack);
    EXPECT_EQ(view.counts(), (std::array<int, 2>{2, 2}));
    EXPECT_EQ(view.turnDisc(), reversi::kReversiBlack);
}

TEST(ReversiRefereeTest, RefusesWhatTheRulesRefuse)
{
    const ReversiReferee referee;
    gameserver::GameRandom random(1);
    const Json position = referee.start(2, Json::object(), random);
    const int seat = position["turn"].get<int>();
    EXPECT_FALSE(referee.apply(position, 1 - seat, placeAt(19)).position) << "not that seat's turn";
    EXPECT_FALSE(referee.apply(position, seat, placeAt(27)).position) << "occupied";
    EXPECT_FALSE(referee.apply(position, seat, placeAt(0)).position) << "flips nothing";
    // Row 8 would be square 64, one past the last.
    EXPECT_FALSE(referee.apply(position, seat, Json{{"type", "place"}, {"row", 8}, {"col", 0}}).position);
    EXPECT_FALSE(referee.apply(position, seat, Json{{"type", "pass"}}).position) << "the rules pass by themselves";
    // The refusals before left the position as it was, so the same start still accepts d3.
    const GameReferee::Outcome played = referee.apply(position, seat, placeAt(19));
    ASSERT_TRUE(played.position);
    EXPECT_EQ((*played.position)["last"], 19);
    // The referee writes squares as numbers; d4, turned by d3, now holds black's 1.
    EXPECT_EQ((*played.position)["board"][27], 1);
    EXPECT_EQ((*played.position)["turn"], 1 - seat);
}

TEST(ReversiRefereeTest, ThePassKeepsTheTurnWithTheMover)
{
    const ReversiReferee referee;
    gameserver::GameRandom random(2);
    Json position = referee.start(2, Json::object(), random);
    const int black = position["turn"].get<int>();
    // Black plays the odd moves of these 29, so h8 is black's, and the turn stays with black after
    // it.
    position = playNames(referee, position, "f5 d6 c6 f6 c4 f4 e6 c5 g4 f3 g6 f7 b6 h5 g8 c3 h6 d7 e7 f8 g7 b3 c7 c8 h4 a6 g5 h7 h8");
    EXPECT_EQ(position["status"], "playing");
    EXPECT_EQ(position["turn"], black) << "white has no move after h8";
    // Nobody has to send a pass: the turn has been settled within the move itself.
    EXPECT_EQ(position["can_pass"], false);
}

TEST(ReversiRefereeTest, AWipeOutEndsByTheCountAndBotsFinishAGame)
{
    const ReversiReferee referee;
    gameserver::GameRandom random(4);
    Json position = referee.start(2, Json::object(), random);
    const int black = position["turn"].get<int>();
    position = playNames(referee, position, "d3 c3 b3 d2 e1 d6 d7 e3 f4");
    EXPECT_EQ(position["status"], "finished");
    EXPECT_EQ(position["reason"], "count");
    // The winner is given as a seat, not as a disc, so it is compared with black's seat.
    EXPECT_EQ(position["winner"], black);
    // The key is gone at the end, not left as an empty list.
    EXPECT_FALSE(position.contains("choices"));

    Json game = referee.start(2, Json::object(), random);
    int moves = 0;
    while (game["status"] == "playing") {
        // The start leaves 60 empty squares and each move fills one, so 60 moves are the most a
        // game can take. The limit stops a loop that never finishes.
        ASSERT_LT(++moves, 61);
        const int seat = game["turn"].get<int>();
        const std::optional<Json> action = referee.botAction(game, seat, random);
        ASSERT_TRUE(action);
        // The bot's choice goes through the same checks as a player's action, so an illegal one
        // fails the test.
        GameReferee::Outcome outcome = referee.apply(game, seat, *action);
        ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
        game = *outcome.position;
    }
    EXPECT_EQ(game["reason"], "count");
}

} // namespace
