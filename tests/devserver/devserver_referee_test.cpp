// Chess and xiangqi rooms of the development server are refereed: legal moves in turn, refusals of the
// rest, checkmate, resignation and draws by agreement; a ludo room seats a computer and shows each seat
// its own view.
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"

namespace kavo::test {
namespace {

class DevServerReferee : public PrimaryDevServer {
protected:
    void SetUp() override
    {
        PrimaryDevServer::SetUp();
        ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
        ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    }
    // A started two-seat room of the game between ana and ben.
    QString started(const char* gameId)
    {
        const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                                 Json{{"operation_id", QStringLiteral("make-%1").arg(++ops)}, {"game_id", gameId}});
        EXPECT_EQ(made.status, 200);
        const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
        EXPECT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
        EXPECT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
        EXPECT_EQ(act(ben.token, id, Json{{"type", "ready"}}).status, 200);
        EXPECT_EQ(act(ana.token, id, Json{{"type", "start"}}).status, 200);
        return id;
    }
    // The token of the seat, as the room lists its players.
    QString tokenOfSeat(const QString& id, int seat)
    {
        const Json current = room(ana.token, id);
        const std::string user = jsonString(current["seats"][std::size_t(seat)]).value_or(QString()).toStdString();
        return user == ana.id.toStdString() ? ana.token : ben.token;
    }
    Answer move(const QString& id, const char* from, const char* to)
    {
        const int turn = room(ana.token, id)["position"].value("turn", -1);
        return act(tokenOfSeat(id, turn), id, Json{{"type", "move"}, {"from", from}, {"to", to}});
    }

    SignedIn ana;
    SignedIn ben;
};

TEST_F(DevServerReferee, ChessPlaysLegalMovesInTurnAndEndsOnCheckmate)
{
    const QString id = started("chess");
    const Json position = room(ana.token, id)["position"];
    // The client picks the chess view by the family.
    EXPECT_EQ(position.value("family", ""), "chess");
    EXPECT_EQ(position["status"], "playing");
    EXPECT_EQ(position["moves"], Json::array());
    const int white = position["white_seat"];
    EXPECT_EQ(position["turn"], white);

    // Not white's piece to move, then out of turn, then illegal: refused, nothing changes.
    EXPECT_EQ(act(tokenOfSeat(id, white), id, Json{{"type", "move"}, {"from", "e7"}, {"to", "e5"}}).status, 400);
    EXPECT_EQ(act(tokenOfSeat(id, 1 - white), id, Json{{"type", "move"}, {"from", "e2"}, {"to", "e4"}}).status, 400);
    EXPECT_EQ(move(id, "e2", "e5").status, 400);
    EXPECT_EQ(room(ana.token, id)["position"]["moves"], Json::array());

    // The fool's mate.
    ASSERT_EQ(move(id, "f2", "f3").status, 200);
    ASSERT_EQ(move(id, "e7", "e5").status, 200);
    ASSERT_EQ(move(id, "g2", "g4").status, 200);
    ASSERT_EQ(move(id, "d8", "h4").status, 200);
    const Json current = room(ana.token, id);
    EXPECT_EQ(current["position"]["moves"], (Json{"f3", "e5", "g4", "Qh4#"}));
    EXPECT_EQ(current["position"]["last"], (Json{{"from", "d8"}, {"to", "h4"}}));
    EXPECT_EQ(current["position"]["status"], "finished");
    EXPECT_EQ(current["position"]["reason"], "checkmate");
    EXPECT_EQ(current["position"]["winner"], 1 - white);
    EXPECT_EQ(current["phase"], "finished");
}

TEST_F(DevServerReferee, AResignationOrAnAcceptedDrawEndsTheGame)
{
    const QString resigned = started("chess");
    ASSERT_EQ(act(ben.token, resigned, Json{{"type", "resign"}}).status, 200);
    Json position = room(ana.token, resigned)["position"];
    EXPECT_EQ(position["reason"], "resign");
    EXPECT_EQ(tokenOfSeat(resigned, position["winner"]), ana.token);

    const QString drawn = started("chess");
    ASSERT_EQ(act(ana.token, drawn, Json{{"type", "draw_offer"}}).status, 200);
    // Only the other side answers an offer.
    EXPECT_EQ(act(ana.token, drawn, Json{{"type", "draw_accept"}}).status, 400);
    ASSERT_EQ(act(ben.token, drawn, Json{{"type", "draw_decline"}}).status, 200);
    EXPECT_TRUE(room(ana.token, drawn)["position"]["draw_offer"].is_null());
    ASSERT_EQ(act(ben.token, drawn, Json{{"type", "draw_offer"}}).status, 200);
    ASSERT_EQ(act(ana.token, drawn, Json{{"type", "draw_accept"}}).status, 200);
    position = room(ana.token, drawn)["position"];
    EXPECT_EQ(position["status"], "draw");
    EXPECT_EQ(position["reason"], "agreement");
}

TEST_F(DevServerReferee, XiangqiPlaysLegalMovesAndRefusesTheRest)
{
    const QString id = started("xiangqi");
    // Red's cannon to the centre, black's horse out; a horse cannot go straight.
    ASSERT_EQ(move(id, "h2", "e2").status, 200);
    EXPECT_EQ(move(id, "b9", "b7").status, 400);
    ASSERT_EQ(move(id, "h9", "g7").status, 200);
    const Json position = room(ana.token, id)["position"];
    EXPECT_EQ(position.value("family", ""), "xiangqi");
    EXPECT_EQ(position["moves"], (Json{"h2e2", "h9g7"}));
    EXPECT_EQ(position["status"], "playing");
    EXPECT_EQ(position["turn"], position["white_seat"]);
}

TEST_F(DevServerReferee, LudoSeatsAComputerAndTheRoomsCommandShowsSeatsAndRound)
{
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "ludo"}, {"game_id", "ludo"}, {"options", Json{{"rule", "ludo"}, {"players", 3}, {"bots", 1}}}});
    ASSERT_EQ(made.status, 200);
    const QString id = jsonString(made.body["room"]["id"]).value();
    ASSERT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana.token, id, Json{{"type", "start"}}).status, 200);
    const Json mine = room(ana.token, id)["position"];
    const Json theirs = room(ben.token, id)["position"];
    EXPECT_EQ(mine["family"], "ludo");
    EXPECT_EQ(mine["bots"], Json::array({false, false, true}));
    const int turn = mine["turn"].get<int>();
    EXPECT_EQ(mine["can_roll"], turn == 0);
    EXPECT_EQ(theirs["can_roll"], turn == 1);
    log.clear();
    server.command(QStringLiteral("rooms"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("seats %1,%2,bot:1  round 1").arg(ana.id, ben.id))) << log.last().toStdString();

    // The server's own clock moves the room on: a trusted seat is played a second into its turn.
    const QString onTurn = turn == 0 ? ana.token : turn == 1 ? ben.token : QString();
    if (!onTurn.isEmpty()) {
        ASSERT_EQ(act(onTurn, id, Json{{"type", "trust"}}).status, 200);
    }
    const std::int64_t revision = room(ana.token, id)["revision"].get<std::int64_t>();
    EXPECT_TRUE(pumpUntil([&] { return room(ana.token, id)["revision"].get<std::int64_t>() > revision; }, 5'000));
}

} // namespace
} // namespace kavo::test
