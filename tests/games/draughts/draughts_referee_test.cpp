// The server's draughts referee: a move is sent hop by hop and a capture keeps the turn until it ends,
// refusals, the seats' colours per variant, and whole games between two computer seats whose every room
// state the client's reader takes back as the board the rules hold.
#include "server/draughts_referee.h"

#include "games/draughts/draughts_position.h"
#include "games/draughts/draughts_server_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::gameserver;
using namespace kavo::draughts;

namespace {

// Turns two flat square indices into a move message: the index divided by n gives the row, the
// remainder gives the column. On the 8 x 8 board 42 becomes row 5, column 2 and 35 becomes row 4,
// column 3. Passing the wrong n names other squares without any error here.
Json hop(int n, int from, int to)
{
    return Json{{"type", "move"}, {"from_row", from / n}, {"from_col", from % n}, {"row", to / n}, {"col", to % n}};
}

TEST(DraughtsRefereeTest, TheFirstSeatPlaysTheVariantsFirstColourAndTheStateReadsBack)
{
    for (const char* id : draughtsGameIds) {
        SCOPED_TRACE(id);
        const DraughtsVariant variant = draughtsVariantForGameId(id);
        const DraughtsReferee referee(id);
        gameserver::GameRandom random(5);
        const Json position = referee.start(2, Json::object(), random);
        EXPECT_EQ(position["v"], 2);
        const int first = position["white_seat"].get<int>();
        // The "turn" field holds a seat number, not a colour, so the colour has to go through the
        // view's colorOfSeat.
        EXPECT_EQ(position["turn"], first);
        const DraughtsServerView view = DraughtsServerView::parse(position, variant);
        EXPECT_EQ(view.colorOfSeat(first), DraughtsRules::of(variant).firstToMove);
        EXPECT_EQ(view.board(), draughtsStartBoard(variant));
        ASSERT_TRUE(view.moveTargets().has_value());
        EXPECT_FALSE(view.moveTargets()->empty());
        // A chain square of -1 means that no capture is under way.
        EXPECT_EQ(view.chainAt(), -1);
    }
}

TEST(DraughtsRefereeTest, RefusesTheWrongSeatOffBoardSquaresAndIllegalHops)
{
    const DraughtsReferee referee("draughts_russian");
    gameserver::GameRandom random(2);
    const Json position = referee.start(2, Json::object(), random);
    // The seat to move is read from the state, so 1 - seat is the waiting seat whichever way the
    // colours fell.
    const int seat = position["turn"].get<int>();
    // White's c3-d4 on the 8 x 8 board.
    EXPECT_FALSE(referee.apply(position, 1 - seat, hop(8, 42, 35)).position);
    // Rows run from 0 to 7, so row 8 is the first one off the board.
    EXPECT_FALSE(referee.apply(position, seat, Json{{"type", "move"}, {"from_row", 5}, {"from_col", 2}, {"row", 8}, {"col", 3}}).position);
    EXPECT_FALSE(referee.apply(position, seat, hop(8, 42, 28)).position) << "two rows at once";
    // 17 to 26 goes from row 2, column 1 to row 3, column 2, a proper forward step for the other
    // colour, so the refusal rests on who owns the man.
    EXPECT_FALSE(referee.apply(position, seat, hop(8, 17, 26)).position) << "the opponent's man";
    const GameReferee::Outcome played = referee.apply(position, seat, hop(8, 42, 35));
    ASSERT_TRUE(played.position) << played.refusal.toStdString();
    EXPECT_EQ((*played.position)["turn"], 1 - seat);
    const DraughtsServerView view = DraughtsServerView::parse(*played.position, DraughtsVariant::russian);
    ASSERT_TRUE(view.last().has_value());
    EXPECT_EQ(view.last()->from, 42);
    EXPECT_EQ(view.last()->to, 35);
    EXPECT_EQ(view.last()->captured, -1);
}

// Two computer seats play to the end: every hop is accepted, a capture that goes on keeps the turn with
// the same seat, and the reader sees the board the rules replay.
TEST(DraughtsRefereeTest, ComputerSeatsPlayWholeGamesHopByHop)
{
    for (const char* id : draughtsGameIds) {
        SCOPED_TRACE(id);
        const DraughtsVariant variant = draughtsVariantForGameId(id);
        const DraughtsReferee referee(id);
        gameserver::GameRandom random(11);
        Json position = referee.start(2, Json::object(), random);
        // The mirror replays the same hops through the rules alone, which gives the referee's
        // state something independent to be compared with.
        DraughtsPosition mirror(variant);
        int chains = 0;
        int hops = 0;
        // The hop limit ends a game that would not finish; such a game leaves the loop still
        // "playing" and fails the status check below.
        while (position["status"] == "playing" && hops < 3000) {
            const int seat = position["turn"].get<int>();
            const std::optional<Json> action = referee.botAction(position, seat, random);
            ASSERT_TRUE(action.has_value());
            const GameReferee::Outcome outcome = referee.apply(position, seat, *action);
            ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
            const int n = DraughtsRules::of(variant).size;
            ASSERT_TRUE(mirror.playHop((*action)["from_row"].get<int>() * n + (*action)["from_col"].get<int>(),
                                       (*action)["row"].get<int>() * n + (*action)["col"].get<int>()));
            position = *outcome.position;
            ++hops;
            const DraughtsServerView view = DraughtsServerView::parse(position, variant);
            DraughtsBoard shown = mirror.board();
            EXPECT_EQ(view.board(), shown);
            if (position["status"] == "playing") {
                EXPECT_EQ(view.turnColor(), mirror.turn());
                if (mirror.chainSquare() >= 0) {
                    ++chains;
                    // Here seat is the one read before the hop, so equality shows that an
                    // unfinished capture did not pass the turn.
                    EXPECT_EQ(position["turn"], seat);
                    EXPECT_EQ(view.chainAt(), mirror.chainSquare());
                    ASSERT_TRUE(view.moveTargets().has_value());
                    // In the middle of a capture no other piece may move, so a single entry is
                    // left.
                    EXPECT_EQ(view.moveTargets()->size(), 1u);
                }
            }
        }
        EXPECT_NE(position["status"], "playing");
        // Without this the chain checks could be skipped for a whole variant unnoticed, as the
        // counter starts again for each game id.
        EXPECT_GT(chains, 0);
    }
}

} // namespace
