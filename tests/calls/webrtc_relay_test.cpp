// Relay-only calls of two call engines over the real stack and the fake server, through coturn servers the
// test starts: a lease refreshed mid-call, and a relay that goes away and is replaced by another. The
// engines' timers run on the virtual clock, which the test moves once the stack has reported what the
// step waits for; every wait for the stack is bounded and none sleeps.
#include "platform/webrtc/webrtc_call_media_stack.h"

#include "base/json.h"
#include "calls/call_turn_lease.h"
#include "server/coturn_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/two_callers.h"
#include "tests/support/virtual_clock.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavo {
namespace {

using namespace std::chrono_literals;

// The bound only ends a broken run.
constexpr int stackCapMs = 40'000;

// The engines' leases are checked by the relay against the real clock: the virtual one starts there.
Timestamp wholeSecondNow()
{
    return Timestamp::fromMicros(QDateTime::currentSecsSinceEpoch() * 1'000'000);
}

WebRtcCallStackOptions relayOnlyOptions()
{
    WebRtcCallStackOptions options;
    options.testPattern = true;
    options.testAudio = true;
    options.loopbackCandidates = true;
    options.relayOnly = true;
    return options;
}

class WebRtcCallRelay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(first.start()) << first.log().toStdString();
        ASSERT_TRUE(second.start()) << second.log().toStdString();
        world = std::make_unique<test::TwoCallers>(clock, folder.path(), [this](const QString&) { return &stack; });
        world->pollOnEverySignal();
    }
    void TearDown() override
    {
        if (world) world->settle();
        world.reset();
    }

    test::CallSide& amy() const { return *world->amy; }
    test::CallSide& bob() const { return *world->bob; }

    // An audio call through the first relay; the callee's lease is refreshed 10 s after the caller's.
    void connectThroughFirstRelay()
    {
        world->routes.leases = first.leaseTerms(60, 30);
        runSync(amy().calls->startOutgoing(amy().peerOf(bob().user), false));
        ASSERT_TRUE(test::pumpUntil([&] { return bob().calls->phase() == KavoCallPhase::incomingRinging; }));
        world->routes.leases = first.leaseTerms(60, 40);
        runSync(bob().calls->acceptIncoming());
        ASSERT_TRUE(test::pumpUntil([&] { return bothConnected(); }, stackCapMs)) << first.log().toStdString();
        for (test::CallSide* side : {&amy(), &bob()}) {
            ASSERT_TRUE(side->calls->turnLease());
            ASSERT_EQ(side->calls->turnLease()->ownedUrls(), QStringList{first.url()});
        }
    }
    [[nodiscard]] bool bothConnected() const
    {
        return amy().calls->phase() == KavoCallPhase::connected && bob().calls->phase() == KavoCallPhase::connected;
    }
    [[nodiscard]] bool settled() const
    {
        return bothConnected() && !amy().calls->awaitingPeerSignal() && !bob().calls->awaitingPeerSignal();
    }

    server::CoturnServer first;
    server::CoturnServer second;
    WebRtcCallMediaStack stack{relayOnlyOptions()};
    QTemporaryDir folder;
    test::VirtualClock clock{wholeSecondNow()};
    std::unique_ptr<test::TwoCallers> world;
};

TEST_F(WebRtcCallRelay, TheLeaseIsRefreshedAtItsPointAndTheCallStaysConnected)
{
    connectThroughFirstRelay();
    const QString callerLease = amy().calls->turnLease()->leaseId();
    const QString calleeLease = bob().calls->turnLease()->leaseId();

    clock.advance(30s);
    ASSERT_TRUE(test::pumpUntil([&] {
        return settled() && amy().calls->turnLease() && amy().calls->turnLease()->leaseId() != callerLease &&
               bob().calls->turnLease() && bob().calls->turnLease()->leaseId() != calleeLease;
    }, stackCapMs)) << first.log().toStdString();
    // One coordinated restart: the caller's refresh offer and the callee's answer to it.
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("amy")).count(QStringLiteral("offer")), 2);
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("bob")).count(QStringLiteral("answer")), 2);
    for (test::CallSide* side : {&amy(), &bob()}) EXPECT_EQ(side->calls->turnLease()->ownedUrls(), QStringList{first.url()});

    // Within the new lease's life nothing else happens: the restarted path holds.
    clock.advance(11s);
    EXPECT_TRUE(test::pumpUntil([&] { return settled(); }, stackCapMs));
    runSync(amy().calls->endCall());
    ASSERT_TRUE(test::pumpUntil([&] { return !bob().calls->isActive(); }, stackCapMs));
}

TEST_F(WebRtcCallRelay, ADroppedRelayIsReplacedByAFreshLeaseOfAnotherBeforeTheDeadline)
{
    connectThroughFirstRelay();
    world->routes.leases = second.leaseTerms(60, 30);
    first.stop();
    // The stack notices the relay is gone: the connection reports disconnected and recovery starts.
    ASSERT_TRUE(test::pumpUntil([&] { return amy().calls->awaitingPeerSignal(); }, stackCapMs));
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);

    clock.advance(2s);
    ASSERT_TRUE(test::pumpUntil([&] {
        return settled() && amy().calls->turnLease() && amy().calls->turnLease()->ownedUrls() == QStringList{second.url()};
    }, stackCapMs)) << second.log().toStdString();
    EXPECT_EQ(bob().calls->turnLease()->ownedUrls(), QStringList{second.url()});
    // Two seconds of the twelve have passed; past the deadline the call still runs.
    clock.advance(11s);
    EXPECT_TRUE(test::pumpUntil([&] { return settled(); }, stackCapMs));
    runSync(amy().calls->endCall());
    ASSERT_TRUE(test::pumpUntil([&] { return !bob().calls->isActive(); }, stackCapMs));
}

} // namespace
} // namespace kavo
