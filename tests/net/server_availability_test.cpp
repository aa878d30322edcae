// The health check: its answer rule, two tries, spacing, body cap and dropped answers.
#include "net/server_availability.h"

#include "tests/net/net_test_support.h"
#include "tests/support/fake_server.h"
#include "tests/support/virtual_clock.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives ServerAvailabilityMonitor against a fake server, on a virtual clock that runs its
// timeouts and pauses. confirm() starts a check and collects in answers what the callback reports;
// a test then pumps the event loop for network progress and advances the clock for time. checks()
// counts the requests that reached the server, http.started those begun. The first test needs none
// of this and feeds bodies straight to the answer rule.
TEST(HealthAnswer, OnlyAnOkServerTakingTrafficIsHealthy)
{
    struct Case {
        const char* body;
        bool healthy;
    };
    // The body must be a JSON object whose ok is the boolean true, not the text. The role
    // production-authority also needs phase active and customer_traffic_enabled as a boolean true,
    // while the replica row passes without either. The bytes C3 28 are not UTF-8 and spoil a body
    // that is otherwise ok.
    const Case cases[] = {
        {R"({"ok":true})", true},
        {R"({"ok":true,"role":"replica"})", true},
        {R"({"ok":true,"role":"production-authority","phase":"active","customer_traffic_enabled":true})", true},
        {R"({"ok":true,"role":"production-authority","phase":"draining","customer_traffic_enabled":true})", false},
        {R"({"ok":true,"role":"production-authority","phase":"active"})", false},
        {R"({"ok":true,"role":"production-authority","phase":"active","customer_traffic_enabled":"true"})", false},
        {R"({"ok":"true"})", false},
        {R"({"ok":false})", false},
        {R"([true])", false},
        {"{\"ok\":true,\"x\":\"\xC3\x28\"}", false},
        {"not json", false},
    };
    for (const auto& c : cases) EXPECT_EQ(healthAnswerIsHealthy(c.body), c.healthy) << c.body;
}

// Counts the requests the monitor starts, at the moment it starts them.
class CountingAccess final : public QNetworkAccessManager {
public:
    int started = 0;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override
    {
        ++started;
        return QNetworkAccessManager::createRequest(operation, request, body);
    }
};

class AvailabilityTest : public ::testing::Test {
protected:
    QUrl health() const
    {
        QUrl url = server.origin();
        url.setPath(QStringLiteral("/health"));
        return url;
    }
    // The returned task ends even when the callback is not run, so done() tells that a check is
    // over and answers tells whether it reported.
    Pending<void> confirm(const QString& key = QStringLiteral("session-1"))
    {
        return Pending<void>(monitor.confirm(http, health(), [this](bool healthy) { answers.push_back(healthy); }, key));
    }
    int checks() const { return server.count("GET", QStringLiteral("/health")); }

    FakeServer server;
    CountingAccess http;
    VirtualClock clock;
    // Built from clock, so it is declared after it: members are constructed in this order and
    // destroyed in reverse.
    ServerAvailabilityMonitor monitor{clock};
    std::vector<bool> answers;
};

TEST_F(AvailabilityTest, HealthyAnswerSendsAcceptJson)
{
    server.route("GET", "/health", FakeReply::json(R"({"ok":true})"));
    auto pending = confirm();
    ASSERT_TRUE(pumpUntil([&] { return pending.done(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(server.requests().at(0).header("Accept"), QByteArray("application/json"));
}

TEST_F(AvailabilityTest, StatusOtherThan200OrAnOversizedBodyIsUnhealthyWithoutRetry)
{
    // The first two fail by status, the 503 in spite of an ok body; the third has an ok body, but
    // more than 5000 bytes of it.
    const FakeReply replies[] = {FakeReply::json("", 204), FakeReply::json(R"({"ok":true})", 503),
                                 FakeReply::json(R"({"ok":true,"pad":")" + QByteArray(5000, 'p') + "\"}")};
    int n = 0;
    for (const auto& reply : replies) {
        server.route("GET", "/health", reply);
        server.clearRequests();
        answers.clear();
        // The clock stands still here, so a repeated key would fall under the 15-second spacing
        // and send nothing.
        auto pending = confirm(QStringLiteral("key-%1").arg(n++));
        ASSERT_TRUE(pumpUntil([&] { return pending.done(); }));
        EXPECT_EQ(answers, std::vector<bool>{false}) << n;
        EXPECT_EQ(checks(), 1) << n;
    }
}

TEST_F(AvailabilityTest, ASilentFirstTryIsFollowedBy250msLaterByASecond)
{
    server.route("GET", "/health", FakeReply::json(R"({"ok":true})"));
    server.hold("GET", "/health");
    const auto start = clock.monotonicMicros();
    auto pending = confirm();
    ASSERT_TRUE(pumpUntil([&] { return checks() == 1; }));
    // Lets the second try be answered, while the first must still run out its 5 seconds.
    server.unhold("GET", "/health");
    clock.advance(std::chrono::milliseconds(4'999));
    EXPECT_EQ(checks(), 1);
    clock.advance(std::chrono::milliseconds(1)); // first try gives up
    // The pause runs on the clock, and a second try starts its request inside the step that ends it.
    clock.advance(std::chrono::milliseconds(249));
    EXPECT_EQ(http.started, 1);
    clock.advance(std::chrono::milliseconds(1)); // the pause ends
    EXPECT_EQ(http.started, 2);
    ASSERT_TRUE(pumpUntil([&] { return pending.done(); }));
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(answers, std::vector<bool>{true});
    // 5'000 ms until the first try gives up plus 250 ms of pause; the answer to the second costs
    // no virtual time.
    EXPECT_EQ(clock.monotonicMicros() - start, 5'250'000);
}

TEST_F(AvailabilityTest, TwoSilentTriesAreUnhealthy)
{
    server.route("GET", "/health", FakeReply::json(R"({"ok":true})"));
    server.hold("GET", "/health");
    auto pending = confirm();
    ASSERT_TRUE(pumpUntil([&] { return checks() == 1; }));
    // One step covers the first timeout and the pause, 5'000 + 250 ms, and so starts the second
    // try.
    clock.advance(std::chrono::milliseconds(5'250));
    ASSERT_TRUE(pumpUntil([&] { return checks() == 2; }));
    // The second try has 5 seconds of its own. Its timeout runs inside this step, so the task is
    // done without pumping.
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(pending.done());
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AvailabilityTest, ChecksForTheSameKeyAreSpaced15Seconds)
{
    server.route("GET", "/health", FakeReply::json(R"({"ok":true})"));
    auto first = confirm();
    ASSERT_TRUE(pumpUntil([&] { return first.done(); }));
    clock.advance(std::chrono::seconds(5));
    auto second = confirm();
    EXPECT_TRUE(second.done());
    // This makes 14.999999 s since the first check, so the third call is skipped like the second,
    // ending at once without a callback. A skipped call does not restart the interval: the fourth,
    // at 15.999999 s, runs though it comes only 10.999999 s after the second.
    clock.advance(std::chrono::microseconds(9'999'999));
    auto third = confirm();
    EXPECT_TRUE(third.done());
    EXPECT_EQ(checks(), 1);
    clock.advance(std::chrono::seconds(1));
    auto fourth = confirm();
    ASSERT_TRUE(pumpUntil([&] { return fourth.done(); }));
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

TEST_F(AvailabilityTest, AnotherKeyAbortsTheRunningCheckAndStartsAtOnce)
{
    server.route("GET", "/health", FakeReply::json(R"({"ok":true})"));
    server.hold("GET", "/health");
    auto first = confirm(QStringLiteral("old-token"));
    ASSERT_TRUE(pumpUntil([&] { return checks() == 1; }));
    // Has to come before the second confirm, whose request would otherwise be held as well.
    server.unhold("GET", "/health");
    auto second = confirm(QStringLiteral("new-token"));
    ASSERT_TRUE(pumpUntil([&] { return first.done() && second.done(); }));
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(answers, std::vector<bool>{true}); // only the new check answers
    // The server sees the aborted request's connection go, so none is left waiting on it.
    EXPECT_TRUE(pumpUntil([&] { return server.openHeld() == 0; }));
}

TEST_F(AvailabilityTest, ANewerObservationDropsTheAnswer)
{
    server.route("GET", "/health", FakeReply::json(R"({"ok":true})"));
    server.hold("GET", "/health");
    auto pending = confirm();
    auto joined = confirm(); // joins the running check, without a callback of its own
    ASSERT_TRUE(pumpUntil([&] { return checks() == 1; }));
    // Comes while the request is still held, so the healthy answer released next is already out of
    // date: both tasks end, but no callback runs.
    monitor.connectionObserved();
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return pending.done() && joined.done(); }));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(checks(), 1);
}

TEST_F(AvailabilityTest, DisposedMonitorDoesNothing)
{
    server.route("GET", "/health", FakeReply::json(R"({"ok":true})"));
    monitor.dispose();
    auto pending = confirm();
    EXPECT_TRUE(pending.done());
    EXPECT_EQ(checks(), 0);
}

} // namespace
} // namespace kavo::test
