// WebSocket upgrades on the fake server's own port: routed paths open, others are refused, held ones hang.
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Starts from the server's own origin, so host and port stay right whatever port it listens on;
// only the scheme changes, since QWebSocket opens ws addresses rather than http ones.
QUrl socketUrl(const FakeServer& server, const QString& path)
{
    QUrl url = server.origin();
    url.setScheme(QStringLiteral("ws"));
    url.setPath(path);
    return url;
}

TEST(FakeServerSocket, ARoutedUpgradeOpensWithItsHandshakeAndTradesTextFrames)
{
    FakeServer server;
    // The handler speaks first: the greeting reaches the client before it has sent anything, which
    // makes it a sign that the socket is open at both ends.
    server.socketRoute(QStringLiteral("/social/games/events"), [](FakeSocket& socket) { socket.send(QStringLiteral("hello")); });
    QWebSocket client;
    QStringList heard;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&heard](const QString& text) { heard << text; });
    QNetworkRequest request(socketUrl(server, QStringLiteral("/social/games/events")));
    request.setRawHeader("X-Probe", "exact value");
    client.open(request);
    // Waiting for the greeting means the server has already listed the socket, so front() below
    // has an element.
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 1; }));
    ASSERT_EQ(server.sockets().size(), 1u);
    FakeSocket& socket = *server.sockets().front();
    EXPECT_EQ(socket.path(), QStringLiteral("/social/games/events"));
    // Sent as X-Probe and looked up in lower case, while the value has to come through unchanged.
    EXPECT_EQ(socket.header("x-probe"), "exact value");

    client.sendTextMessage(QStringLiteral("ping"));
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard.last(), QStringLiteral("pong"));
    // From here frames are still recorded but get no reply: the second ping brings the received
    // list to three, while the client's count stays at two (hello and one pong).
    socket.stopAnswering();
    client.sendTextMessage(QStringLiteral("ping"));
    client.sendTextMessage(QStringLiteral("last"));
    ASSERT_TRUE(pumpUntil([&] { return socket.received().size() == 3; }));
    EXPECT_EQ(socket.received(), (QStringList{QStringLiteral("ping"), QStringLiteral("ping"), QStringLiteral("last")}));
    EXPECT_EQ(heard.size(), 2);

    socket.abort();
    ASSERT_TRUE(pumpUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(socket.isOpen());
}

TEST(FakeServerSocket, AnUpgradeWithoutASocketRouteIsRefused)
{
    FakeServer server;
    // A neighbouring route exists, so the refusal comes from the path and not from a server
    // without socket routes.
    server.socketRoute(QStringLiteral("/social/games/events"));
    QWebSocket client;
    bool failed = false;
    // QWebSocket::error names both a getter and a signal; qOverload picks the signal.
    QObject::connect(&client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&failed](auto) { failed = true; });
    client.open(socketUrl(server, QStringLiteral("/social/other/events")));
    ASSERT_TRUE(pumpUntil([&] { return failed; }));
    EXPECT_EQ(server.refusedUpgrades(), 1);
    EXPECT_TRUE(server.sockets().empty());
}

TEST(FakeServerSocket, AHeldUpgradeNeverCompletesItsHandshake)
{
    FakeServer server;
    server.socketRoute(QStringLiteral("/social/games/events"));
    server.holdUpgrades(true);
    QWebSocket client;
    client.open(socketUrl(server, QStringLiteral("/social/games/events")));
    // Once the server counts the upgrade as held, the request has arrived, so the client is
    // unconnected for want of an answer and not because it is still on its way.
    ASSERT_TRUE(pumpUntil([&] { return server.heldUpgrades() == 1; }));
    EXPECT_NE(client.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(server.sockets().empty());
    client.abort();
    ASSERT_TRUE(pumpUntil([&] { return server.heldUpgrades() == 0; }));
}

} // namespace
} // namespace kavo::test
