// The fake game server's own contract: revisions, stale revisions, operation-id replay, referee refusals,
// per-viewer keys, and its routes and events sockets over loopback.
#include "server/classic_puzzle_referee.h"
#include "tests/support/fake_game_routes.h"
#include "tests/support/fake_server.h"
#include "server/game_rooms_model.h"
#include "tests/support/pump_until.h"
#include "tests/support/virtual_clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <set>

namespace kavo::test {
namespace {

using gameserver::ClassicPuzzleReferee;
using gameserver::GameRoomsModel;
using gameserver::GameRoomsReply;
using gameserver::GameRoomsRequest;

// Sends hand-built requests straight into the room model and checks the status, the body and the
// room it leaves behind; the last test adds real HTTP and WebSocket connections. call() adds the
// bearer token, act() wraps an action with a revision and an operation id, and playingPuzzle()
// chains these into a started game. A newly applied action raises the room's revision by one, so a
// test must send the current revision along with each action. Time comes from a virtual clock and
// moves only when a test advances it.
class FakeGameRooms : public ::testing::Test {
protected:
    // Maps each token to a user id and a display name. Only the puzzle gets a referee, which is
    // why chess is unavailable further down.
    void SetUp() override
    {
        model.addUser(QStringLiteral("tok-a"), QStringLiteral("ana"), QStringLiteral("Ana"));
        model.addUser(QStringLiteral("tok-b"), QStringLiteral("ben"), QStringLiteral("Ben"));
        model.addUser(QStringLiteral("tok-c"), QStringLiteral("cai"), QStringLiteral("Cai"));
        model.setReferee(QString::fromLatin1(gameserver::classicPuzzleGameId), std::make_shared<ClassicPuzzleReferee>());
    }

    // If the model does not handle the path, the test is marked failed and a reply with status 0
    // comes back, so the caller's own status check fails too instead of reading an empty optional.
    GameRoomsReply call(const char* method, const QString& path, const char* token, const Json& body = Json())
    {
        // A null body is sent as no bytes at all; Json::object() is different and sends an empty
        // object.
        GameRoomsRequest request{method, path, {}, QByteArray("Bearer ") + token, body.is_null() ? QByteArray() : dumpJson(body)};
        const std::optional<GameRoomsReply> reply = model.handle(request);
        EXPECT_TRUE(reply.has_value()) << path.toStdString();
        return reply.value_or(GameRoomsReply{0, Json()});
    }
    // A helper of its own because the query string is a separate field of the request, and call()
    // leaves that field empty.
    Json recordsOf(const char* token, const QString& query)
    {
        const std::optional<GameRoomsReply> reply =
            model.handle(GameRoomsRequest{"GET", QStringLiteral("/social/games/records"), query, QByteArray("Bearer ") + token, {}});
        EXPECT_TRUE(reply && reply->status == 200);
        return reply ? reply->body : Json();
    }
    // Without an operation id a fresh one is made from the counter, so a replay happens only where
    // a test passes the same id twice.
    GameRoomsReply act(const QString& roomId, const char* token, const Json& action, std::int64_t revision,
                       const QString& operation = QString())
    {
        Json body{{"revision", revision}, {"operation_id", operation.isEmpty() ? QStringLiteral("op-%1").arg(++ops) : operation},
                  {"action", action}};
        return call("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"), token, body);
    }
    // A puzzle room of ana (host) and ben, started.
    Json playingPuzzle()
    {
        const Json created = call("POST", QStringLiteral("/social/games"), "tok-a",
                                  Json{{"operation_id", QStringLiteral("make-%1").arg(++ops)}, {"game_id", gameserver::classicPuzzleGameId}}).body;
        const QString id = jsonString(created["room"]["id"]).value();
        std::int64_t revision = created["room"]["revision"].get<std::int64_t>();
        // The order matters: ben is invited before he joins, and the host can start only once ben
        // is ready. Creating the room gives revision 1 and these four steps bring it to 5.
        for (const auto& [token, action] : std::vector<std::pair<const char*, Json>>{
                 {"tok-a", Json{{"type", "invite"}, {"user_id", "ben"}}},
                 {"tok-b", Json{{"type", "join"}}},
                 {"tok-b", Json{{"type", "ready"}}},
                 {"tok-a", Json{{"type", "start"}}}}) {
            const GameRoomsReply reply = act(id, token, action, revision);
            EXPECT_EQ(reply.status, 200) << dumpJson(reply.body).toStdString();
            // Each reply carries the revision that the next step must send; keeping the first one
            // would make the second step stale.
            revision = reply.body["room"]["revision"].get<std::int64_t>();
        }
        return *model.room(id, QStringLiteral("ana"));
    }

    // Must stay above the model, which is constructed with it: members are initialised in the
    // order of declaration.
    VirtualClock clock;
    GameRoomsModel model{clock, 42};
    // Shared by act() and playingPuzzle(), so the ids they make differ within a test even when
    // several rooms are played.
    int ops = 0;
};

TEST_F(FakeGameRooms, EveryChangeBumpsTheRevisionAndAStaleOneIsRefusedReadably)
{
    const Json room = playingPuzzle();
    const QString id = jsonString(room["id"]).value();
    const std::int64_t revision = room["revision"].get<std::int64_t>();
    EXPECT_EQ(revision, 5); // made, invited, joined, ready, started
    // ben is not the host, yet his swap is accepted: the puzzle has no turn order between the two
    // players here.
    const GameRoomsReply swapped = act(id, "tok-b", Json{{"type", "swap"}, {"a", 0}, {"b", 1}}, revision);
    ASSERT_EQ(swapped.status, 200);
    EXPECT_EQ(swapped.body["room"]["revision"], revision + 1);
    EXPECT_EQ(swapped.body["room"]["position"]["moves"], 1);

    // The room now stands at 6 and ana still sends 5, so the refusal reads "revision 6 is current,
    // not 5".
    const GameRoomsReply stale = act(id, "tok-a", Json{{"type", "swap"}, {"a", 2}, {"b", 3}}, revision);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(jsonString(stale.body["detail"]).value(),
              QStringLiteral("The room changed: revision %1 is current, not %2").arg(revision + 1).arg(revision));
    // A refusal leaves the revision where it was.
    EXPECT_EQ(model.room(id)->at("revision"), revision + 1);
}

TEST_F(FakeGameRooms, AnAppliedOperationIdAnswersItsStoredOutcomeAndARefusalIsNotStored)
{
    const Json room = playingPuzzle();
    const QString id = jsonString(room["id"]).value();
    const std::int64_t revision = room["revision"].get<std::int64_t>();
    const Json swap{{"type", "swap"}, {"a", 0}, {"b", 1}};
    const GameRoomsReply first = act(id, "tok-a", swap, revision, QStringLiteral("once"));
    ASSERT_EQ(first.status, 200);
    // Another player's swap in between makes ana's first revision stale, so the repeat below can
    // succeed only if the operation id is looked up before the revision is compared.
    ASSERT_EQ(act(id, "tok-b", Json{{"type", "swap"}, {"a", 4}, {"b", 5}}, revision + 1).status, 200);
    // The same id again, with its old revision: the stored answer, nothing applied twice.
    const GameRoomsReply again = act(id, "tok-a", swap, revision, QStringLiteral("once"));
    EXPECT_EQ(again.status, 200);
    // The stored body is returned as it was, with the room after one move, although the room
    // itself has two by now.
    EXPECT_EQ(dumpJson(again.body), dumpJson(first.body));
    EXPECT_EQ(model.applications(QStringLiteral("ana"), QStringLiteral("once")), 1);
    EXPECT_EQ(model.room(id)->at("position")["moves"], 2);
    // Operation ids are per user: ben's "once" is his own.
    EXPECT_EQ(act(id, "tok-b", swap, revision + 2, QStringLiteral("once")).status, 200);

    // Refused (stale), then sent again on the current revision: applied.
    EXPECT_EQ(act(id, "tok-a", swap, revision, QStringLiteral("later")).status, 409);
    // Three swaps have been applied since the start: ana's "once", ben's swap of 4 and 5, and
    // ben's own "once". That makes revision + 3 the current one.
    EXPECT_EQ(act(id, "tok-a", swap, revision + 3, QStringLiteral("later")).status, 200);
    // The attempt answered with 409 does not count as an application, and its id stays free for
    // the second try.
    EXPECT_EQ(model.applications(QStringLiteral("ana"), QStringLiteral("later")), 1);
}

TEST_F(FakeGameRooms, TheRefereeRefusesWithADetailAndAGameWithoutOneIsUnavailable)
{
    const Json room = playingPuzzle();
    const QString id = jsonString(room["id"]).value();
    const std::int64_t revision = room["revision"].get<std::int64_t>();
    const struct {
        Json action;
        const char* detail;
    } refused[] = {
        {Json{{"type", "swap"}, {"a", 0}, {"b", 9}}, "A swap needs two cells from 0 to 8"},
        {Json{{"type", "swap"}, {"a", -1}, {"b", 2}}, "A swap needs two cells from 0 to 8"},
        {Json{{"type", "swap"}, {"a", 1.5}, {"b", 2}}, "A swap needs two cells from 0 to 8"},
        {Json{{"type", "swap"}, {"a", 3}, {"b", 3}}, "A swap needs two different cells"},
        {Json{{"type", "move"}}, "Unknown action"},
    };
    for (const auto& c : refused) {
        // Every case can send the same revision because refused actions do not raise it; the check
        // after the loop confirms this.
        const GameRoomsReply reply = act(id, "tok-a", c.action, revision);
        EXPECT_EQ(reply.status, 400) << dumpJson(c.action).toStdString();
        EXPECT_EQ(jsonString(reply.body["detail"]).value_or(QString()), QString::fromUtf8(c.detail));
    }
    EXPECT_EQ(model.room(id)->at("revision"), revision);
    // cai has no seat in this room, so a swap that would be valid for a player gets 403 instead of
    // 400.
    EXPECT_EQ(act(id, "tok-c", Json{{"type", "swap"}, {"a", 0}, {"b", 1}}, revision).status, 403);

    // Chess has no referee here: its position says so and its moves are refused.
    const Json chess = call("POST", QStringLiteral("/social/games"), "tok-a", Json{{"game_id", "chess"}, {"options", {{"bots", 1}}}}).body;
    const QString chessId = jsonString(chess["room"]["id"]).value();
    // The bots option fills the seat after the host's, so this room can start without an
    // invitation or a ready step.
    EXPECT_EQ(chess["room"]["seats"][1], "bot:1");
    const GameRoomsReply started = act(chessId, "tok-a", Json{{"type", "start"}}, 1);
    // Starting succeeds even without a referee; the lack of one shows in the position and in the
    // refusal of moves.
    ASSERT_EQ(started.status, 200);
    EXPECT_EQ(started.body["room"]["position"]["error"], "unavailable");
    const GameRoomsReply move = act(chessId, "tok-a", Json{{"type", "move"}, {"uci", "e2e4"}}, 2);
    EXPECT_EQ(move.status, 400);
    EXPECT_EQ(move.body["detail"], "Game is not available");
}

TEST_F(FakeGameRooms, KeysAreShownPerViewer)
{
    const Json created = call("POST", QStringLiteral("/social/games"), "tok-a", Json{{"game_id", gameserver::classicPuzzleGameId}}).body;
    const QString id = jsonString(created["room"]["id"]).value();
    EXPECT_EQ(created["room"]["can_start"], false);
    ASSERT_EQ(act(id, "tok-a", Json{{"type", "invite"}, {"user_id", "ben"}}, 1).status, 200);

    // The same room read by three people: the seated host, an invited user and someone unrelated.
    const Json host = *model.room(id, QStringLiteral("ana"));
    const Json invitee = *model.room(id, QStringLiteral("ben"));
    const Json stranger = *model.room(id, QStringLiteral("cai"));
    EXPECT_EQ(host["my_seat"], 0);
    EXPECT_EQ(host["invited"], false);
    EXPECT_FALSE(host.contains("invitation_event_id"));
    // Keys that do not apply are left out, not set to null: my_seat needs a seat and can_start is
    // shown to the host. The invited flag, however, is present for all three.
    EXPECT_FALSE(invitee.contains("my_seat"));
    EXPECT_EQ(invitee["invited"], true);
    EXPECT_FALSE(invitee.contains("can_start"));
    EXPECT_FALSE(stranger.contains("my_seat"));
    EXPECT_EQ(stranger["invited"], false);
    EXPECT_EQ(host["pending_invites"], Json::array({Json{{"user_id", "ben"}, {"inviter_id", "ana"}}}));

    // The invitation is ben's activity event, and the room names it for him.
    const Json activity = call("GET", QStringLiteral("/social/activity"), "tok-b").body;
    ASSERT_EQ(activity["events"].size(), 1u);
    EXPECT_EQ(activity["events"][0]["type"], "game_invite");
    EXPECT_EQ(activity["events"][0]["room_id"], id.toStdString());
    // Both places give the same event id, so the invitee can mark the event as read starting from
    // the room.
    EXPECT_EQ(activity["events"][0]["id"], invitee["invitation_event_id"]);
    EXPECT_EQ(activity["unread"], 1);
    const QString eventId = jsonString(invitee["invitation_event_id"]).value();
    EXPECT_EQ(call("POST", QStringLiteral("/social/activity/") + eventId + QStringLiteral("/read"), "tok-b", Json::object()).status, 200);
    // Reading the event clears the unread count but does not answer the invitation; ben can still
    // join below.
    EXPECT_EQ(call("GET", QStringLiteral("/social/activity"), "tok-b").body["unread"], 0);

    // The room concerns ana and ben in their halls, not cai.
    EXPECT_EQ(call("GET", QStringLiteral("/social/games"), "tok-b").body["rooms"].size(), 1u);
    EXPECT_EQ(call("GET", QStringLiteral("/social/games"), "tok-c").body["rooms"].size(), 0u);
    const Json hall = call("GET", QStringLiteral("/social/games"), "tok-a").body;
    EXPECT_EQ(hall["records"], true);
    EXPECT_EQ(hall["realtime"], true);
    EXPECT_EQ(hall["games"].size(), 26u);

    // Joined and ready: the host alone may start.
    ASSERT_EQ(act(id, "tok-b", Json{{"type", "join"}}, 2).status, 200);
    // Both seats are taken, but ben is not ready yet, so even the host may not start.
    EXPECT_EQ(model.room(id, QStringLiteral("ana"))->at("can_start"), false);
    ASSERT_EQ(act(id, "tok-b", Json{{"type", "ready"}}, 3).status, 200);
    EXPECT_EQ(model.room(id, QStringLiteral("ana"))->at("can_start"), true);
    // The revision sent is the current one, so the 403 is about who asks and not about a stale
    // request.
    EXPECT_EQ(act(id, "tok-b", Json{{"type", "start"}}, 4).status, 403);
    // An unknown token gives 401 for a room that exists, while a known user asking for a room that
    // does not exist gets 404.
    EXPECT_EQ(call("GET", QStringLiteral("/social/games/") + id, "nobody").status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/social/games/room-404"), "tok-a").status, 404);
}

// An invitation answered in the room (joined from the chat's card, declined, withdrawn) is no longer waiting
// in the invitee's activity; each event reads as the activity feed's: its kind, the room it opens, its read mark.
TEST_F(FakeGameRooms, AnInvitationAnsweredInTheRoomIsReadInTheInviteesActivity)
{
    struct Case {
        const char* name;
        const char* token;
        Json action;
    };
    const Case cases[] = {
        {"joined", "tok-b", Json{{"type", "join"}}},
        {"declined", "tok-b", Json{{"type", "decline"}}},
        {"withdrawn", "tok-a", Json{{"type", "cancel_invite"}, {"user_id", "ben"}}},
    };
    // The cases share one model, so ben's activity grows with each round. An unread count of 1
    // therefore also shows that the earlier invitations were marked as read, and index 0 has to be
    // the newest event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json created = call("POST", QStringLiteral("/social/games"), "tok-a", Json{{"game_id", gameserver::classicPuzzleGameId}}).body;
        const QString id = jsonString(created["room"]["id"]).value();
        ASSERT_EQ(act(id, "tok-a", Json{{"type", "invite"}, {"user_id", "ben"}}, 1).status, 200);
        Json activity = call("GET", QStringLiteral("/social/activity"), "tok-b").body;
        ASSERT_FALSE(activity["events"].empty());
        EXPECT_EQ(activity["unread"], 1);
        // A reference into activity: it must not be used once activity is assigned again below.
        const Json& waiting = activity["events"][0];
        EXPECT_EQ(waiting.value("kind", Json()), "game_invite");
        EXPECT_EQ(waiting.value("resource_id", Json()), id.toStdString());
        // The key must be present and null. Reading it with a default of null could not tell an
        // unread event from one without the key.
        EXPECT_TRUE(waiting.contains("read_at") && waiting["read_at"].is_null());

        // The invitation raised the room from revision 1 to 2, whichever of the three answers
        // follows.
        ASSERT_EQ(act(id, c.token, c.action, 2).status, 200);
        activity = call("GET", QStringLiteral("/social/activity"), "tok-b").body;
        EXPECT_EQ(activity["unread"], 0);
        // Answering the invitation fills in the read time, although nobody called the event's read
        // route.
        EXPECT_TRUE(activity["events"][0].value("read_at", Json()).is_string());
        EXPECT_EQ(activity["events"][0].value("read", Json()), true);
    }
}

TEST_F(FakeGameRooms, ThePuzzleIsNeverDealtSolvedAndIsWonByTheTeam)
{
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        gameserver::GameRandom random(seed);
        // Calls the referee directly, without a room, so many seeds can be dealt cheaply.
        const Json position = ClassicPuzzleReferee().start(2, Json::object(), random);
        const Json& tiles = position["tiles"];
        ASSERT_EQ(tiles.size(), 9u);
        std::set<std::int64_t> seen;
        bool inOrder = true;
        for (std::size_t index = 0; index < tiles.size(); ++index) {
            seen.insert(tiles[index].get<std::int64_t>());
            // Solved means that each cell holds the tile of its own index, so a single mismatch is
            // enough to clear the flag.
            inOrder = inOrder && tiles[index] == index;
        }
        // Nine different values: no tile is dealt twice.
        EXPECT_EQ(seen.size(), 9u);
        EXPECT_FALSE(inOrder) << seed;
    }

    Json room = playingPuzzle();
    const QString id = jsonString(room["id"]).value();
    int swaps = 0;
    // Solves by selection: find the first wrong cell, then swap in the tile that belongs there.
    // Each swap settles at least one cell for good, so eight swaps are enough for nine tiles. With
    // 1, 0, 2 at the front and the rest in order, cell is 0, holder is 1 and one swap wins.
    while (room["phase"] == "playing") {
        const Json& tiles = room["position"]["tiles"];
        // The search needs no bound because a puzzle still in play has at least one wrong cell.
        std::size_t cell = 0;
        while (tiles[cell] == cell) ++cell;
        // Cells before this one are right and this one is wrong, so its tile must lie further on.
        std::size_t holder = cell + 1;
        while (tiles[holder] != cell) ++holder;
        // The players alternate, ben first, each sending the revision from the latest reply. The
        // win still counts for both, as the winner is the team.
        const GameRoomsReply reply = act(id, swaps % 2 ? "tok-a" : "tok-b", Json{{"type", "swap"}, {"a", cell}, {"b", holder}},
                                         room["revision"].get<std::int64_t>());
        ASSERT_EQ(reply.status, 200);
        room = reply.body["room"];
        ++swaps;
    }
    EXPECT_EQ(room["phase"], "finished");
    EXPECT_EQ(room["position"]["status"], "won");
    EXPECT_EQ(room["position"]["winner"], "team");
    EXPECT_EQ(room["position"]["moves"], swaps);
    // Both players' records count the win, in the shape the records page reads.
    for (const char* token : {"tok-a", "tok-b"}) {
        const Json records = recordsOf(token, QStringLiteral("limit=20"));
        EXPECT_EQ(records["summary"], (Json{{"wins", 1}, {"losses", 0}, {"draws", 0}, {"total", 1}})) << token;
        EXPECT_EQ(records["by_game"], Json::array({Json{{"game_id", gameserver::classicPuzzleGameId}, {"total", 1}, {"wins", 1},
                                                        {"losses", 0}, {"draws", 0}}}));
        ASSERT_EQ(records["recent"].size(), 1u);
        EXPECT_EQ(records["recent"][0]["my_outcome"], "win");
        // The clock has not moved since the game ended, so the time can be compared exactly;
        // records give it in milliseconds, hence the division of microseconds by 1000.
        EXPECT_EQ(records["recent"][0]["ended_at"], clock.now().micros() / 1000);
        // The cursor key is left out when no older page exists.
        EXPECT_FALSE(records.contains("next_before"));
    }

    // A rematch invites the other player into a new room that names the old one.
    const Json rematch = call("POST", QStringLiteral("/social/games"), "tok-b",
                              Json{{"game_id", gameserver::classicPuzzleGameId}, {"previous_room_id", id}, {"operation_id", "again"}}).body;
    EXPECT_EQ(rematch["room"]["previous_room_id"], id.toStdString());
    // ben asked for the rematch, so he is the inviter this time and ana, host of the old room, is
    // the one invited.
    EXPECT_EQ(rematch["room"]["pending_invites"], Json::array({Json{{"user_id", "ana"}, {"inviter_id", "ben"}}}));
    const Json repeated = call("POST", QStringLiteral("/social/games"), "tok-b",
                               Json{{"game_id", gameserver::classicPuzzleGameId}, {"previous_room_id", id}, {"operation_id", "again"}}).body;
    // Creating a room is covered by operation ids too: the repeat names the first rematch and
    // makes no further room.
    EXPECT_EQ(repeated["room"]["id"], rematch["room"]["id"]);
    // The finished room is kept, so the old one and the rematch make two.
    EXPECT_EQ(model.roomIds().size(), 2);
}

TEST_F(FakeGameRooms, RecordsComeAPageAtATimeBeforeTheCursorWhileTheTotalsCountEveryCountedGame)
{
    // Three puzzles the host leaves: finished, but not counted.
    for (int room = 0; room < 3; ++room) {
        // Each round makes a new room, as the operation ids come from the running counter.
        const Json playing = playingPuzzle();
        ASSERT_EQ(act(jsonString(playing["id"]).value(), "tok-a", Json{{"type", "leave"}}, playing["revision"].get<std::int64_t>()).status,
                  200);
        // Gives each game its own end time. With equal times the order, and a cursor that cuts by
        // time, would not be well defined.
        clock.advance(std::chrono::seconds(1));
    }
    const Json first = recordsOf("tok-b", QStringLiteral("limit=2"));
    // Abandoned games are listed under recent but enter neither the total nor the per-game counts.
    EXPECT_EQ(first["summary"], (Json{{"wins", 0}, {"losses", 0}, {"draws", 0}, {"total", 0}}));
    EXPECT_EQ(first["by_game"], Json::array());
    ASSERT_EQ(first["recent"].size(), 2u);
    EXPECT_EQ(first["recent"][0]["my_outcome"], "abandoned");
    // Newest first.
    EXPECT_GT(first["recent"][0]["ended_at"].get<std::int64_t>(), first["recent"][1]["ended_at"].get<std::int64_t>());
    // Two of three games fit on the page, so a cursor to the remaining one must be there.
    ASSERT_TRUE(first.contains("next_before"));
    const Json second = recordsOf("tok-b", QStringLiteral("limit=2&before=") + QString::number(first["next_before"].get<std::int64_t>()));
    ASSERT_EQ(second["recent"].size(), 1u);
    // Strictly older than the last entry of the first page, so the cursor neither repeats a game
    // nor returns the one it was taken from.
    EXPECT_LT(second["recent"][0]["ended_at"].get<std::int64_t>(), first["recent"][1]["ended_at"].get<std::int64_t>());
    EXPECT_FALSE(second.contains("next_before"));
    // The summary does not depend on the page that was asked for.
    EXPECT_EQ(second["summary"], first["summary"]);
    // Someone without a finished game has an empty record.
    EXPECT_EQ(recordsOf("tok-c", QString())["recent"], Json::array());
}

TEST_F(FakeGameRooms, RoutesAndEventsSocketsOverLoopback)
{
    FakeServer server;
    // Connects the model to the server, so the HTTP requests and sockets below reach the same
    // rooms as direct calls to the model.
    FakeGameRoutes routes(server, model, clock);
    const Json room = playingPuzzle();
    const QString id = jsonString(room["id"]).value();
    const QString socketPath = QStringLiteral("/social/games/") + id + QStringLiteral("/events");

    QNetworkAccessManager http;
    const auto get = [&](const QString& path, const QByteArray& token) {
        QNetworkRequest request(server.origin().resolved(QUrl(path)));
        request.setRawHeader("Authorization", "Bearer " + token);
        std::unique_ptr<QNetworkReply> reply(http.get(request));
        // The reply arrives through the event loop, so the test has to keep it running instead of
        // blocking.
        EXPECT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    EXPECT_EQ(get(QStringLiteral("/social/games/") + id, "tok-a"), 200);
    // The fault answers one request and is then used up: the next identical request gets 200
    // again.
    routes.fault("GET", QStringLiteral("/social/games/") + id, GameRouteFault::refuse(502, QStringLiteral("Bad gateway")));
    EXPECT_EQ(get(QStringLiteral("/social/games/") + id, "tok-a"), 502);
    EXPECT_EQ(get(QStringLiteral("/social/games/") + id, "tok-a"), 200);
    EXPECT_EQ(get(QStringLiteral("/social/games/") + id, "wrong"), 401);

    const auto open = [&](const QByteArray& token) {
        auto socket = std::make_unique<QWebSocket>();
        // The server's origin is for HTTP, so the socket address is built from the port with the
        // ws scheme.
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()) + socketPath));
        request.setRawHeader("Authorization", "Bearer " + token);
        socket->open(request);
        return socket;
    };
    // Taken before the attempt, so the check looks for exactly one more refusal whatever came
    // before.
    const int refusedBefore = server.refusedUpgrades();
    // The socket has to be kept in a variable: dropping the pointer would destroy it before the
    // server could refuse the upgrade.
    auto refused = open("wrong");
    EXPECT_TRUE(pumpUntil([&] { return server.refusedUpgrades() == refusedBefore + 1; }));

    auto socket = open("tok-b");
    QStringList frames;
    // Connected before the event loop runs again, so the first frame cannot slip past.
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&frames](const QString& text) { frames << text; });
    // Waiting for the ready frame makes sure that the server knows the socket before the room
    // changes; otherwise the notice could be missed.
    ASSERT_TRUE(pumpUntil([&] { return !frames.isEmpty(); }));
    EXPECT_EQ(frames.value(0), QStringLiteral(R"({"type":"ready"})"));
    // This swap goes directly to the model, not over HTTP, and the socket still hears of it.
    ASSERT_EQ(act(id, "tok-a", Json{{"type", "swap"}, {"a", 0}, {"b", 1}}, room["revision"].get<std::int64_t>()).status, 200);
    ASSERT_TRUE(pumpUntil([&] { return frames.size() == 2; }));
    // The frame names only the room that changed and carries no position.
    EXPECT_EQ(frames.value(1), dumpJsonText(Json{{"type", "room_changed"}, {"room_id", id}}));
    socket->sendTextMessage(QStringLiteral("ping"));
    ASSERT_TRUE(pumpUntil([&] { return frames.size() == 3; }));
    EXPECT_EQ(frames.value(2), QStringLiteral("pong"));

    // The refused attempt does not count as an open socket.
    EXPECT_EQ(routes.openSockets(id), 1);
    routes.drop(id);
    // The close travels over the connection, so the client sees it only after the event loop has
    // run.
    EXPECT_TRUE(pumpUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
}

} // namespace
} // namespace kavo::test
