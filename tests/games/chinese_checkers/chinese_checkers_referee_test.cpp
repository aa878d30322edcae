// The server's Chinese checkers referee: the table sizes its rooms hold, whole moves by origin and
// target, refusals, a seat leaving the race, the computer's moves, a match played to its end, and the
// room state the client reads.
#include "server/chinese_checkers_referee.h"

#include "games/chinese_checkers/chinese_checkers_geo.h"
#include "games/chinese_checkers/chinese_checkers_server_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::gameserver;
using namespace kavo::chinese_checkers;

namespace {

Json moveOf(int from, int to)
{
    return Json{{"type", "move"}, {"from_row", from / kCcGrid}, {"from_col", from % kCcGrid}, {"row", to / kCcGrid}, {"col", to % kCcGrid}};
}

// The first legal move of the seat to move, as the client reads it.
Json firstMove(const Json& position, int seat)
{
    const CcServerView view = CcServerView::parse(position, seat);
    const auto& [from, targets] = *view.moveTargets->begin();
    return moveOf(from, targets.begin()->first);
}

TEST(CcRefereeTest, TheTableSizeOfTheRoomsSeats)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(1);
    for (const auto& [seats, players] : std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 4}, {5, 4}, {6, 6}}) {
        const Json position = referee.start(seats, Json::object(), random);
        const CcServerView view = CcServerView::parse(position, 0);
        EXPECT_EQ(view.players, players) << seats;
        EXPECT_EQ(view.version, 3);
        EXPECT_EQ(view.turn, 0);
        EXPECT_EQ(std::count_if(view.board.begin(), view.board.end(), [](int c) { return c >= 0; }), 10 * players);
        ASSERT_TRUE(view.moveTargets.has_value());
        EXPECT_FALSE(view.moveTargets->empty());
    }
}

TEST(CcRefereeTest, AWholeMovePassesTheTurnAndIsRecorded)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(1);
    const Json position = referee.start(3, Json::object(), random);
    const Json move = firstMove(position, 0);
    EXPECT_FALSE(referee.apply(position, 1, move).position) << "not that seat's turn";
    EXPECT_FALSE(referee.apply(position, 0, moveOf(0, 1)).position) << "no marble there";
    EXPECT_FALSE(referee.apply(position, 0, Json{{"type", "move"}, {"row", 3}}).position) << "no origin";
    EXPECT_FALSE(referee.apply(position, 0, Json{{"type", "trust"}}).position) << "no auto-play without a move clock";
    EXPECT_FALSE(referee.apply(position, 0, Json{{"type", "dance"}}).position);
    const GameReferee::Outcome outcome = referee.apply(position, 0, move);
    ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
    const CcServerView view = CcServerView::parse(*outcome.position, 1);
    EXPECT_EQ(view.turn, 1);
    EXPECT_EQ(view.moves, 1);
    ASSERT_TRUE(view.last.has_value());
    EXPECT_EQ(view.last->seat, 0);
    EXPECT_EQ(view.last->from, move["from_row"].get<int>() * kCcGrid + move["from_col"].get<int>());
    EXPECT_EQ((*outcome.position)["record"].size(), 1u);
    // The move the client infers between the two states is the one played.
    const auto inferred = ccInferMoves(view.board, CcServerView::parse(position, 0).board, 0, 3, view.seatColors);
    ASSERT_TRUE(inferred.has_value());
    ASSERT_EQ(inferred->size(), 1u);
    EXPECT_EQ((*inferred)[0].from, view.last->from);
}

TEST(CcRefereeTest, LeavingTheRace)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(1);
    const Json three = referee.start(3, Json::object(), random);
    const GameReferee::Outcome left = referee.apply(three, 0, Json{{"type", "resign"}});
    ASSERT_TRUE(left.position);
    const CcServerView view = CcServerView::parse(*left.position, 1);
    EXPECT_EQ(view.status, "playing");
    EXPECT_EQ(view.retired, (std::vector<int>{0}));
    EXPECT_EQ(view.turn, 1);
    EXPECT_EQ(std::count(view.board.begin(), view.board.end(), view.seatColors[0]), 0);
    EXPECT_FALSE(referee.apply(*left.position, 0, Json{{"type", "resign"}}).position);
    // The seat to move leaving hands the turn to the next seat racing.
    const GameReferee::Outcome played = referee.apply(three, 0, firstMove(three, 0));
    ASSERT_TRUE(played.position);
    const GameReferee::Outcome mover = referee.apply(*played.position, 1, Json{{"type", "resign"}});
    ASSERT_TRUE(mover.position);
    EXPECT_EQ(CcServerView::parse(*mover.position, 2).turn, 2);
    EXPECT_EQ(CcServerView::parse(*mover.position, 2).retired, (std::vector<int>{1}));

    const Json two = referee.start(2, Json::object(), random);
    const GameReferee::Outcome over = referee.apply(two, 1, Json{{"type", "resign"}});
    ASSERT_TRUE(over.position);
    const CcServerView ended = CcServerView::parse(*over.position, 0);
    EXPECT_EQ(ended.status, "won");
    EXPECT_EQ(ended.winner, 0);
    ASSERT_TRUE(ended.ranking.has_value());
    EXPECT_FALSE(referee.apply(*over.position, 0, firstMove(two, 0)).position) << "the game is over";
}

TEST(CcRefereeTest, ComputerSeatsPlayOnlyOnTheirTurnToTheEnd)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(5);
    Json position = referee.start(2, Json::object(), random);
    EXPECT_FALSE(referee.botAction(position, 1, random).has_value());
    int steps = 0;
    while (position["status"] == "playing" && steps < 600) {
        const int seat = position["turn"].get<int>();
        const std::optional<Json> action = referee.botAction(position, seat, random);
        ASSERT_TRUE(action.has_value());
        GameReferee::Outcome outcome = referee.apply(position, seat, *action);
        ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
        position = std::move(*outcome.position);
        ++steps;
    }
    const CcServerView view = CcServerView::parse(position, 0);
    EXPECT_EQ(view.status, "won");
    EXPECT_TRUE(view.winner.has_value());
    EXPECT_FALSE(referee.botAction(position, *view.winner == 0 ? 1 : 0, random).has_value());
}

} // namespace
