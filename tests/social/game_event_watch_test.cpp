// The watcher's timing against scripted sockets on the virtual clock: readiness, filters, debounce,
// keep-alive, silence, back-off and disposal.
#include "social/game_event_watch.h"
#include "base/errors.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <deque>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Runs the watcher by hand: the fixture supplies its opening coroutine, its random value, its two
// callbacks and the virtual clock, so a test decides when a socket opens, which frames arrive and
// how much time passes. Every successful opening adds one ScriptedLine, shared by the socket and
// the fixture, so the sent texts and the closed flag stay readable after the socket is gone.
// Frames go in through the captured listener, and results are read from connections, changes and
// attempts. A watcher must be started and its opening must have succeeded before a test touches
// line().
struct ScriptedLine {
    GameEventSocket::Listener listener;
    QStringList sent;
    bool closed = false;
};

// A socket without network: the test pushes frames and ends the stream.
class ScriptedSocket final : public GameEventSocket {
public:
    explicit ScriptedSocket(std::shared_ptr<ScriptedLine> line) : line_(std::move(line)) {}
    void listen(Listener listener) override { line_->listener = std::move(listener); }
    void send(const QString& text) override { line_->sent << text; }
    QCoro::Task<void> close() override
    {
        // Closing only sets the flag and finishes at once. It does not call done(), so a stream
        // ends solely through the fixture's end().
        line_->closed = true;
        co_return;
    }

private:
    std::shared_ptr<ScriptedLine> line_;
};

// The fixture shares its name with the class under test, so in here the plain name means the
// fixture and the watcher has to be written with kavo::.
class GameEventWatch : public ::testing::Test {
protected:
    std::unique_ptr<kavo::GameEventWatch> makeWatch(std::optional<QString> roomId = std::nullopt)
    {
        kavo::GameEventWatch::Options options;
        // The lambda is no coroutine itself; it hands the fixture to a static one as a parameter,
        // which lives in the coroutine frame. A coroutine lambda would read its captures through
        // the lambda object after each suspension.
        options.connect = [this]() -> QCoro::Task<std::unique_ptr<GameEventSocket>> { return opening(this); };
        options.random = [this] { return jitter; };
        options.onConnection = [this](bool up) { connections << up; };
        options.onChanged = [this] { ++changes; };
        options.roomId = std::move(roomId);
        options.clock = &clock;
        return std::make_unique<kavo::GameEventWatch>(std::move(options));
    }
    static QCoro::Task<std::unique_ptr<GameEventSocket>> opening(GameEventWatch* self)
    {
        // Counted before the gate and the refusal, so attempts includes openings still held or
        // failed, while lines holds only those that succeeded.
        ++self->attempts;
        if (self->gate) co_await self->gate->wait();
        if (self->refuse) throw SocketError("refused");
        auto line = std::make_shared<ScriptedLine>();
        self->lines.push_back(line);
        co_return std::make_unique<ScriptedSocket>(line);
    }
    // Always the newest socket; calling it before an opening has succeeded would read an empty
    // vector.
    ScriptedLine& line() { return *lines.back(); }
    // Through a copy: the watcher may replace the listener while it runs.
    void push(const QString& frame) { deliver(GameEventFrame{frame, {}}); }
    void deliver(const GameEventFrame& frame)
    {
        const auto listener = line().listener;
        listener.frame(frame);
    }
    void end()
    {
        const auto listener = line().listener;
        listener.done();
    }
    void ready() { push(QStringLiteral(R"({"type":"ready"})")); }
    // A started watcher whose socket said "ready", with the reload of the "ready" done.
    std::unique_ptr<kavo::GameEventWatch> readyWatch(std::optional<QString> roomId = std::nullopt)
    {
        auto watch = makeWatch(std::move(roomId));
        watch->start();
        ready();
        // Lets the 80 ms reload owed to "ready" fire, and the next line wipes it from the count.
        // The first true stays in connections, and later times must allow for these 80 ms.
        clock.advance(80ms);
        changes = 0;
        return watch;
    }

    VirtualClock clock;
    std::vector<std::shared_ptr<ScriptedLine>> lines;
    QList<bool> connections;
    int changes = 0;
    int attempts = 0;
    // The expected delays treat this as a share of 500 ms added to the back-off: 0.5 adds 250 ms,
    // and 0.0 leaves whole seconds.
    double jitter = 0.0;
    bool refuse = false;
    // Not owned. While set, an opening waits here before it refuses or creates a socket; null
    // means no wait.
    Gate* gate = nullptr;
};

// Trailing spaces keep the JSON valid, so only the length decides the outcome. The length must not
// be below that of the text.
QString padded(const QString& json, int length) { return json + QString(length - json.size(), u' '); }

TEST_F(GameEventWatch, AFrameOf1024CharactersCountsAndOneOf1025IsIgnored)
{
    auto watch = readyWatch();
    push(padded(QStringLiteral(R"({"type":"hall_changed"})"), 1025));
    clock.advance(80ms);
    EXPECT_EQ(changes, 0);
    push(padded(QStringLiteral(R"({"type":"hall_changed"})"), 1024));
    clock.advance(80ms);
    EXPECT_EQ(changes, 1);
    // A binary frame, a text that is no JSON and JSON that is no object each leave the count at 1
    // and the socket open.
    deliver(GameEventFrame{std::nullopt, QByteArray(R"({"type":"hall_changed"})")});
    push(QStringLiteral("not json"));
    push(QStringLiteral("[1]"));
    clock.advance(80ms);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(line().closed);
}

TEST_F(GameEventWatch, HallAndRoomWatchersCountOnlyTheirOwnNotices)
{
    struct Case {
        std::optional<QString> roomId;
        QString notice;
        int changes;
    };
    const std::vector<Case> cases{
        {std::nullopt, QStringLiteral(R"({"type":"hall_changed"})"), 1},
        {std::nullopt, QStringLiteral(R"({"type":"room_changed","room_id":"r1"})"), 0},
        {QStringLiteral("r1"), QStringLiteral(R"({"type":"room_changed","room_id":"r1"})"), 1},
        {QStringLiteral("r1"), QStringLiteral(R"({"type":"room_changed","room_id":"r2"})"), 0},
        {QStringLiteral("r1"), QStringLiteral(R"({"type":"hall_changed"})"), 0},
        {QStringLiteral("r1"), QStringLiteral(R"({"type":"other"})"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        // Each round destroys its watcher at the end and starts with changes at 0, so the cases do
        // not add up.
        auto watch = readyWatch(c.roomId);
        push(c.notice);
        clock.advance(80ms);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(GameEventWatch, NoticesBeforeReadyAreIgnoredAndReadyReloadsOnce80msLater)
{
    auto watch = makeWatch();
    watch->start();
    push(QStringLiteral(R"({"type":"hall_changed"})"));
    // Well beyond the 80 ms debounce, so a notice that was merely delayed would show up here.
    clock.advance(200ms);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(watch->connected());
    ready();
    EXPECT_TRUE(watch->connected());
    EXPECT_EQ(connections, QList<bool>{true});
    clock.advance(79ms);
    EXPECT_EQ(changes, 0);
    clock.advance(1ms);
    EXPECT_EQ(changes, 1);
}

TEST_F(GameEventWatch, FiveNoticesWithin80msGiveOneReload)
{
    auto watch = readyWatch();
    for (int i = 0; i < 5; ++i) {
        push(QStringLiteral(R"({"type":"hall_changed"})"));
        // The notices fall at 0, 15, 30, 45 and 60 ms and the loop ends at 75 ms. The 80 ms that
        // follow reach 155 ms, past the debounce of even the last notice.
        clock.advance(15ms);
    }
    clock.advance(80ms);
    EXPECT_EQ(changes, 1);
}

TEST_F(GameEventWatch, ASilentOpeningIsDroppedAt8SecondsAndRetriedAfterAboutASecond)
{
    // Full jitter turns the first wait of 1000 ms into 1500 ms, hence no attempt at 1499 ms and
    // the second one at 1500 ms.
    jitter = 1.0;
    auto watch = makeWatch();
    watch->start();
    clock.advance(7999ms);
    EXPECT_FALSE(line().closed);
    clock.advance(1ms);
    EXPECT_TRUE(line().closed);
    EXPECT_TRUE(connections.isEmpty());
    clock.advance(1499ms);
    EXPECT_EQ(attempts, 1);
    clock.advance(1ms);
    EXPECT_EQ(attempts, 2);
}

TEST_F(GameEventWatch, AReadySocketWhosePongsStopIsDroppedAtTheFirstCheckPast45Seconds)
{
    auto watch = readyWatch();
    // readyWatch already used 80 ms, so this lands exactly 20 s after the start, when the first
    // ping is due.
    clock.advance(20s - 80ms);
    EXPECT_EQ(line().sent, QStringList{QStringLiteral("ping")});
    push(QStringLiteral("pong"));
    // The computer's clock set back a day changes nothing: silence is measured on the monotonic clock.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() - 86'400'000'000));
    // Now at 60 s: pings went out at 20, 40 and 60 s, and the last pong is 40 s old, still within
    // the limit. The next check at 80 s finds 60 s of silence and drops the socket.
    clock.advance(40s);
    EXPECT_EQ(line().sent.size(), 3);
    EXPECT_FALSE(line().closed);
    clock.advance(20s);
    EXPECT_TRUE(line().closed);
    EXPECT_EQ(connections, (QList<bool>{true, false}));
}

TEST_F(GameEventWatch, TheSixthFailureWaits16SecondsPlusJitter)
{
    refuse = true;
    jitter = 0.5;
    auto watch = makeWatch();
    watch->start();
    // The attempt made by start() is the first failure. After the third, for example, the wait is
    // 4000 + 250 ms, so 4249 ms bring nothing and one more brings the next attempt.
    for (const int seconds : {1, 2, 4, 8, 16}) {
        const int before = attempts;
        clock.advance(std::chrono::milliseconds(seconds * 1000 + 249));
        EXPECT_EQ(attempts, before) << seconds;
        clock.advance(1ms);
        EXPECT_EQ(attempts, before + 1) << seconds;
    }
    const int before = attempts;
    // The wait stays at 16 s plus 250 ms instead of doubling to 32 s.
    clock.advance(16249ms);
    EXPECT_EQ(attempts, before);
    clock.advance(1ms);
    EXPECT_EQ(attempts, before + 1);
}

TEST_F(GameEventWatch, ReadyResetsTheBackOff)
{
    refuse = true;
    auto watch = makeWatch();
    watch->start();
    clock.advance(1s);
    clock.advance(2s);
    EXPECT_EQ(attempts, 3);
    refuse = false;
    // The third failure, at 3 s, is followed by a 4 s wait, so the fourth attempt succeeds at 7 s.
    // Without the reset by "ready", the wait after end() would be 8 s and not 1 s.
    clock.advance(4s);
    ready();
    end();
    EXPECT_EQ(connections, (QList<bool>{true, false}));
    clock.advance(1s);
    EXPECT_EQ(attempts, 5);
}

TEST_F(GameEventWatch, DisposingDuringAnOpeningClosesTheLateSocketAndCallsNothing)
{
    Gate held;
    gate = &held;
    auto watch = makeWatch();
    watch->start();
    watch->dispose();
    // A second dispose must be harmless, also while the opening is still held.
    watch->dispose();
    held.open();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(line().closed);
    // Outlasts the 8 s opening limit, the debounce and the longest back-off, so a timer left
    // running would show in the counts.
    clock.advance(60s);
    EXPECT_TRUE(connections.isEmpty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(attempts, 1);
}

TEST_F(GameEventWatch, AWatcherDestroyedDuringAnOpeningClosesTheLateSocket)
{
    Gate held;
    gate = &held;
    auto watch = makeWatch();
    watch->start();
    // The watcher is gone while its opening is suspended, so whatever resumes after the gate must
    // close the socket without touching the watcher.
    watch.reset();
    held.open();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(line().closed);
}

TEST_F(GameEventWatch, DisposingAReadyWatcherClosesItsSocketWithoutTellingTheConnection)
{
    auto watch = readyWatch();
    watch->dispose();
    EXPECT_TRUE(line().closed);
    EXPECT_FALSE(watch->connected());
    // No false is added, unlike after end(): disposal drops the connection silently.
    EXPECT_EQ(connections, QList<bool>{true});
}

} // namespace
} // namespace kavo::test
