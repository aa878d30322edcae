// The game event socket over a real WebSocket on the fake server, with every adapter of the build: the
// handshake's headers, the time limit of a held handshake, a refused upgrade, the frame ceiling and a server
// that goes without a close; and a pushed frame reaching the hub's watcher (over the adapter the build uses).
#include "net/api_client.h"
#include "social/game_event_adapters.h"
#include "social/game_event_socket.h"
#include "social/game_event_watch.h"
#include "tests/social/social_fixture.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo {
// The adapter by its name in gtest's messages.
inline void PrintTo(const GameEventAdapter& adapter, std::ostream* out) { *out << adapter.name.toStdString(); }
} // namespace kavo

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Gives the tests the stream's path and its ws address on the fake server. The tests written
// directly on it go through the hub's watcher, while the parameterized class below it uses the
// adapters without a hub. In both, network events are real and need pumping, whereas timeouts and
// delays follow `clock` and pass only when a test advances it.
class GameEventSocket : public SocialFixture {
protected:
    static inline const QString eventsPath = QStringLiteral("/social/games/events");

    QUrl eventsUrl() const
    {
        // The host and port stay those of the fake server; just the scheme and the path are
        // replaced.
        QUrl url = server.origin();
        url.setScheme(QStringLiteral("ws"));
        url.setPath(eventsPath);
        return url;
    }
};

// The same checks over each adapter.
class GameEventAdapterTest : public GameEventSocket, public ::testing::WithParamInterface<GameEventAdapter> {
protected:
    // Passes the test's clock to the adapter, so its time limit can be reached by advancing that
    // clock.
    QCoro::Task<std::unique_ptr<kavo::GameEventSocket>> connect(const QString& token)
    {
        return GetParam().connect(eventsUrl(), token, clock);
    }
};

TEST_P(GameEventAdapterTest, TheHandshakeCarriesTheSessionAndTheGameProtocols)
{
    // The path has to accept sockets before connecting; without this the upgrade is refused, which
    // a test below depends on.
    server.socketRoute(eventsPath);
    std::unique_ptr<kavo::GameEventSocket> socket = runSync(connect(QStringLiteral("tok-u1")));
    // The client can finish its handshake before the server has listed the socket, so the test
    // waits for the list before using front().
    ASSERT_TRUE(pumpUntil([&] { return server.sockets().size() == 1; }));
    const FakeSocket& accepted = *server.sockets().front();
    EXPECT_EQ(accepted.header("Authorization"), "Bearer tok-u1");
    EXPECT_EQ(accepted.header("X-KAVO-Mahjong"), "1");
    EXPECT_EQ(accepted.header("X-KAVO-Games"), kavoGameProtocols);

    socket->send(QStringLiteral("ping"));
    ASSERT_TRUE(pumpUntil([&] { return accepted.received().size() == 1; }));
    runSync(socket->close());
    ASSERT_TRUE(pumpUntil([&] { return !accepted.isOpen(); }));
}

TEST_P(GameEventAdapterTest, AHeldHandshakeEndsAt8Seconds)
{
    server.socketRoute(eventsPath);
    server.holdUpgrades(true);
    auto opening = startTask(connect(QStringLiteral("tok-u1")));
    // The request must have reached the server before time is moved, so that it is the held answer
    // that runs into the limit.
    ASSERT_TRUE(pumpUntil([&] { return server.heldUpgrades() == 1; }));
    // One millisecond short of the limit: 7999 must leave the opening pending, and the 1 added
    // below makes 8000 and ends it.
    clock.advance(7999ms);
    ASSERT_TRUE(pumpUntil([] { return true; }));
    EXPECT_FALSE(opening->done);
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return opening->done; }));
    EXPECT_EQ(opening->failure, "TimeoutError: Game connection timed out");
    // The client dropped its connection after the timeout, so the server is left with no waiting
    // upgrade.
    ASSERT_TRUE(pumpUntil([&] { return server.heldUpgrades() == 0; }));
}

TEST_P(GameEventAdapterTest, ARefusedUpgradeIsASocketError)
{
    // No socketRoute() was called here, and that is what makes the server refuse.
    const std::string failure = failureOf(connect(QStringLiteral("tok-u1")));
    // Just the first 13 characters, the error's type with its colon and space, are compared,
    // because the rest of the message can differ between adapters.
    EXPECT_EQ(failure.substr(0, 13), "SocketError: ");
    EXPECT_EQ(server.refusedUpgrades(), 1);
}

TEST_P(GameEventAdapterTest, AFrameLargerThanTheProtocolsLongestTextClosesTheSocketUnread)
{
    server.socketRoute(eventsPath);
    std::unique_ptr<kavo::GameEventSocket> socket = runSync(connect(QStringLiteral("tok-u1")));
    ASSERT_TRUE(pumpUntil([&] { return server.sockets().size() == 1; }));
    QList<qsizetype> frames;
    bool ended = false;
    // Text frames are recorded by length and frames without text as -1. Both ending callbacks set
    // the same flag, since the test accepts either kind of ending.
    socket->listen({[&frames](const GameEventFrame& frame) { frames << (frame.text ? frame.text->size() : -1); },
                    [&ended] { ended = true; }, [&ended] { ended = true; }});
    FakeSocket& accepted = *server.sockets().front();
    // 1,024 characters of three UTF-8 bytes each: the longest text the protocol has.
    accepted.send(QString(1024, QChar(0x20AC)));
    ASSERT_TRUE(pumpUntil([&] { return frames.size() == 1; }));
    // The length is counted in characters: the frame is 3072 bytes on the wire, but its text is
    // 1024 long.
    EXPECT_EQ(frames.front(), 1024);
    // 131072 bytes, far beyond the 3072 of the longest text.
    accepted.send(QString(128 * 1024, QLatin1Char('x')));
    // Valid and short, but sent after the oversized frame; it must not be delivered, which the
    // unchanged list at the end confirms.
    accepted.send(QStringLiteral(R"({"type":"hall_changed"})"));
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    EXPECT_EQ(frames, QList<qsizetype>{1024});
}

TEST_P(GameEventAdapterTest, AServerThatGoesWithoutACloseEndsTheStreamAndRefusesFrames)
{
    server.socketRoute(eventsPath);
    std::unique_ptr<kavo::GameEventSocket> socket = runSync(connect(QStringLiteral("tok-u1")));
    ASSERT_TRUE(pumpUntil([&] { return server.sockets().size() == 1; }));
    QStringList texts;
    int ends = 0;
    socket->listen({[&texts](const GameEventFrame& frame) { texts << frame.text.value_or(QStringLiteral("<binary>")); },
                    [&ends] { ++ends; }, [&ends] { ++ends; }});
    server.sockets().front()->send(QStringLiteral(R"({"type":"ready"})"));
    server.sockets().front()->send(QStringLiteral("pong"));
    ASSERT_TRUE(pumpUntil([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts, (QStringList{QStringLiteral(R"({"type":"ready"})"), QStringLiteral("pong")}));
    server.sockets().front()->abort();
    // At least one ending is required, not exactly one, as both callbacks count into the same
    // number.
    ASSERT_TRUE(pumpUntil([&] { return ends > 0; }));
    EXPECT_THROW(socket->send(QStringLiteral("ping")), SocketError);
    // Closing must also complete on a socket whose connection is already gone.
    runSync(socket->close());
}

TEST_P(GameEventAdapterTest, AnOpeningThatCompletesAfterItsClockIsGoneHandsOutNoSocket)
{
    // The clock's owner (a session's state, say) goes while the handshake is under way: a socket that
    // arrived now would schedule its close on a clock that is no more.
    server.socketRoute(eventsPath);
    // A clock of its own, so the test can destroy it without touching the fixture's.
    auto ownClock = std::make_unique<VirtualClock>();
    auto opening = startTask(GetParam().connect(eventsUrl(), QStringLiteral("tok-u1"), *ownClock));
    // Destroyed before the event loop runs again, so the handshake is still open at this point.
    ownClock.reset();
    ASSERT_TRUE(pumpUntil([&] { return opening->done; }));
    EXPECT_EQ(opening->failure.substr(0, 13), "SocketError: ");
    // The server did accept the connection, so it must also see it closed; otherwise a connection
    // without an owner would remain.
    ASSERT_TRUE(pumpUntil([&] { return !server.sockets().empty() && !server.sockets().front()->isOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(EveryAdapter, GameEventAdapterTest, ::testing::ValuesIn(gameEventAdapters()),
                         [](const ::testing::TestParamInfo<GameEventAdapter>& info) {
                             // Test names may hold only letters and digits, so the adapter's name
                             // is mapped to one. Anything but "qt" gets the second name, and a
                             // third adapter would need its own, because gtest rejects duplicates.
                             return info.param.name == u"qt" ? std::string("QtWebSockets") : std::string("LibWebSockets");
                         });
// In a build whose adapter list is empty, gtest would otherwise report the suite as a failure for
// having no instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GameEventAdapterTest);

TEST_F(GameEventSocket, APushedFrameReachesTheWatchersOnChanged)
{
    server.socketRoute(eventsPath, [](FakeSocket& socket) { socket.send(QStringLiteral(R"({"type":"ready"})")); });
    kavo::SocialController& h = makeHub();
    QList<bool> connections;
    int changes = 0;
    auto watch = h.watchGameEvents(QStringLiteral("/social/games"), [&connections](bool up) { connections << up; },
                                   [&changes] { ++changes; });
    watch->start();
    ASSERT_TRUE(pumpUntil([&] { return watch->connected(); }));
    EXPECT_EQ(connections, QList<bool>{true});
    EXPECT_EQ(server.sockets().front()->header("Authorization"), "Bearer tok-u1");
    // Connecting counts as a change by itself, and it is told after a delay of 80 milliseconds.
    clock.advance(80ms);
    EXPECT_EQ(changes, 1);

    server.sockets().front()->send(QStringLiteral(R"({"type":"hall_changed"})"));
    // The pushed frame starts a new 80 millisecond delay when it arrives. The clock is moved just
    // when a timer is waiting, since advancing before the arrival would not bring the call any
    // nearer.
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() > 0 && (clock.advance(80ms), changes == 2); }));

    // Gone without a close frame: the watcher tells the loss and opens again after about a second.
    server.sockets().front()->abort();
    ASSERT_TRUE(pumpUntil([&] { return !watch->connected(); }));
    EXPECT_EQ(connections, (QList<bool>{true, false}));
    // 1500 milliseconds is enough to pass the wait of about a second before the next attempt.
    clock.advance(1500ms);
    ASSERT_TRUE(pumpUntil([&] { return server.sockets().size() == 2 && watch->connected(); }));
    watch->dispose();
}

TEST_F(GameEventSocket, AnAttemptAfterALockFailsAndBacksOffWithoutReachingTheServer)
{
    // The route would accept a socket, so an empty server log below means no attempt was made, not
    // that one was refused.
    server.socketRoute(QStringLiteral("/social/games/events"));
    kavo::SocialController& h = makeHub();
    QList<bool> connections;
    auto watch = h.watchGameEvents(QStringLiteral("/social/games"), [&connections](bool up) { connections << up; }, [] {});
    // The lock comes before start(), so the first attempt already fails, and the pending timer
    // checked next is its wait before another.
    setLocked(true);
    watch->start();
    EXPECT_GT(clock.pendingTimers(), 0u);
    setLocked(false);
    // Even with the lock lifted and two seconds gone by, the server has seen no request and the
    // callback has told no connection.
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([] { return true; }));
    EXPECT_EQ(server.count("GET", QStringLiteral("/social/games/events")), 0);
    EXPECT_TRUE(server.sockets().empty());
    EXPECT_TRUE(connections.isEmpty());
    // A path with ".." is refused at once with an exception, before a watch exists. The cast marks
    // the unused result as intended.
    EXPECT_THROW(static_cast<void>(h.watchGameEvents(QStringLiteral("/social/games/.."), {}, {})), ArgumentError);
}

} // namespace
} // namespace kavo::test
