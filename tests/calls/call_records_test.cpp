// The records both sides store, how each way of ending reads on each side, missed invitations dated by
// their posting, and the one message per call.
#include "tests/calls/call_world.h"

#include "calls/call_records.h"
#include "session/app_state.h"

namespace kavo::test {
namespace {

using CallRecords = CallWorld;
using namespace std::chrono_literals;

// Plays whole calls between two callers and reads the records each side has stored as chat
// messages. Signals reach the other side when the world exchanges them, so the tests exchange
// before they look at both sides. The last test skips the call and writes through the store
// functions directly, to show what a repeated call id does. Time moves only when a test advances
// the virtual clock, which makes durations and dates exact.
TEST_F(CallRecords, EachWayOfEndingReadsAsTheTableSaysOnBothSides)
{
    // The ending receives the world as an argument because each row runs in a new one.
    struct Case {
        const char* name;
        std::function<void(VirtualClock&, TwoCallers&)> end;
        const char* caller;
        const char* callee;
    };
    // The two sides agree except when the caller gives up first, which is canceled for the caller
    // and missed for the callee. In the last row nobody acts: 45 seconds of ringing end the call
    // by themselves.
    const std::vector<Case> cases = {
        {"connected, the callee hangs up",
         [](VirtualClock& clock, TwoCallers& world) {
             runSync(world.bob->calls->acceptIncoming());
             // Brings the acceptance to the caller before the clock moves, so the three seconds
             // that follow count as talking time on the caller's side too.
             world.exchange();
             clock.advance(3s);
             runSync(world.bob->calls->endCall());
         },
         "completed", "completed"},
        {"the callee refuses", [](VirtualClock&, TwoCallers& world) { runSync(world.bob->calls->rejectIncoming()); }, "declined",
         "declined"},
        {"the caller hangs up first", [](VirtualClock& clock, TwoCallers& world) {
             clock.advance(10s);
             runSync(world.amy->calls->endCall());
         }, "canceled", "missed"},
        {"the callee hangs up while ringing", [](VirtualClock&, TwoCallers& world) { runSync(world.bob->calls->endCall()); },
         "missed", "missed"},
        {"nobody answers", [](VirtualClock& clock, TwoCallers&) { clock.advance(45s); }, "missed", "missed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world goes first. Assigning alone would build the new one while the old still
        // runs on the same clock.
        world.reset();
        // Each row gets a file named after it, with spaces turned to dashes, so records of an
        // earlier row cannot add to the lists compared below.
        world = std::make_unique<TwoCallers>(clock, file(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        ring();
        c.end(clock, *world);
        world->exchange();
        // Comparing with a list of one also proves that a side did not store the call twice.
        EXPECT_EQ(outcomes(amy()), QStringList{QString::fromLatin1(c.caller)});
        EXPECT_EQ(outcomes(bob()), QStringList{QString::fromLatin1(c.callee)});
        for (const CallRecord& record : records(amy())) {
            EXPECT_TRUE(record.outgoing);
            // Ringing does not count: the row that waits ten seconds before hanging up still has
            // duration 0.
            EXPECT_EQ(record.durationSeconds, QLatin1String(c.caller) == QLatin1String("completed") ? 3 : 0);
        }
    }
}

TEST_F(CallRecords, AMissedInvitationIsDatedByItsPostingOnTheLocalClock)
{
    // The server runs three minutes ahead, so a posting time stored without conversion would lie
    // three minutes after the expected one.
    world->routes.skew = 3min;
    const Timestamp posted = clock.now();
    world->call(amy(), bob());
    // The callee has not polled yet and the 45 seconds of ringing are over. The record must carry
    // the posting time, not the moment 50 seconds later when the invitation is found.
    clock.advance(50s);
    world->settle();
    world->exchange();
    const std::vector<ChatMessage> stored = bob().callMessages(QStringLiteral("amy"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].createdAt, posted);
    // The message id is derived from the call id, so storing the same call again meets the same
    // message.
    EXPECT_EQ(stored[0].id, QStringLiteral("call-record-") + records(bob())[0].id);
    EXPECT_EQ(stored[0].status, QStringLiteral("call"));
    EXPECT_FALSE(stored[0].fromMe);
    EXPECT_EQ(records(bob())[0].endedAt, posted);
}

TEST_F(CallRecords, StoringTheSameCallAgainUpdatesItsOneMessage)
{
    CallRecordStore services{amy().user.state.get(), amy().user.store.get(), {}};
    CallRecord record;
    record.id = QStringLiteral("call-same");
    record.peerId = QStringLiteral("bob");
    record.outgoing = true;
    record.endedAt = clock.now();
    record.outcome = CallOutcome::canceled;
    runSync(recordCompletedCall(services, record));
    // The id is unchanged, so this second store has to overwrite outcome, duration and read-once
    // setting in the existing message.
    record.outcome = CallOutcome::completed;
    record.durationSeconds = 12;
    record.burnAfterRead = true;
    runSync(recordCompletedCall(services, record));
    // A missed-call store never replaces what is there.
    record.outcome = CallOutcome::missed;
    runSync(recordMissedCall(services, record));
    const std::vector<ChatMessage> stored = amy().callMessages(QStringLiteral("bob"));
    ASSERT_EQ(stored.size(), 1u);
    // Still completed, although the record last passed in says missed.
    EXPECT_EQ(CallRecord::decode(stored[0].body())->outcome, CallOutcome::completed);
    EXPECT_TRUE(stored[0].burnAfterRead);
    EXPECT_TRUE(stored[0].fromMe);

    // Without a session nothing is stored.
    amy().user.state->session().token.reset();
    // A new id, since a repeated one would leave the count at one whether or not the store went
    // through.
    record.id = QStringLiteral("call-other");
    runSync(recordCompletedCall(services, record));
    // The token is put back before the messages are counted, so the count is read with a session
    // in place.
    amy().user.state->session().token = QString::fromUtf8(amy().user.token);
    EXPECT_EQ(amy().callMessages(QStringLiteral("bob")).size(), 1u);
}

} // namespace
} // namespace kavo::test
