// The records a one-to-one call leaves, on their own: once per call, an invitation's dated by the server's
// clock, and a failed look-up counting as no record.
#include "calls/call_record_keeper.h"
#include "calls/call_server_clock.h"

#include "base/errors.h"
#include "base/json.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavo::test {
namespace {

// Runs the record keeper against hooks that stand in for the record store. A finished call comes
// back from the keeper as a return value, while a missed invitation goes out through the store
// hook, which appends it to a list the tests read. Both paths share one memory of call ids, which
// is what limits a call to one record. Switches in the fixture make either hook throw, and the
// virtual clock stands still during a test, so dates are compared exactly.
class CallRecordKeeperTest : public ::testing::Test {
protected:
    CallRecordKeeperTest()
    {
        // Must not be zero: with equal clocks a posting time taken over without conversion would
        // pass as well.
        server.offset = std::chrono::seconds(30); // the server runs half a minute ahead
    }

    // The lambdas read the fixture's switches when they run, so a test can turn on a failure after
    // the keeper was built with them.
    CallRecordHooks hooks()
    {
        CallRecordHooks made;
        made.recordMissedCall = [this](CallRecord record) -> QCoro::Task<void> {
            // Kept before the throw, so a test can still inspect what was handed to a store that
            // failed.
            stored.push_back(record);
            if (storeFails) throw StateError("disk busy");
            co_return;
        };
        made.callRecorded = [this](QString) -> QCoro::Task<bool> {
            if (lookUpFails) throw StateError("disk busy");
            co_return recorded;
        };
        made.defaultBurnAfterRead = [] { return true; };
        return made;
    }

    // The connected phase marks a call that really began. A default state with only an id, as the
    // first test uses later, yields no record.
    static CallState endedCall(const QString& id)
    {
        CallState call;
        call.phase = KavoCallPhase::connected;
        call.peer = CallPeer{QStringLiteral("peer"), QStringLiteral("Peer"), QStringLiteral("key")};
        call.id = id;
        return call;
    }

    // Members are built in the order they stand: the server clock needs this clock, and the keeper
    // needs the server clock and the hooks, so the keeper stays last.
    VirtualClock clock;
    CallServerClock server{clock};
    std::vector<CallRecord> stored;
    bool storeFails = false;
    bool lookUpFails = false;
    bool recorded = false;
    CallRecordKeeper keeper{server, hooks()};
};

TEST_F(CallRecordKeeperTest, ACallIsRecordedOnceHoweverOftenItEnds)
{
    const CallState call = endedCall(QStringLiteral("call-1"));
    const std::optional<CallRecord> first = keeper.takeFinished(call, CallOutcome::declined);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->outcome, CallOutcome::declined);
    EXPECT_EQ(first->endedAt, clock.now()) << "a finished call is dated by this device's clock";
    EXPECT_TRUE(keeper.finished(QStringLiteral("call-1")));
    // The id was used up by the first take, so a second ending gives nothing even with another
    // outcome, and the first outcome stands.
    EXPECT_EQ(keeper.takeFinished(call, CallOutcome::missed), std::nullopt);
    CallState idle;
    idle.id = QStringLiteral("call-2");
    EXPECT_EQ(keeper.takeFinished(idle, std::nullopt), std::nullopt) << "a call that never began leaves none";
    // A take that gave no record must not mark the id as finished either.
    EXPECT_FALSE(keeper.finished(QStringLiteral("call-2")));
}

TEST_F(CallRecordKeeperTest, AnInvitationThatNeverRangIsDatedWhenTheServerPostedItAndStoredOnce)
{
    // Posted ten seconds before now as the server writes it. The server is 30 seconds ahead, so on
    // this device the posting happened 40 seconds ago.
    const Timestamp posted = clock.now().plusMicros(-std::chrono::microseconds(std::chrono::seconds(10)).count());
    const Json inner = Json::parse(R"({"video":true})");
    runSync(keeper.recordMissedInvite(CallPeer{QStringLiteral("peer")}, QStringLiteral("call-3"), inner, posted.toIso(),
                                      CallOutcome::declined));
    ASSERT_EQ(stored.size(), 1U);
    // The offset is subtracted once: now - 10 s - 30 s = now - 40 s.
    EXPECT_EQ(stored[0].endedAt, posted.plusMicros(-std::chrono::microseconds(std::chrono::seconds(30)).count()));
    EXPECT_TRUE(stored[0].video);
    EXPECT_EQ(stored[0].outcome, CallOutcome::declined);
    EXPECT_EQ(stored[0].burnAfterRead, true) << "without its own setting, the invitation reads once by default";
    // The same call id again, this time with the default outcome, must not reach the store hook.
    runSync(keeper.recordMissedInvite(CallPeer{QStringLiteral("peer")}, QStringLiteral("call-3"), inner, posted.toIso()));
    EXPECT_EQ(stored.size(), 1U);
}

TEST_F(CallRecordKeeperTest, AFailedStoreOrLookUpIsNoFailure)
{
    storeFails = true;
    // The store hook throws here, and the keeper has to absorb that, or the error would come out
    // of this task and end the test.
    runSync(keeper.recordMissedInvite(CallPeer{QStringLiteral("peer")}, QStringLiteral("call-4"), Json::object(),
                                      QStringLiteral("not a time")));
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].endedAt, clock.now()) << "an unreadable posting time dates it now";

    // The hook answers true from here on, so the false below can only come from the failed
    // look-up.
    recorded = true;
    EXPECT_TRUE(runSync(keeper.storedOrUnknown(QStringLiteral("call-5"))));
    lookUpFails = true;
    EXPECT_FALSE(runSync(keeper.storedOrUnknown(QStringLiteral("call-5")))) << "a failed look-up counts as no record";
}

} // namespace
} // namespace kavo::test
