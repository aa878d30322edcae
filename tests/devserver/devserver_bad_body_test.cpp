// The development server's primary road refuses a body it cannot read on every route it serves, with a
// 400 that says why, and keeps serving; a body past the largest upload is refused before it arrives; a
// resent circle post whose post is gone gets an answer too.
#include "tests/devserver/primary_dev_server.h"

#include "server/route_table.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include <string>
#include <utility>
#include <vector>

namespace kavo::test {
namespace {

// Sends broken requests to a running development server and checks that it refuses them and goes
// on answering. Two accounts are signed in before each test, and ana's token carries the requests.
// The first test collects its targets from the server's own route table, so a newly added route is
// covered without a change here; the others name their routes to check the exact answer. After the
// bad requests a plain valid one shows that the server is still there.
class DevServerBadBody : public PrimaryDevServer {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the sign-ins below need its server.
        PrimaryDevServer::SetUp();
        ana = signIn(QStringLiteral("ana"), QStringLiteral("a2V5LWFuYQ=="));
        ben = signIn(QStringLiteral("ben"), QStringLiteral("a2V5LWJlbg=="));
    }
    SignedIn ana;
    SignedIn ben;
};

// Builds valid JSON whose only trouble is its depth: nested(2) gives {"a":{"a":1}}. The 80 levels
// used below must be refused for the nesting alone.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"a":)";
    text += "1";
    for (int i = 0; i < depth; ++i) text += "}";
    return text;
}

// Bodies no route can read, by what is wrong with them.
const std::vector<std::pair<const char*, std::string>> unreadable{
    {"malformed", R"({"receiver_id": "x", )"},
    {"an array", R"([{"message_id": "m"}])"},
    {"a number", "42"},
    {"nested too deep", nested(80)},
};

// Every member a route reads, each of another type than the route expects.
const std::string wrongTypes = R"({"id": [1], "title": {"a": 1}, "user_id": 5, "message_id": [], "receiver_id": 7,
  "client_message_id": {}, "ciphertext": 3, "message_type": [1], "media_id": 9, "burn_after_read": "yes", "is_voice": "no",
  "body": 1, "kind": 2, "operation_id": [], "parent_id": 3, "revision": "r", "envelopes": 4, "visibility": 5,
  "audience_ids": "all", "attachments": 6, "enabled": "on", "peer_id": [], "event_ids": 1, "message_ids": "m",
  "edits": 2, "ids": 3, "jpeg": 4, "image": 5, "name": 6, "mime": 7, "size": "big", "parts": 8, "status": 9,
  "display_name": 10, "preferences": 11, "call_id": 12, "room_id": 13, "type": 14, "payload": 15, "game_id": 16,
  "options": 17, "action": 18, "due_at": 19, "assignee_id": 20, "text": 21, "done": "d", "order_id": 22})";

struct Target {
    QByteArray method;
    QString path;
};

TEST_F(DevServerBadBody, EveryRouteRefusesAnUnreadableBodyWithA400AndTheServerKeepsServing)
{
    const server::RouteTable* table = server.routes();
    ASSERT_NE(table, nullptr);
    std::vector<Target> targets;
    for (const server::RouteTable::Route& route : table->exactRoutes()) targets.push_back({route.method, route.path});
    // A prefix route with an id under it, and the game rooms' routes beside the table.
    for (const server::RouteTable::Route& route : table->prefixRoutes())
        for (const char* rest : {"x1", "x1/send", "x1/a/b"}) targets.push_back({route.method, route.path + QString::fromLatin1(rest)});
    for (const char* path : {"/social/games", "/social/games/room-1/action", "/social/games/preferences", "/social/activity/e1/read"})
        targets.push_back({"POST", QString::fromLatin1(path)});
    // Guards the loop below, which would pass without checking anything if the table came back
    // empty.
    ASSERT_GT(targets.size(), 60u);

    for (const Target& target : targets) {
        // An answer to HEAD carries no body, so there would be no detail to look for.
        if (target.method == "HEAD") continue;
        // Every write but an upload's bytes carries a JSON object.
        const bool readsJson = target.method != "GET" && target.method != "PUT";
        for (const auto& [what, text] : unreadable) {
            // Wrapped as a JSON string, the text goes out as its raw bytes. Sent as ordinary JSON
            // it could not be malformed.
            const Answer answer = call(target.method, target.path, ana.token, Json(text));
            SCOPED_TRACE(target.method.toStdString() + ' ' + target.path.toStdString() + " with " + what);
            // Status 0 means that no HTTP status came back. The test stops here, since the
            // remaining targets would fail for the same reason.
            ASSERT_NE(answer.status, 0) << "no answer: the server is gone";
            EXPECT_LT(answer.status, 500);
            if (answer.status >= 400) {
                EXPECT_TRUE(answer.body.contains("detail")) << answer.bytes.toStdString();
            }
            if (readsJson) {
                EXPECT_EQ(answer.status, 400);
            }
        }
        // This body is valid JSON, so a route may ignore members it does not use and still
        // succeed. Only a status of 500 or more, or no answer, counts as a failure.
        const Answer typed = call(target.method, target.path, ana.token, Json(wrongTypes));
        SCOPED_TRACE(target.method.toStdString() + ' ' + target.path.toStdString() + " with members of the wrong type");
        ASSERT_NE(typed.status, 0) << "no answer: the server is gone";
        EXPECT_LT(typed.status, 500);
    }
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), ana.token).status, 200);
    EXPECT_EQ(call("POST", QStringLiteral("/messages/send"), ana.token,
                   Json{{"receiver_id", ben.id}, {"client_message_id", "c-1"}, {"ciphertext", "sealed"}, {"message_type", "text"}})
                  .status,
              200);
}

TEST_F(DevServerBadBody, TheRoutesThatReadABodyAnswer400ForOneTheyCannotRead)
{
    // The group has to exist first, so that the two routes under g-1 are refused for their body
    // and not for an unknown group.
    ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Tea"}}).status, 200);
    const std::vector<Target> readers{{"POST", QStringLiteral("/messages/send")},      {"POST", QStringLiteral("/devices/messages/send")},
                                      {"POST", QStringLiteral("/messages/edit")},      {"POST", QStringLiteral("/messages/recall")},
                                      {"POST", QStringLiteral("/groups")},             {"POST", QStringLiteral("/groups/g-1/send")},
                                      {"POST", QStringLiteral("/groups/g-1/rename")},  {"POST", QStringLiteral("/messages/consume")},
                                      {"POST", QStringLiteral("/social/spaces/circle-x/posts")},
                                      {"POST", QStringLiteral("/social/media")},       {"POST", QStringLiteral("/calls/signal")}};
    for (const Target& target : readers)
        for (const auto& [what, text] : unreadable) {
            SCOPED_TRACE(target.path.toStdString() + " with " + what);
            const Answer answer = call(target.method, target.path, ana.token, Json(text));
            EXPECT_EQ(answer.status, 400) << answer.bytes.toStdString();
            // rfind with position 0 tests whether the text starts with the phrase; what follows
            // it, such as the reason, is left open.
            EXPECT_EQ(answer.body.value("detail", "").rfind("Invalid request body", 0), 0u) << answer.bytes.toStdString();
        }
    EXPECT_EQ(call("GET", QStringLiteral("/groups"), ana.token).status, 200);
}

TEST_F(DevServerBadBody, ACirclePostResentAfterItWasDeletedIsAnsweredAsGone)
{
    const QString posts = QStringLiteral("/social/spaces/circle-") + ana.id + QStringLiteral("/posts");
    // Both sends use this same object, so the repeated operation_id marks the second as a retry
    // and not as a new post.
    const Json post{{"kind", "post"}, {"body", "hello"}, {"operation_id", "op-7"}};
    const Answer first = call("POST", posts, ana.token, post);
    ASSERT_EQ(first.status, 200);
    const std::string id = first.body["post"].value("id", "");
    ASSERT_EQ(call("DELETE", QStringLiteral("/social/posts/") + QString::fromStdString(id), ana.token).status, 200);
    // The client's retry after a lost answer: the same operation.
    const Answer again = call("POST", posts, ana.token, post);
    ASSERT_NE(again.status, 0) << "no answer: the server is gone";
    // Gone, not 200: the operation was carried out once, and its post has since been deleted.
    EXPECT_EQ(again.status, 410);
    // The empty feed shows that the retry did not bring the post back or make another.
    EXPECT_EQ(call("GET", QStringLiteral("/social/circles/feed"), ana.token).body["posts"].size(), 0u);
}

TEST_F(DevServerBadBody, ABodyPastTheLargestUploadIsRefusedBeforeItArrives)
{
    // A plain socket is used because an HTTP client would send the whole body that its
    // Content-Length announces; here one byte of it follows the head.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, QUrl(server.origin()).port());
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // Only the head is sent: the server answers without waiting for the gigabyte it announces.
    socket.write("POST /messages/send HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + ana.token.toUtf8() +
                 "\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n{");
    QByteArray answer;
    // Connecting after the write loses nothing, since the socket reports data only while events
    // are processed in pumpUntil. The pieces are gathered because the answer may arrive in several
    // parts.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    // Waits for text from the end of the answer, so the status line checked next has already
    // arrived.
    ASSERT_TRUE(pumpUntil([&] { return answer.contains("Request too large"); })) << answer.toStdString();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413"));
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), ana.token).status, 200);
}

} // namespace
} // namespace kavo::test
