// The development server's primary road in-process over real HTTP and the room socket: two accounts pair
// at once, are each other's contacts, and play the classic puzzle until it is won; the operator's room
// commands; the catalogue names each game as the conversations' game picker does.
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"
#include "server/game_rooms_model.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <deque>

#ifndef KAVO_TEXTS_DIR
// The path below is joined from adjacent literals at compile time, so any value given for this
// must be a literal too.
#define KAVO_TEXTS_DIR ""
#endif

namespace kavo::test {
namespace {

// Holds two tables together that are kept apart: the titles in the server's catalogue and the
// names the conversations show. Renaming a game in one of them fails here with its id and the
// language's index.
TEST(DevServerCatalogue, EveryGameHasTheNameTheConversationsGivePickerAndCardsGiveIt)
{
    QFile file(QStringLiteral(KAVO_TEXTS_DIR "/game_chat_game_names.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json names = Json::parse(file.readAll().toStdString());
    // Counts the games that were really compared, since an id missing from the names table is
    // skipped without a failure.
    int named = 0;
    for (const Json& game : gameserver::GameRoomsModel::catalogue()) {
        const std::string id = game.at("id").get<std::string>();
        if (!names.contains(id)) continue;
        ++named;
        // Titles hold English, Chinese and Japanese; the names table has them first, in that order.
        for (std::size_t language = 0; language < 3; ++language)
            EXPECT_EQ(game.at("title").at(language), names.at(id).at(language)) << id << " in language " << language;
    }
    // Without this floor the test would pass with nothing compared, for instance if the ids in the
    // two tables stopped matching.
    EXPECT_GT(named, 20);
}

using DevServerGames = PrimaryDevServer;

// Plays one room from pairing to victory in a single test, because each step needs the state the
// earlier ones left: tokens from the pairing, the room's id from its making, and the last revision
// for the operator's commands.
TEST_F(DevServerGames, TwoAccountsPairInvitePlayAndWinOverHttpAndTheSocket)
{
    // Both wait at once; each code approves its own.
    const QString anaPending = pair(QStringLiteral("ana"), QStringLiteral("key-ana"));
    // Each pairing returns its own pending token, and that token is what later asks for the status
    // and receives the real one.
    const QString benPending = pair(QStringLiteral("ben"), QStringLiteral("key-ben"));
    EXPECT_EQ(call("GET", QStringLiteral("/auth/devices/status"), anaPending).body["status"], "pending");
    // The later code is approved first, so an approval has to find its pairing by the code and not
    // by who has waited longest.
    server.command(QStringLiteral("approve 222222"));
    server.command(QStringLiteral("approve 111111"));
    const Answer anaSignedIn = call("GET", QStringLiteral("/auth/devices/status"), anaPending);
    const Answer benSignedIn = call("GET", QStringLiteral("/auth/devices/status"), benPending);
    ASSERT_EQ(anaSignedIn.body["status"], "approved");
    ASSERT_EQ(benSignedIn.body["status"], "approved");
    // value() throws when the field is no string, which ends the test here and not later with an
    // empty token.
    const QString ana = jsonString(anaSignedIn.body["token"]).value();
    const QString ben = jsonString(benSignedIn.body["token"]).value();
    const QString benId = jsonString(benSignedIn.body["user"]["id"]).value();
    EXPECT_EQ(anaSignedIn.body["user"]["username"], "ana");
    // A plain token: not the three parts of a claims token.
    EXPECT_EQ(ana.count(u'.'), 0);
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), ana).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), QStringLiteral("forged")).status, 401);

    // Each other's contacts, with their keys.
    const Json contacts = call("GET", QStringLiteral("/contacts"), ana).body["contacts"];
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]["id"], benId.toStdString());
    EXPECT_EQ(contacts[0]["public_key"], "key-ben");
    EXPECT_EQ(call("GET", QStringLiteral("/keys/") + benId, ana).body["public_key"], "key-ben");
    EXPECT_EQ(call("GET", QStringLiteral("/social/capabilities"), ben).body["game_hall"], true);

    // Ana makes a puzzle room and invites ben, who finds the invitation in his activity.
    const Answer made = call("POST", QStringLiteral("/social/games"), ana, Json{{"operation_id", "make"}, {"game_id", "puzzle_together"}});
    ASSERT_EQ(made.status, 200);
    const QString id = jsonString(made.body["room"]["id"]).value();
    ASSERT_EQ(act(ana, id, Json{{"type", "invite"}, {"user_id", benId}}).status, 200);
    const Json activity = call("GET", QStringLiteral("/social/activity"), ben).body;
    ASSERT_EQ(activity["events"].size(), 1u);
    EXPECT_EQ(activity["events"][0]["type"], "game_invite");

    // Ben watches the room on its socket, on the same port.
    QWebSocket socket;
    QStringList frames;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&frames](const QString& text) { frames << text; });
    // The address is rebuilt because the origin is an HTTP one; its port is all the socket needs
    // from it.
    QNetworkRequest upgrade(QUrl(QStringLiteral("ws://127.0.0.1:%1/social/games/%2/events").arg(QUrl(server.origin()).port()).arg(id)));
    upgrade.setRawHeader("Authorization", "Bearer " + ben.toUtf8());
    socket.open(upgrade);
    // The ready frame must be in before anyone acts. The count of room_changed frames further down
    // starts with ben's join, and a change made before the socket was listening could be missed.
    ASSERT_TRUE(pumpUntil([&] { return frames.contains(QStringLiteral(R"({"type":"ready"})")); }));

    ASSERT_EQ(act(ben, id, Json{{"type", "join"}}).status, 200);
    // Joined, the invitation no longer waits in his activity: nothing lights his circles.
    const Json answered = call("GET", QStringLiteral("/social/activity"), ben).body;
    EXPECT_EQ(answered["unread"], 0);
    EXPECT_EQ(answered["unread_by_kind"], (Json{{"channel", 0}, {"community", 0}}));
    ASSERT_EQ(act(ben, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana, id, Json{{"type", "start"}}).status, 200);
    Json current = room(ana, id);
    ASSERT_EQ(current["phase"], "playing");
    // Counts the swaps made. The bound of 20 ends the loop if the room never leaves the playing
    // phase, and the check for "won" then fails.
    int turn = 0;
    while (current["phase"] == "playing" && turn < 20) {
        // Refers into current, so it is good only until current is replaced at the end of the
        // round; each round takes it anew.
        const Json& tiles = current["position"]["tiles"];
        // Solves the puzzle one cell at a time: find the first cell without its own tile, then the
        // later cell that holds that tile, and swap them. With tiles 2, 0, 1 the first round swaps
        // cells 0 and 1, giving 0, 2, 1; the second swaps cells 1 and 2, and all are home. While
        // the phase is "playing" some tile must be out of place, or the first search would run
        // past the end.
        std::size_t cell = 0;
        while (tiles[cell] == cell) ++cell;
        // The search starts after cell because the cells before it already hold their own tiles.
        std::size_t holder = cell + 1;
        while (tiles[holder] != cell) ++holder;
        // The players alternate: turn 0 is ben's, turn 1 ana's. The increment happens here, so
        // after the loop turn equals the number of swaps.
        const Answer swapped = act(turn++ % 2 ? ana : ben, id, Json{{"type", "swap"}, {"a", cell}, {"b", holder}});
        ASSERT_EQ(swapped.status, 200) << dumpJson(swapped.body).toStdString();
        current = swapped.body["room"];
    }
    EXPECT_EQ(current["position"]["status"], "won");
    EXPECT_EQ(current["position"]["winner"], "team");
    // Frames are compared as whole text, so this must be written exactly as the server writes it,
    // down to the order of the keys.
    const QString changed = dumpJsonText(Json{{"type", "room_changed"}, {"room_id", id}});
    // Three changes came before the swaps: join, ready and start. After four swaps at least seven
    // frames are due; more are allowed.
    ASSERT_TRUE(pumpUntil([&] { return frames.count(changed) >= turn + 3; }));
    // The changes have been waited for first, so the pong can be expected as the last frame.
    socket.sendTextMessage(QStringLiteral("ping"));
    ASSERT_TRUE(pumpUntil([&] { return frames.last() == u"pong"; }));

    // The operator's view and hand.
    log.clear();
    // The log was emptied just before, so its two lines are the two accounts and nothing from
    // earlier steps.
    server.command(QStringLiteral("users"));
    EXPECT_EQ(log.size(), 2);
    server.command(QStringLiteral("rooms"));
    EXPECT_TRUE(log.last().startsWith(id + QStringLiteral("  puzzle_together  finished"))) << log.last().toStdString();
    server.command(QStringLiteral("room ") + id);
    EXPECT_EQ(parseJson(log.last())["id"], id.toStdString());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("position.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"family":"chess","status":"playing","fen":"8/8/8/8/8/8/8/K6k w - - 0 1"})");
    // Closing writes out what QFile still buffers; the command below opens the file by its path
    // and would otherwise find it incomplete.
    out.close();
    // Taken from the answer to the last swap. The operator's commands in between only read the
    // room, so its revision still stands.
    const std::int64_t revision = current["revision"].get<std::int64_t>();
    server.command(QStringLiteral("position %1 %2").arg(id, file));
    // A position set by hand counts as one change of the room. It replaces the whole position,
    // family included: a chess board now lies in a puzzle room.
    EXPECT_EQ(room(ana, id)["revision"], revision + 1) << log.last().toStdString();
    EXPECT_EQ(room(ana, id)["position"]["family"], "chess");
    server.command(QStringLiteral("position ") + id + QStringLiteral(" /nonexistent/file.json"));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("cannot read")));
    server.command(QStringLiteral("drop ") + id);
    // One socket, because ben's is the only one this test opened on the room.
    EXPECT_EQ(log.last(), QStringLiteral("dropped 1 socket(s) of ") + id);
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(DevServerGames, SocketsNeedASignedInUserAndARoomThatExists)
{
    const QString pending = pair(QStringLiteral("ana"), QStringLiteral("key"));
    server.command(QStringLiteral("approve 111111"));
    const QString token = jsonString(call("GET", QStringLiteral("/auth/devices/status"), pending).body["token"]).value();
    // Tries one socket and tells whether it opened. A refused handshake shows as disconnected
    // without connected before it, so waiting for either signal ends the wait both ways. The
    // socket is local and goes away on return.
    const auto opens = [this](const QString& path, const QString& bearer) {
        QWebSocket socket;
        bool connected = false;
        bool failed = false;
        QObject::connect(&socket, &QWebSocket::connected, [&] { connected = true; });
        QObject::connect(&socket, &QWebSocket::disconnected, [&] { failed = true; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(QUrl(server.origin()).port()) + path));
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        socket.open(request);
        EXPECT_TRUE(pumpUntil([&] { return connected || failed; }));
        return connected;
    };
    EXPECT_TRUE(opens(QStringLiteral("/social/games/events"), token));
    // From here each try has one thing wrong: the token, then the room, then a path that is no
    // game socket. The try before it shows that the token and the lobby's path work.
    EXPECT_FALSE(opens(QStringLiteral("/social/games/events"), QStringLiteral("forged")));
    EXPECT_FALSE(opens(QStringLiteral("/social/games/room-9/events"), token));
    EXPECT_FALSE(opens(QStringLiteral("/devices/sync"), token));
}

TEST_F(DevServerGames, ARoomsSocketIsForItsPeopleOnlyAndAnOversizedFrameEndsIt)
{
    codes << QStringLiteral("333333");
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn cat = signIn(QStringLiteral("cat"), QStringLiteral("key-cat"));
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token, Json{{"operation_id", "make"}, {"game_id", "puzzle_together"}});
    ASSERT_EQ(made.status, 200);
    const QString path = QStringLiteral("/social/games/%1/events").arg(jsonString(made.body["room"]["id"]).value());
    // What one socket has gone through. The signal handlers keep references to it, so it is
    // declared by the caller and handed to watch, and has to stay in place while events are
    // pumped. QWebSocket cannot be copied either.
    struct Watching {
        QWebSocket socket;
        QStringList frames;
        bool connected = false;
        bool ended = false;
    };
    // Connects the handlers before opening, so no signal is missed, and returns once the socket
    // has either opened or been refused.
    const auto watch = [this, &path](Watching& watching, const QString& token) {
        QObject::connect(&watching.socket, &QWebSocket::connected, [&watching] { watching.connected = true; });
        QObject::connect(&watching.socket, &QWebSocket::disconnected, [&watching] { watching.ended = true; });
        QObject::connect(&watching.socket, &QWebSocket::textMessageReceived, [&watching](const QString& text) { watching.frames << text; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(QUrl(server.origin()).port()) + path));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        watching.socket.open(request);
        EXPECT_TRUE(pumpUntil([&watching] { return watching.connected || watching.ended; }));
    };
    // Cat has nothing to do with Ana's room: its socket is refused.
    Watching outsider;
    // Cat's token is a valid one, so the refusal can only come from not belonging to the room.
    watch(outsider, cat.token);
    EXPECT_FALSE(outsider.connected);
    Watching host;
    watch(host, ana.token);
    ASSERT_TRUE(host.connected);
    // Waits until the server has taken the socket into the room, so that what ends it next is the
    // frame and not an unfinished opening.
    ASSERT_TRUE(pumpUntil([&] { return host.frames.contains(QStringLiteral(R"({"type":"ready"})")); }));

    // A frame far past what a room socket carries ends that socket, and only it.
    host.socket.sendBinaryMessage(QByteArray(4 * 1024 * 1024, 'x'));
    EXPECT_TRUE(pumpUntil([&] { return host.ended; }));
    // An ordinary request still answered shows that the server and ana's session outlived the
    // closed socket.
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), ana.token).status, 200);
}

} // namespace
} // namespace kavo::test
