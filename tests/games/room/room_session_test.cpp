// The room session against the fake game server on the virtual clock: loads and the change test, the poll
// table, actions and their failures, the optimistic swap, rematch, leave, the socket, and the session's
// and the route's changes.
#include "games/room/room_numbers.h"
#include "games/room/room_paths.h"
#include "games/room/room_poll.h"
#include "social/game_event_watch.h"
#include "tests/games/room/room_fixture.h"
#include "tests/games/support/test_games.h"
#include "texts/local_text.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// The fixture bears the same name as the class under test and hides it here, which is why the
// tests write kavo::RoomSession in full. Two clients stand for two players, and a test resets a
// client's session to open another room with it.
class RoomSession : public RoomFixture {
protected:
    void SetUp() override
    {
        // The base sets up first; the clients are made on top of it.
        RoomFixture::SetUp();
        ana = &client(QStringLiteral("ana"));
        ben = &client(QStringLiteral("ben"));
    }
    // The bodies the server received on a path, as text.
    QStringList bodies(const QString& path) const
    {
        // Kept as text and in the order of arrival, so that tests can compare a retry byte for
        // byte and pick out the last body sent.
        QStringList sent;
        for (const FakeRequest& request : server.requests())
            if (request.method == "POST" && request.path == path) sent << QString::fromUtf8(request.body);
        return sent;
    }
    // Needs a loaded room with a readable revision, since both optionals are dereferenced
    // unchecked.
    [[nodiscard]] static std::int64_t revisionOf(const kavo::RoomSession& session) { return *roomRevision(*session.room()); }

    RoomClient* ana = nullptr;
    RoomClient* ben = nullptr;
};

TEST_F(RoomSession, PathsEncodeEverySegment)
{
    // Without a space the path is the general hall; with one it leads through the space. The id
    // may be text or a number, and a blank in it becomes %20.
    EXPECT_EQ(gameHallPath(std::nullopt), QStringLiteral("/social/games"));
    EXPECT_EQ(gameHallPath(Json{{"id", "s 1"}}), QStringLiteral("/social/spaces/s%201/games"));
    EXPECT_EQ(gameHallPath(Json{{"id", 42}}), QStringLiteral("/social/spaces/42/games"));
    // The slashes and the question mark are encoded, so the id stays one segment and cannot climb
    // up or start a query.
    EXPECT_EQ(gameRoomPath(std::nullopt, QStringLiteral("a/../b?c")), QStringLiteral("/social/games/a%2F..%2Fb%3Fc"));
    // Dots are not changed by percent-encoding, so an id that is nothing but ".." would still mean
    // the parent folder. It is refused with an exception instead.
    EXPECT_THROW((void)gameRoomPath(std::nullopt, QStringLiteral("..")), ArgumentError);

    // A room id from an answer cannot point the page at another route.
    kavo::RoomSession& session = open(*ana, QStringLiteral("x/action"));
    // Left unencoded, this id would have asked for the action route of a room x. The server knows
    // no room of the encoded name, so the page counts as gone.
    EXPECT_EQ(server.count("GET", QStringLiteral("/social/games/x%2Faction")), 1);
    EXPECT_TRUE(session.gone());
}

TEST_F(RoomSession, RenovatedRoomsAndTheNumbersOfARoom)
{
    // The id is read from the game object alone: a bare game_id, a game given as text and a
    // missing room all count as not renovated.
    EXPECT_TRUE(renovatedGameRoom(Json{{"game", {{"id", "jigsaw"}}}}));
    EXPECT_TRUE(renovatedGameRoom(Json{{"game", {{"id", "go_19"}}}}));
    EXPECT_FALSE(renovatedGameRoom(Json{{"game", {{"id", "puzzle_together"}}}}));
    EXPECT_FALSE(renovatedGameRoom(Json{{"game_id", "chess"}}));
    EXPECT_FALSE(renovatedGameRoom(Json{{"game", "chess"}}));
    EXPECT_FALSE(renovatedGameRoom(std::nullopt));

    // A seat counts when it is a whole number from 0 up that fits an int, so 1.0 is seat 1 while
    // 1.5, "1" and 3000000000 give -1. If the room lists its seats the number must also lie within
    // them: with two seats, 1 is valid and 2 is not.
    const struct {
        Json room;
        int seat;
    } seats[] = {
        {Json::object(), -1},
        {Json{{"my_seat", nullptr}}, -1},
        {Json{{"my_seat", 1}}, 1},
        {Json{{"my_seat", 1.0}}, 1},
        {Json{{"my_seat", 1.5}}, -1},
        {Json{{"my_seat", "1"}}, -1},
        {Json{{"my_seat", -2}}, -1},
        {Json{{"my_seat", 1e30}}, -1},
        {Json{{"my_seat", 3000000000LL}}, -1},
        {Json{{"my_seat", 2}, {"seats", {"a", "b"}}}, -1},
        {Json{{"my_seat", 1}, {"seats", {"a", "b"}}}, 1},
    };
    for (const auto& c : seats) EXPECT_EQ(roomSeat(c.room), c.seat) << dumpJson(c.room).toStdString();
    // No earlier room and a room without a revision count as the same.
    EXPECT_TRUE(sameRoomRevision(nullptr, Json::object()));
    const Json five{{"revision", 5}};
    // Revisions compare as numbers, so 5 equals 5.0, but the text "5" or a missing revision
    // differs from 5.
    EXPECT_TRUE(sameRoomRevision(&five, Json{{"revision", 5.0}}));
    EXPECT_FALSE(sameRoomRevision(&five, Json{{"revision", "5"}}));
    EXPECT_FALSE(sameRoomRevision(&five, Json::object()));
}

TEST_F(RoomSession, ThePollTableWhole)
{
    // The rows are 0 to 4 failures. The starting interval doubles with each failure and stops at
    // 30 s: 5 s becomes 10, 20 and then 30 instead of 40. Saving energy doubles the start, and a
    // connected socket means 30 s throughout.
    const int expected[5][5] = {
        // playing, playing saving, other, other saving, socket connected
        {2, 4, 5, 10, 30}, {4, 8, 10, 20, 30}, {8, 16, 20, 30, 30}, {16, 30, 30, 30, 30}, {30, 30, 30, 30, 30}};
    for (int failures = 0; failures <= 4; ++failures) {
        for (int column = 0; column < 5; ++column) {
            for (const bool playing : {true, false}) {
                // Columns 0 and 1 apply only to a running game and 2 and 3 only to any other
                // phase; the socket column must hold for both.
                if (column == 4 || (column < 2) == playing) {
                    RoomPollState poll{failures, playing, column == 1 || column == 3, column == 4};
                    EXPECT_EQ(roomPollInterval(poll), std::chrono::seconds(expected[failures][column]))
                        << failures << " failures, column " << column << ", playing " << playing;
                }
            }
        }
    }
    // Beyond the table's last row the limit still holds: 2 s doubled seven times would be 256 s.
    EXPECT_EQ(roomPollInterval({7, true, false, false}), 30s);

    // The session arms what the table says, and doubles after failed loads.
    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    // The socket never reports ready, so the session stays on the short intervals that this part
    // measures.
    routes.setSocketFault(GameSocketFault::noReady);
    kavo::RoomSession& session = open(*ana, id);
    EXPECT_EQ(session.pollInterval(), 2s);
    ana->state->resources().conserveEnergy = true;
    // The interval is worked out when the poll is armed, so the changed energy setting needs a new
    // schedule before it shows.
    session.schedule();
    EXPECT_EQ(session.pollInterval(), 4s);
    ana->state->resources().conserveEnergy = false;
    // Five failed polls in a row from a start of 2 s: 4, 8, 16, then 30 where doubling would give
    // 32, and 30 again.
    for (const auto interval : {4s, 8s, 16s, 30s, 30s}) {
        const QString path = session.path();
        // Set before the clock moves, because advancing by the interval fires the poll that has to
        // meet this refusal.
        routes.fault("GET", path, GameRouteFault::refuse(500, QStringLiteral("Down")));
        const int loads = server.count("GET", path);
        clock.advance(*session.pollInterval());
        ASSERT_TRUE(settled(*ana, loads + 1));
        EXPECT_EQ(session.pollInterval(), interval);
        EXPECT_EQ(session.error(), QStringLiteral("Down"));
    }
    // One load that succeeds clears the count and the text together, and the interval falls from
    // 30 s straight back to 2 s.
    const int loads = server.count("GET", session.path());
    clock.advance(30s);
    ASSERT_TRUE(settled(*ana, loads + 1));
    EXPECT_EQ(session.failures(), 0);
    EXPECT_EQ(session.pollInterval(), 2s);
    EXPECT_FALSE(session.error());
}

TEST_F(RoomSession, WithTheSocketUpPollsSlowAndFallBackAtOnceWhenItDrops)
{
    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    kavo::RoomSession& session = open(*ana, id);
    ASSERT_TRUE(session.realtime());
    ASSERT_NE(session.events(), nullptr);
    // "ready" connects the watcher (30 s polls) and asks for one more load.
    const int loads = server.count("GET", session.path());
    ASSERT_TRUE(pumpUntil([&] { return session.eventsConnected(); }));
    EXPECT_EQ(session.pollInterval(), 30s);
    // The load asked for by "ready" is held for the debounce time, so it goes out only once the
    // clock has passed it.
    clock.advance(GameEventWatch::debounce);
    ASSERT_TRUE(settled(*ana, loads + 1));
    EXPECT_EQ(session.pollInterval(), 30s);

    // The short interval has to return with the drop itself; waiting for the next poll could take
    // up to 30 s.
    routes.drop(id);
    ASSERT_TRUE(pumpUntil([&] { return !session.eventsConnected(); }));
    EXPECT_EQ(session.pollInterval(), 2s);
}

TEST_F(RoomSession, AnUnchangedLoadKeepsTheSnapshotAndTheSelectedCell)
{
    routes.setSocketFault(GameSocketFault::noReady); // no live-mark repaint in between
    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    kavo::RoomSession& session = open(*ana, id);
    // The address is kept, not a copy: an equal snapshot put in the place of the old one would
    // also be a failure, and only the address shows it.
    const Json* first = &*session.room();
    session.setSelectedCell(4);
    const int repaints = ana->repaints;
    const int loads = server.count("GET", session.path());
    runSync(session.load());
    // The load really reached the server, so the unchanged page is due to the comparison of
    // revisions and not to a skipped request.
    ASSERT_EQ(server.count("GET", session.path()), loads + 1);
    EXPECT_EQ(&*session.room(), first);
    EXPECT_EQ(session.selectedCell(), 4);
    EXPECT_EQ(ana->repaints, repaints);

    // A move by the other player is a change: a new snapshot, the selection cleared.
    ASSERT_EQ(serverAct(QStringLiteral("ben"), id, Json{{"type", "swap"}, {"a", 0}, {"b", 1}}).status, 200);
    runSync(session.load());
    // The count of moves proves that the snapshot is the new one. The selected cell goes with the
    // old snapshot, as its tile may have been moved.
    EXPECT_EQ(session.room()->at("position")["moves"], 1);
    EXPECT_FALSE(session.selectedCell());
    EXPECT_GT(ana->repaints, repaints);
}

TEST_F(RoomSession, AnOlderSnapshotIsIgnoredAndTheNextMoveCarriesTheShownRevision)
{
    routes.setSocketFault(GameSocketFault::noReady);
    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    kavo::RoomSession& session = open(*ana, id);
    const QString path = session.path();
    // Ana's own view of the room, taken before ben's move, serves later as the late answer.
    const gameserver::GameRoomsReply before = *model.handle({"GET", path, {}, "Bearer tok-ana", {}});
    ASSERT_EQ(serverAct(QStringLiteral("ben"), id, Json{{"type", "swap"}, {"a", 0}, {"b", 1}}).status, 200);
    runSync(session.load());
    const std::int64_t shown = revisionOf(session);
    ASSERT_GT(shown, *roomRevision(before.body["room"]));

    // A lagging answer brings the room as it was before the other player's move.
    server.route("GET", path, FakeReply::json(dumpJson(before.body)));
    // The revision shown may only rise. Going back would undo ben's move on the page and make
    // ana's next action stale.
    runSync(session.load());
    EXPECT_EQ(revisionOf(session), shown);

    const int posts = server.count("POST", path + QStringLiteral("/action"));
    EXPECT_TRUE(runSync(session.action(Json{{"type", "swap"}, {"a", 2}, {"b", 3}})));
    const QStringList sent = bodies(path + QStringLiteral("/action"));
    ASSERT_EQ(sent.size(), posts + 1);
    // The action goes out with the revision on show. Had the late snapshot been taken over, the
    // older number would be here and the server would refuse the move.
    EXPECT_EQ(parseJson(sent.back().toUtf8())["revision"], shown);
}

TEST_F(RoomSession, GoneAfter404Or410AndAnOrdinaryFailureOtherwise)
{
    // Only 404 and 410 say that the room no longer exists. The other refusals keep the last
    // snapshot on the page and the polls running.
    const struct {
        int status;
        bool gone;
    } cases[] = {{404, true}, {410, true}, {401, false}, {403, false}, {409, false}, {500, false}};
    routes.setSocketFault(GameSocketFault::noReady); // the fast polls, without the socket's 30 s
    for (const auto& c : cases) {
        const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
        kavo::RoomSession& session = open(*ana, id);
        ASSERT_NE(session.events(), nullptr);
        routes.fault("GET", session.path(), GameRouteFault::refuse(c.status, QStringLiteral("Refused here")));
        runSync(session.load());
        EXPECT_EQ(session.gone(), c.gone) << c.status;
        EXPECT_EQ(session.failures(), 1);
        // A gone room is final for this page: snapshot, watcher and poll all end.
        if (c.gone) {
            EXPECT_EQ(session.error(), QStringLiteral("Room unavailable or expired"));
            EXPECT_FALSE(session.room());
            EXPECT_EQ(session.events(), nullptr);
            EXPECT_FALSE(session.pollInterval());
            const int loads = server.count("GET", session.path());
            // Twice the longest poll interval passes, and an explicit load is tried as well;
            // neither may send a request.
            clock.advance(60s);
            runSync(session.load());
            EXPECT_EQ(server.count("GET", session.path()), loads);
        } else {
            EXPECT_EQ(session.error(), QStringLiteral("Refused here")) << c.status;
            EXPECT_TRUE(session.room());
            // The 2 s of a running game, doubled once for the one failure.
            EXPECT_EQ(session.pollInterval(), 4s);
        }
        // Closes the page so that the next case opens its own room with a count of failures
        // starting at zero.
        ana->session.reset();
    }
}

TEST_F(RoomSession, AnInvitationIsAcknowledgedOncePerPageAfterTheNextFrameAndAgainAfterAFailure)
{
    // The room is left waiting with ana alone in it, so that ben can still be invited.
    const QString id = makeRoom(QStringLiteral("ana"), {}, gameserver::classicPuzzleGameId, false);
    ASSERT_EQ(serverAct(QStringLiteral("ana"), id, Json{{"type", "invite"}, {"user_id", "ben"}}).status, 200);
    // The event id is read from ben's view of the room, since the invitation is his to
    // acknowledge.
    const QString eventId = jsonString(model.room(id, QStringLiteral("ben"))->at("invitation_event_id")).value();
    const QString readPath = QStringLiteral("/social/activity/") + eventId + QStringLiteral("/read");

    // Only the first acknowledgement is refused; the second finds the route working.
    routes.fault("POST", readPath, GameRouteFault::refuse(500, QStringLiteral("Busy")));
    kavo::RoomSession& session = open(*ben, id);
    EXPECT_EQ(server.count("POST", readPath), 0); // it waits for the frame
    // One callback was waiting for the frame, and running it sends the acknowledgement.
    EXPECT_EQ(ben->page.frame(), 1);
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", readPath) == 1; }));
    // The failure lets a later load try again.
    ASSERT_TRUE(pumpUntil([&] {
        // The server counts the request before the client has read the refusal, and a load in
        // between finds the first attempt still open. So loads are repeated until one of them asks
        // for a frame again.
        runSync(session.load());
        return ben->page.frame() == 1;
    }));
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", readPath) == 2; }));
    // Acknowledged: no later load of this page sends it again.
    ASSERT_TRUE(pumpUntil([&] {
        // The server having counted the second request does not mean that its answer has arrived.
        // Waiting for all replies makes sure the page knows of the success before the last load
        // puts it to the test.
        const QList<QNetworkReply*> replies = http.findChildren<QNetworkReply*>();
        return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return r->isFinished(); });
    }));
    runSync(session.load());
    // No callback waits any more, and the count stays at the two attempts already made.
    EXPECT_EQ(ben->page.frame(), 0);
    EXPECT_EQ(server.count("POST", readPath), 2);
}

TEST_F(RoomSession, AnActionSendsRevisionOperationAndActionInThatOrderWithTheRevisionAsReceived)
{
    // A hand-written room whose revision is a whole-valued double: sent back exactly as it came.
    server.route("GET", QStringLiteral("/social/games/r1"),
                 FakeReply::json(R"({"room":{"id":"r1","game_id":"puzzle_together","game":{"id":"puzzle_together"},"phase":"playing","revision":7.0,"my_seat":0,"position":{"family":"puzzle","tiles":[1,0,2,3,4,5,6,7,8]}},"realtime":false})"));
    server.route("POST", QStringLiteral("/social/games/r1/action"),
                 FakeReply::json(R"({"room":{"id":"r1","game_id":"puzzle_together","game":{"id":"puzzle_together"},"phase":"playing","revision":8}})"));
    kavo::RoomSession& session = open(*ana, QStringLiteral("r1"));
    // The room must be loaded first, as the action takes its revision from the snapshot.
    ASSERT_TRUE(session.room());
    EXPECT_TRUE(runSync(session.action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}})));
    const QStringList sent = bodies(QStringLiteral("/social/games/r1/action"));
    ASSERT_EQ(sent.size(), 1);
    const Json body = parseJson(sent[0]);
    ASSERT_EQ(body.size(), 3u);
    // The order is part of what is checked, so the members are walked from the front and not
    // looked up by name.
    EXPECT_EQ(body.begin().key(), "revision");
    EXPECT_EQ(std::next(body.begin()).key(), "operation_id");
    EXPECT_EQ(std::next(body.begin(), 2).key(), "action");
    // Compared as text, because after parsing 7.0 and 7 are equal numbers and a rewritten revision
    // would go unnoticed. The operation id differs from run to run, so only the text before and
    // after it is fixed.
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral(R"({"revision":7.0,"operation_id":")"))) << sent[0].toStdString();
    EXPECT_TRUE(sent[0].endsWith(QStringLiteral(R"(","action":{"type":"swap","a":0,"b":1}})"))) << sent[0].toStdString();
    // The answer confirmed the action, so nothing is left to retry.
    EXPECT_FALSE(session.pendingAction());
}

TEST_F(RoomSession, FailuresBelow500DropTheUnconfirmedActionAndTheOthersKeepIt)
{
    using Kind = GameRouteFault::Kind;
    // The two flags are independent: kept is what the client does, applied is what happened on the
    // server. A refusal below 500 is a definite no. After a 503, a cut or a time-out the client
    // cannot tell whether the action counted, so it keeps the action even in the 503 case where it
    // did not.
    const struct {
        const char* name;
        GameRouteFault fault;
        bool kept;
        bool applied;
    } cases[] = {
        {"409 before applying", GameRouteFault::refuse(409, QStringLiteral("Stale")), false, false},
        {"400 before applying", GameRouteFault::refuse(400, QStringLiteral("Bad")), false, false},
        {"503 before applying", GameRouteFault::refuse(503, QStringLiteral("Later")), true, false},
        {"applied, then 503", GameRouteFault::after(Kind::applyThen503), true, true},
        {"applied, then cut off", GameRouteFault::after(Kind::applyThenCut), true, true},
        {"applied, then held past the time-out", GameRouteFault::after(Kind::applyThenHold), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
        kavo::RoomSession& session = open(*ana, id);
        // The server's revision is later compared with this one: it must be one higher if the
        // action was applied and the same if not.
        const std::int64_t revision = revisionOf(session);
        const QString actionPath = session.path() + QStringLiteral("/action");
        routes.fault("POST", actionPath, c.fault);
        // The load after an applied action fails too, as it would while the connection is down.
        if (c.applied) routes.fault("GET", session.path(), GameRouteFault::refuse(503, QStringLiteral("Down")).of(QStringLiteral("ana")));
        // The failure text as the action ends (the load that follows may clear it for a dropped action).
        std::optional<QString> shownAtEnd;
        // Only the first change after the action has ended is recorded; later ones come from the
        // load that follows.
        const QMetaObject::Connection watch = QObject::connect(&session, &kavo::RoomSession::changed, [&] {
            if (!session.busy() && !shownAtEnd) shownAtEnd = session.error();
        });
        // Started without waiting, because in the held case the test itself has to move the clock
        // while the action is under way.
        auto sent = started(session.action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}}));
        if (c.fault.kind == Kind::applyThenHold) {
            // The time-out can only be run down once the request is at the server and its answer
            // is held back. Ten seconds on the virtual clock then end the action.
            ASSERT_TRUE(pumpUntil([&] { return server.count("POST", actionPath) == 1 && server.openHeld() > 0; }));
            clock.advance(10s);
        }
        ASSERT_TRUE(pumpUntil([&] { return sent->done; }));
        EXPECT_FALSE(session.busy());
        QObject::disconnect(watch);
        EXPECT_EQ(session.pendingAction().has_value(), c.kept);
        // However the action failed, a text was on show at the moment the page stopped being busy.
        EXPECT_TRUE(shownAtEnd);
        // The swap shown ahead of the answer is taken back after every failure, kept or not.
        EXPECT_FALSE(session.tiles());
        EXPECT_EQ(model.room(id)->at("revision"), revision + (c.applied ? 1 : 0));
        ASSERT_TRUE(settled(*ana, 2)); // every action is followed by a load
        if (!c.kept) continue;
        // Kept: a new action waits; the retry sends the identical body and the stored outcome answers it.
        EXPECT_FALSE(runSync(session.action(Json{{"type", "swap"}, {"a", 2}, {"b", 3}})));
        // The new action answered false without reaching the server: the count is still the one
        // request of the first attempt.
        EXPECT_EQ(server.count("POST", actionPath), 1);
        const Json stored = *session.pendingAction();
        // The second argument marks this as the retry of the stored action, which is what lets it
        // pass where the new one was held back.
        EXPECT_TRUE(runSync(session.action(stored["action"], true)));
        const QStringList sentBodies = bodies(actionPath);
        ASSERT_EQ(sentBodies.size(), 2);
        // Equal bodies mean equal operation ids, and by that id the server knows a repeat. One
        // move in all is therefore right both where the first attempt was applied and where it was
        // not.
        EXPECT_EQ(sentBodies[0], sentBodies[1]);
        EXPECT_EQ(model.room(id)->at("position")["moves"], 1);
        EXPECT_FALSE(session.pendingAction());
        ana->session.reset();
    }
}

TEST_F(RoomSession, TheOptimisticSwapShowsOnlyASoundExchange)
{
    // The last column is what the page may show before the answer, none meaning the tiles stay as
    // they were. Indexes 0 and 1 turn 1,0,2,3 into 0,1,2,3, and 3.0 is as good as 3. One unsound
    // index spoils the swap, such as 4 among four tiles. So does one unsound tile, even if the
    // swap does not touch it: 0.5, "0", or 5000000000, which is too large for an int.
    const struct {
        const char* position;
        Json action;
        std::optional<std::vector<int>> shown;
    } cases[] = {
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "swap"}, {"a", 0}, {"b", 1}}, std::vector<int>{0, 1, 2, 3}},
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "swap"}, {"a", 3.0}, {"b", 2}}, std::vector<int>{1, 0, 3, 2}},
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "swap"}, {"a", 0}, {"b", 4}}, std::nullopt},
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "swap"}, {"a", -1}, {"b", 1}}, std::nullopt},
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "swap"}, {"a", "0"}, {"b", 1}}, std::nullopt},
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "swap"}, {"b", 1}}, std::nullopt},
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "swap"}, {"a", 1e300}, {"b", 1}}, std::nullopt},
        {R"({"tiles":[1,"0",2,3]})", Json{{"type", "swap"}, {"a", 2}, {"b", 3}}, std::nullopt},
        {R"({"tiles":[1,0.5,2,3]})", Json{{"type", "swap"}, {"a", 2}, {"b", 3}}, std::nullopt},
        {R"({"tiles":[1,0,2,5000000000]})", Json{{"type", "swap"}, {"a", 0}, {"b", 1}}, std::nullopt},
        {R"({"tiles":{"0":1}})", Json{{"type", "swap"}, {"a", 0}, {"b", 1}}, std::nullopt},
        {R"("tiles")", Json{{"type", "swap"}, {"a", 0}, {"b", 1}}, std::nullopt},
        {R"({"tiles":[1,0,2,3]})", Json{{"type", "move"}, {"a", 0}, {"b", 1}}, std::nullopt},
    };
    const QString roomPath = QStringLiteral("/social/games/t");
    // Every action is refused with a 409, which drops it. A kept action would hold back the next
    // case.
    server.route("POST", roomPath + QStringLiteral("/action"), FakeReply::json(R"({"detail":"No"})", 409));
    kavo::RoomSession* session = nullptr;
    int revision = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(dumpJson(c.action).toStdString() + " on " + c.position);
        // Each case raises the revision by one, as a load with an unchanged revision would keep
        // the snapshot of the case before.
        server.route("GET", roomPath,
                     FakeReply::json(QByteArray(R"({"room":{"id":"t","game":{"id":"puzzle_together"},"phase":"playing","revision":)")
                                     + QByteArray::number(++revision) + R"(,"position":)" + c.position + "}}"));
        if (!session)
            session = &open(*ana, QStringLiteral("t"));
        else
            runSync(session->load());
        const int posts = server.count("POST", roomPath + QStringLiteral("/action"));
        // Not awaited, since the exchange is on show only until the answer arrives. It must be
        // there as soon as the call has been made and be gone when it ends.
        auto sent = started(session->action(c.action));
        EXPECT_EQ(session->tiles(), c.shown);
        ASSERT_TRUE(pumpUntil([&] { return sent->done; }));
        EXPECT_FALSE(session->tiles());
        // Sent whether or not the exchange could be shown.
        EXPECT_EQ(server.count("POST", roomPath + QStringLiteral("/action")), posts + 1);
        // The load that follows the action has to be over before the next case changes the route's
        // answer.
        ASSERT_TRUE(settled(*ana, revision + 1));
    }
}

TEST_F(RoomSession, OneActionAtATimeAndTheRenovatedIdenticalRetry)
{
    // In flight: a second action answers false without a request.
    const QString puzzle = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    kavo::RoomSession& session = open(*ana, puzzle);
    const QString puzzleAction = session.path() + QStringLiteral("/action");
    // The answer takes three virtual seconds, so the first action stays in flight until the test
    // moves the clock.
    routes.fault("POST", puzzleAction, GameRouteFault::wait(3s));
    auto first = started(session.action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}}));
    EXPECT_TRUE(session.busy());
    // This must answer at once, while the clock stands still; if it waited for the first action
    // the test could not go on.
    EXPECT_FALSE(runSync(session.action(Json{{"type", "swap"}, {"a", 2}, {"b", 3}})));
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", puzzleAction) == 1; }));
    clock.advance(3s);
    ASSERT_TRUE(pumpUntil([&] { return first->done; }));
    EXPECT_TRUE(*first->value);
    // The second swap was turned away and not queued: finishing the first one sends nothing more.
    EXPECT_EQ(server.count("POST", puzzleAction), 1);
    ana->session.reset();

    // Chess is renovated: the same action again repeats the stored body, another one replaces it.
    const QString chess = makeRoom(QStringLiteral("ana"), {QStringLiteral("ben")}, "chess", true);
    kavo::RoomSession& board = open(*ana, chess);
    const QString chessAction = board.path() + QStringLiteral("/action");
    const Json e4{{"type", "move"}, {"uci", "e2e4"}};
    const Json d4{{"type", "move"}, {"uci", "d2d4"}};
    // One fault is used up by each request, so three of them cover the two tries of e4 and the one
    // of d4.
    routes.fault("POST", chessAction, GameRouteFault::refuse(503, QStringLiteral("Later")));
    routes.fault("POST", chessAction, GameRouteFault::refuse(503, QStringLiteral("Later")));
    routes.fault("POST", chessAction, GameRouteFault::refuse(503, QStringLiteral("Later")));
    EXPECT_FALSE(runSync(board.action(e4)));
    ASSERT_TRUE(board.pendingAction());
    ASSERT_TRUE(settled(*ana, 2));
    // The plain call is enough here. In the classic puzzle room an unconfirmed action holds back
    // every call that is not marked as a retry.
    EXPECT_FALSE(runSync(board.action(e4)));
    ASSERT_TRUE(settled(*ana, 3));
    EXPECT_FALSE(runSync(board.action(d4)));
    const QStringList sent = bodies(chessAction);
    ASSERT_EQ(sent.size(), 3);
    // The repeat carries the same operation id, so a move that did arrive the first time cannot be
    // counted twice.
    EXPECT_EQ(sent[0], sent[1]);
    const Json third = parseJson(sent[2]);
    // Another move is another operation. Under the old id the server could take it for a repeat of
    // e4.
    EXPECT_NE(third["operation_id"], parseJson(sent[0])["operation_id"]);
    EXPECT_EQ(third["action"], d4);
    ana->session.reset();

    // A jigsaw room never keeps an unconfirmed action.
    const QString jigsaw = makeRoom(QStringLiteral("ana"), {}, "jigsaw", true);
    kavo::RoomSession& pieces = open(*ana, jigsaw);
    routes.fault("POST", pieces.path() + QStringLiteral("/action"), GameRouteFault::refuse(503, QStringLiteral("Later")));
    EXPECT_FALSE(runSync(pieces.action(Json{{"type", "place"}, {"piece", 3}})));
    // The same 503 that keeps an action in the other rooms leaves none here, though its text is
    // still shown.
    EXPECT_FALSE(pieces.pendingAction());
    EXPECT_EQ(pieces.error(), QStringLiteral("Later"));
}

TEST_F(RoomSession, LeavingAsksFirstWhileAGameRunsAndIsNeverHeldBackByAnUnconfirmedAction)
{
    // The title is null where no question may be asked. The last flag says whether the leave
    // action must reach the server: it does in every case but the declined one.
    const struct {
        const char* name;
        const char* game;
        bool playing;
        bool confirm;
        bool pendingFirst;
        const char* title; // none: no question
        const char* button;
        bool sent;
    } cases[] = {
        {"cooperative, confirmed", gameserver::classicPuzzleGameId, true, true, false, "Leave this round?", "Leave room", true},
        {"versus, declined", "chess", true, false, false, "Resign this game?", "Resign", false},
        {"versus, confirmed", "chess", true, true, false, "Resign this game?", "Resign", true},
        {"waiting", gameserver::classicPuzzleGameId, false, true, false, nullptr, nullptr, true},
        {"classic with an unconfirmed swap", gameserver::classicPuzzleGameId, true, true, true, "Leave this round?", "Leave room", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = makeRoom(QStringLiteral("ana"), {QStringLiteral("ben")}, c.game, c.playing);
        kavo::RoomSession& session = open(*ana, id);
        const QString actionPath = session.path() + QStringLiteral("/action");
        if (c.pendingFirst) {
            // The 503 leaves a swap unconfirmed. In this room that holds back every other new
            // action, and leaving has to get past it.
            routes.fault("POST", actionPath, GameRouteFault::refuse(503, QStringLiteral("Later")));
            EXPECT_FALSE(runSync(session.action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}})));
            ASSERT_TRUE(session.pendingAction());
            ASSERT_TRUE(settled(*ana, 2));
        }
        ana->page.confirm = c.confirm;
        // The question count below is for this case alone.
        ana->page.questions.clear();
        // Asked before leaving, while the session still shows the running game. It must agree with
        // the wording: true exactly where the button says "Resign".
        const bool forfeits = session.leaveForfeits();
        // Counted after the unconfirmed swap, so that only the leave action can raise the number.
        const int posts = server.count("POST", actionPath);
        runSync(session.leave());
        if (c.title) {
            // The question is put once, with the texts for the kind of game: "Leave" for the
            // cooperative puzzle, "Resign" for chess.
            ASSERT_EQ(ana->page.questions.size(), 1u);
            EXPECT_EQ(ana->page.questions[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(ana->page.questions[0].confirm, QString::fromUtf8(c.button));
            EXPECT_EQ(ana->page.questions[0].cancel, QStringLiteral("Cancel"));
            EXPECT_EQ(forfeits, QString::fromUtf8(c.button) == u"Resign");
        } else {
            EXPECT_TRUE(ana->page.questions.empty());
        }
        EXPECT_EQ(server.count("POST", actionPath), posts + (c.sent ? 1 : 0));
        if (c.sent) {
            // The last body is checked and not the first, since in the last case the swap was sent
            // before it.
            EXPECT_EQ(parseJson(bodies(actionPath).last())["action"], Json({{"type", "leave"}}));
        }
        // The page closes together with the leave. Declining sends nothing and keeps the page
        // open.
        EXPECT_EQ(ana->page.closed, c.sent ? 1 : 0);
        ana->page.closed = 0;
        ana->session.reset();
    }
}

TEST_F(RoomSession, ARematchReplacesThePageAndKeepsItsOperationIdOnlyThroughLostAnswers)
{
    // Without a room there is nothing to play again.
    kavo::RoomSession& missing = open(*ana, QStringLiteral("room-none"));
    runSync(missing.again());
    EXPECT_EQ(server.count("POST", QStringLiteral("/social/games")), 0);
    ana->session.reset();

    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    // Ana's leaving ends the cooperative round, which gives the finished room that a rematch
    // starts from.
    ASSERT_EQ(serverAct(QStringLiteral("ana"), id, Json{{"type", "leave"}}).status, 200);
    kavo::RoomSession& session = open(*ana, id);
    ASSERT_EQ(session.room()->at("phase"), "finished");
    const QString hall = QStringLiteral("/social/games");
    // The faults are used in this order, one per request: the first try meets the 503, the second
    // the 429, and the third goes through.
    routes.fault("POST", hall, GameRouteFault::refuse(503, QStringLiteral("Later")));
    routes.fault("POST", hall, GameRouteFault::refuse(429, QStringLiteral("Slow down")));
    runSync(session.again());
    EXPECT_EQ(session.error(), QStringLiteral("Later"));
    runSync(session.again());
    EXPECT_EQ(session.error(), QStringLiteral("Slow down"));
    runSync(session.again(Json{{"level", 2}}));
    EXPECT_FALSE(session.busy());
    const QStringList sent = bodies(hall);
    ASSERT_EQ(sent.size(), 3);
    const Json first = parseJson(sent[0]);
    EXPECT_EQ(first["game_id"], gameserver::classicPuzzleGameId);
    EXPECT_EQ(first["previous_room_id"], id.toStdString());
    // The options are left out altogether when none are given, not sent empty or null.
    EXPECT_FALSE(first.contains("options"));
    // Kept through the 503, dropped after the refusal.
    EXPECT_EQ(parseJson(sent[1])["operation_id"], first["operation_id"]);
    EXPECT_NE(parseJson(sent[2])["operation_id"], first["operation_id"]);
    EXPECT_EQ(parseJson(sent[2])["options"], Json({{"level", 2}}));
    // Only the try that succeeded replaces the page, and the new room points back to the finished
    // one.
    ASSERT_EQ(ana->page.replacements.size(), 1);
    EXPECT_EQ(model.room(ana->page.replacements[0])->at("previous_room_id"), id.toStdString());
}

TEST_F(RoomSession, LockingDuringAnActionAbandonsItsReplyAndShowsTheNetworkText)
{
    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    kavo::RoomSession& session = open(*ana, id);
    // The answer is held for two virtual seconds, long enough to lock the app while the action is
    // under way.
    routes.fault("POST", session.path() + QStringLiteral("/action"), GameRouteFault::wait(2s));
    auto sent = started(session.action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}}));
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", session.path() + QStringLiteral("/action")) == 1; }));
    // Setting the fields alone does nothing visible; the session reacts to the notice that
    // follows.
    ana->state->lock().appLockEnabled = true;
    ana->state->lock().unlocked = false;
    ana->state->notifyFeatureChange(StateSlice::session);
    // The page is free at once, before any answer has come and with the clock standing still.
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(session.error(), ana->state->t().call(QStringLiteral("networkError")));
    EXPECT_EQ(session.events(), nullptr);
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([&] { return sent->done; }));
    // The late answer reports a success, but the action was given up when the app was locked, so
    // its caller gets false.
    EXPECT_FALSE(*sent->value);
    // Whether the swap was applied is unknown to the page at this point, so it is kept as after a
    // lost answer.
    EXPECT_TRUE(session.pendingAction());
    EXPECT_FALSE(session.pollInterval());

    // Unlocked: it is visible again and loads at once; the applied swap passed the pending revision.
    const int loads = server.count("GET", session.path());
    ana->state->lock().unlocked = true;
    ana->state->notifyFeatureChange(StateSlice::session);
    ASSERT_TRUE(settled(*ana, loads + 1));
    EXPECT_FALSE(session.pendingAction());
    EXPECT_FALSE(session.error());
    // The swap is there exactly once: applied by the request whose answer was given up, and not
    // sent again.
    EXPECT_EQ(session.room()->at("position")["moves"], 1);
}

TEST_F(RoomSession, TheRouteAndTheTokenStopAndRestartTheRoom)
{
    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    kavo::RoomSession& session = open(*ana, id);
    routes.fault("POST", session.path() + QStringLiteral("/action"), GameRouteFault::wait(2s));
    auto sent = started(session.action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}}));
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", session.path() + QStringLiteral("/action")) == 1; }));
    // Leaving the route gives up the running action just as locking does, with the same text.
    session.setRouteCurrent(false);
    EXPECT_FALSE(session.active());
    EXPECT_EQ(session.error(), ana->state->t().call(QStringLiteral("networkError")));
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([&] { return sent->done; }));
    EXPECT_FALSE(*sent->value);
    const int loads = server.count("GET", session.path());
    // Coming back does not load at once, as unlocking does, but waits for the next frame; hence
    // the unchanged count just before it.
    session.setRouteCurrent(true);
    EXPECT_EQ(server.count("GET", session.path()), loads);
    EXPECT_EQ(ana->page.frame(), 1);
    ASSERT_TRUE(settled(*ana, loads + 1));
    // The fresh snapshot shows the swap that the server applied while the page was away.
    EXPECT_EQ(session.room()->at("position")["moves"], 1);

    // Another token: the room is forgotten and loaded again for the new session.
    model.addUser(QStringLiteral("tok-ana-2"), QStringLiteral("ana"), QStringLiteral("ana"));
    ana->state->session().token = QStringLiteral("tok-ana-2");
    ana->state->notifyFeatureChange(StateSlice::session);
    // The snapshot goes with the notice itself, before any new load, so nothing loaded under the
    // old token stays on show.
    EXPECT_FALSE(session.room());
}

TEST_F(RoomSession, EverySnapshotGoesToTheObserversAndAFailingOneIsPassedOver)
{
    int seen = 0;
    TestGames games(*ana->state);
    // Added before the counting observer, so that its exception comes first and would keep the
    // other from being called if it were let through.
    games->roomObservers.add(QStringLiteral("failing"), [](AppState&, const Json&) { throw StateError("observer broke"); });
    games->roomObservers.add(QStringLiteral("counting"), [&seen](AppState&, const Json& room) {
        if (room.contains("position")) ++seen;
    });
    const QString id = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
    kavo::RoomSession& session = open(*ana, id);
    // The opening load brought the first snapshot.
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(runSync(session.action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}})));
    // The answer to the action carries the room too and is passed on without waiting for the next
    // load.
    EXPECT_EQ(seen, 2);
    ASSERT_TRUE(settled(*ana, 2));
    // The load after the action counts as well, even though nobody has moved in the meantime:
    // observers get every snapshot, not only the changed ones.
    EXPECT_EQ(seen, 3);
}

} // namespace
} // namespace kavo::test
