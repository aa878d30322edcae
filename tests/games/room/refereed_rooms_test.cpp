// Two-seat rooms refereed on the game server: a move clock that decides the game when it runs out, a
// rematch in the finished room once every seat asks for one (the room's next game, the finished one still
// readable), and computer seats that take their turns.
#include "server/chess_referee.h"
#include "server/game_rooms_model.h"
#include "server/xiangqi_referee.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using gameserver::GameRoomsModel;
using gameserver::GameRoomsReply;
using gameserver::GameRoomsRequest;

class RefereedRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.addUser(QStringLiteral("tok-a"), QStringLiteral("ana"), QStringLiteral("Ana"));
        model.addUser(QStringLiteral("tok-b"), QStringLiteral("ben"), QStringLiteral("Ben"));
        model.setReferee(QString::fromLatin1(gameserver::chessGameId), std::make_shared<gameserver::ChessReferee>());
        model.setReferee(QString::fromLatin1(gameserver::xiangqiGameId), std::make_shared<gameserver::XiangqiReferee>());
    }

    GameRoomsReply call(const char* method, const QString& path, const QString& token, const Json& body = Json(),
                        const QString& query = {})
    {
        const std::optional<GameRoomsReply> reply =
            model.handle(GameRoomsRequest{method, path, query, "Bearer " + token.toUtf8(), body.is_null() ? QByteArray() : dumpJson(body)});
        EXPECT_TRUE(reply.has_value()) << path.toStdString();
        return reply.value_or(GameRoomsReply{0, Json()});
    }
    Json room() { return call("GET", QStringLiteral("/social/games/") + id, QStringLiteral("tok-a")).body["room"]; }
    // The room as one of its games left it ("game=" and the query's value), as ana sees it.
    GameRoomsReply gameOf(const QString& value)
    {
        return call("GET", QStringLiteral("/social/games/") + id, QStringLiteral("tok-a"), Json(), QStringLiteral("game=") + value);
    }
    GameRoomsReply act(const QString& token, const Json& action)
    {
        return call("POST", QStringLiteral("/social/games/") + id + QStringLiteral("/action"), token,
                    Json{{"revision", room()["revision"]}, {"operation_id", QStringLiteral("op-%1").arg(++ops)}, {"action", action}});
    }
    // A started room of the game: ana against ben, or against the computer when the options ask for it.
    void start(const char* gameId, Json options)
    {
        const GameRoomsReply made = call("POST", QStringLiteral("/social/games"), QStringLiteral("tok-a"),
                                         Json{{"operation_id", QStringLiteral("make-%1").arg(++ops)}, {"game_id", gameId}, {"options", std::move(options)}});
        ASSERT_EQ(made.status, 200);
        id = jsonString(made.body["room"]["id"]).value_or(QString());
        if (made.body["room"]["seats"][1].is_null()) {
            ASSERT_EQ(act(QStringLiteral("tok-a"), Json{{"type", "invite"}, {"user_id", "ben"}}).status, 200);
            ASSERT_EQ(act(QStringLiteral("tok-b"), Json{{"type", "join"}}).status, 200);
            ASSERT_EQ(act(QStringLiteral("tok-b"), Json{{"type", "ready"}}).status, 200);
        }
        ASSERT_EQ(act(QStringLiteral("tok-a"), Json{{"type", "start"}}).status, 200);
    }
    [[nodiscard]] QString tokenOfSeat(int seat) { return seat == 0 ? QStringLiteral("tok-a") : QStringLiteral("tok-b"); }

    VirtualClock clock;
    GameRoomsModel model{clock, 7};
    QString id;
    int ops = 0;
};

TEST_F(RefereedRooms, TheMoveClockRunsForTheSeatToMoveAndATimeoutLosesTheGame)
{
    start("chess", Json{{"time_control", "move60"}, {"colors", "random"}});
    Json position = room()["position"];
    const int white = position["turn"];
    EXPECT_EQ(position["clock"]["left"], Json::array({60'000, 60'000}));
    EXPECT_EQ(position["clock"]["running"], white);
    EXPECT_EQ(position["deadline_at"].get<std::int64_t>() - position["server_now"].get<std::int64_t>(), 60'000);

    clock.advance(std::chrono::seconds(25));
    EXPECT_EQ(room()["position"]["clock"]["left"][std::size_t(white)], 35'000);
    ASSERT_EQ(act(tokenOfSeat(white), Json{{"type", "move"}, {"from", "e2"}, {"to", "e4"}}).status, 200);
    // The turn passed: the other seat has a whole minute, and the mover's time is full again.
    position = room()["position"];
    EXPECT_EQ(position["clock"]["running"], 1 - white);
    EXPECT_EQ(position["clock"]["left"], Json::array({60'000, 60'000}));

    clock.advance(std::chrono::milliseconds(59'999));
    EXPECT_EQ(room()["phase"], "playing");
    clock.advance(std::chrono::milliseconds(1));
    const Json ended = room();
    EXPECT_EQ(ended["phase"], "finished");
    EXPECT_EQ(ended["position"]["status"], "finished");
    EXPECT_EQ(ended["position"]["reason"], "timeout");
    EXPECT_EQ(ended["position"]["winner"], white);
    EXPECT_TRUE(ended["position"]["clock"]["running"].is_null());
    // Too late for the move that would have come.
    EXPECT_EQ(act(tokenOfSeat(1 - white), Json{{"type", "move"}, {"from", "e7"}, {"to", "e5"}}).status, 409);
}

TEST_F(RefereedRooms, AFinishedRoomPlaysAgainOnceBothSeatsAskForARematch)
{
    start("chess", Json::object());
    ASSERT_EQ(act(QStringLiteral("tok-b"), Json{{"type", "resign"}}).status, 200);
    EXPECT_EQ(room()["phase"], "finished");
    // Only after the game, and only from a player.
    ASSERT_EQ(act(QStringLiteral("tok-a"), Json{{"type", "rematch"}}).status, 200);
    Json waiting = room();
    EXPECT_EQ(waiting["phase"], "finished");
    EXPECT_EQ(waiting["position"]["rematch"], Json::array({true, false}));
    EXPECT_EQ(waiting["position"]["reason"], "resign");

    ASSERT_EQ(act(QStringLiteral("tok-b"), Json{{"type", "rematch"}}).status, 200);
    const Json again = room();
    EXPECT_EQ(again["phase"], "playing");
    EXPECT_EQ(again["position"]["status"], "playing");
    EXPECT_EQ(again["position"]["moves"], Json::array());
    EXPECT_EQ(again["position"]["rematch"], Json::array({false, false}));
    EXPECT_EQ(act(QStringLiteral("tok-a"), Json{{"type", "rematch"}}).status, 409);
}

// A game whose referee plays its own rematch (a new round in the position, as the card tables do): a seat
// resigns, and once both ask again the next round is on.
class RoundsReferee final : public gameserver::GameReferee {
public:
    [[nodiscard]] Json start(int, const Json&, gameserver::GameRandom&) const override
    {
        return Json{{"family", "board"}, {"status", "playing"}, {"turn", 0}, {"rematch", Json::array({false, false})}};
    }
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override
    {
        Json next = position;
        if (action.value("type", "") == "resign") {
            next["status"] = "finished";
            next["reason"] = "resign";
            next["winner"] = 1 - seat;
            return {next, {}};
        }
        if (action.value("type", "") == "rematch") {
            next["rematch"][std::size_t(seat)] = true;
            if (next["rematch"] == Json::array({true, true})) next = Json{{"family", "board"}, {"status", "playing"}, {"turn", 0}, {"rematch", Json::array({false, false})}};
            return {next, {}};
        }
        return {std::nullopt, QStringLiteral("Unknown action")};
    }
    [[nodiscard]] bool refereesRematch() const override { return true; }
};

TEST_F(RefereedRooms, ARematchPlaysTheRoomsNextGameAndTheFinishedOneStaysReadable)
{
    model.setReferee(QStringLiteral("reversi"), std::make_shared<RoundsReferee>());
    for (const char* game : {"chess", "reversi"}) {
        SCOPED_TRACE(game);
        start(game, Json::object());
        EXPECT_EQ(room()["game_number"], 1);
        ASSERT_EQ(act(QStringLiteral("tok-b"), Json{{"type", "resign"}}).status, 200);
        const Json first = room();
        ASSERT_EQ(first["phase"], "finished");
        ASSERT_EQ(act(QStringLiteral("tok-a"), Json{{"type", "rematch"}}).status, 200);
        ASSERT_EQ(act(QStringLiteral("tok-b"), Json{{"type", "rematch"}}).status, 200);

        // The rematch is the room's second game; the first is still there as it ended, with ana's seat.
        const Json second = room();
        EXPECT_EQ(second["phase"], "playing");
        EXPECT_EQ(second["game_number"], 2);
        const GameRoomsReply kept = gameOf(QStringLiteral("1"));
        ASSERT_EQ(kept.status, 200);
        EXPECT_EQ(kept.body["room"]["id"], id.toStdString());
        EXPECT_EQ(kept.body["room"]["game_number"], 1);
        EXPECT_EQ(kept.body["room"]["phase"], "finished");
        EXPECT_EQ(kept.body["room"]["my_seat"], 0);
        EXPECT_EQ(kept.body["room"]["seats"], first["seats"]);
        EXPECT_EQ(kept.body["room"]["position"]["reason"], "resign");
        EXPECT_EQ(kept.body["room"]["position"]["winner"], 0);
        EXPECT_EQ(kept.body["room"]["updated_at"], first["updated_at"]);
        EXPECT_EQ(gameOf(QStringLiteral("2")).body["room"]["phase"], "playing");

        // Ana resigns the second game: each game keeps its own outcome.
        ASSERT_EQ(act(QStringLiteral("tok-a"), Json{{"type", "resign"}}).status, 200);
        EXPECT_EQ(room()["game_number"], 2);
        EXPECT_EQ(room()["position"]["winner"], 1);
        EXPECT_EQ(gameOf(QStringLiteral("2")).body["room"]["position"]["winner"], 1);
        EXPECT_EQ(gameOf(QStringLiteral("1")).body["room"]["position"]["winner"], 0);
        // A game the room never played is no game; a number that is none is refused.
        EXPECT_EQ(gameOf(QStringLiteral("3")).status, 404);
        EXPECT_EQ(gameOf(QStringLiteral("0")).status, 404);
        EXPECT_EQ(gameOf(QStringLiteral("two")).status, 400);
    }
}

TEST_F(RefereedRooms, AComputerSeatAnswersEveryMoveWithALegalOneOfItsOwn)
{
    for (const char* game : {"chess", "xiangqi"}) {
        SCOPED_TRACE(game);
        start(game, Json{{"bots", 1}});
        Json current = room();
        EXPECT_EQ(current["seats"][1], "bot:1");
        const int human = 0;
        // When the computer has the first move it has already played it.
        const std::size_t first = current["position"]["white_seat"] == human ? 0 : 1;
        ASSERT_EQ(current["position"]["moves"].size(), first);
        ASSERT_EQ(current["position"]["turn"], human);
        // Any legal move of the person's, as the referee lists them.
        gameserver::GameRandom random(1);
        const gameserver::ChessReferee chess;
        const gameserver::XiangqiReferee xiangqi;
        const gameserver::GameReferee& referee = std::string(game) == "chess" ? static_cast<const gameserver::GameReferee&>(chess) : xiangqi;
        const std::optional<Json> move = referee.botAction(current["position"], human, random);
        ASSERT_TRUE(move);
        ASSERT_EQ(act(QStringLiteral("tok-a"), *move).status, 200);
        current = room();
        EXPECT_EQ(current["position"]["moves"].size(), first + 2);
        EXPECT_EQ(current["position"]["turn"], human);
        EXPECT_EQ(current["position"]["status"], "playing");
    }
}

TEST_F(RefereedRooms, AXiangqiMoveWhoseSquaresAreMalformedIsRefusedAndChangesNothing)
{
    start("xiangqi", Json::object());
    const int red = room()["position"]["turn"];
    const std::int64_t before = room()["revision"];
    for (const Json& move : {Json{{"type", "move"}, {"from", ""}, {"to", "a0a1"}}, Json{{"type", "move"}, {"from", "a0a"}, {"to", "1"}},
                             Json{{"type", "move"}, {"from", "a0"}, {"to", "a1 "}}}) {
        SCOPED_TRACE(dumpJson(move).toStdString());
        EXPECT_EQ(act(tokenOfSeat(red), move).status, 400);
        EXPECT_EQ(room()["revision"], before);
        EXPECT_EQ(room()["position"]["moves"], Json::array());
    }
    // The same move with its squares named properly is played, and marked by them.
    ASSERT_EQ(act(tokenOfSeat(red), Json{{"type", "move"}, {"from", "A0"}, {"to", "a1"}}).status, 200);
    EXPECT_EQ(room()["position"]["last"], (Json{{"from", "a0"}, {"to", "a1"}}));
}

} // namespace
} // namespace kavo::test
