// Two users call each other through the fake server: a whole call, and both calling at the same moment.
#include "tests/calls/call_world.h"

namespace kavo::test {
namespace {

using CallTwoUsers = CallWorld;

// Takes one video call from the invitation to the stored records and checks what each side has
// sent or built at every stage.
TEST_F(CallTwoUsers, AWholeCallConnectsAndLeavesOneCompletedRecordOnEachSide)
{
    world->call(amy(), bob(), true);
    ASSERT_EQ(amy().calls->phase(), KavoCallPhase::outgoingRinging);
    // Two more local candidates of the caller, before the callee has any description.
    FakeCallPeerConnection& caller = *amy().stack.connections.at(0);
    caller.gather({QStringLiteral("candidate:amy-2"), QStringLiteral("0"), 0});
    // Lets the first candidate go out before the next is gathered, which keeps their order certain
    // for the checks on the callee.
    world->settle();
    caller.gather({QStringLiteral("candidate:amy-3"), QStringLiteral("1"), 1});
    world->exchange();

    // The offer came with the invitation and waits: nothing is built before the user accepts.
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
    EXPECT_TRUE(bob().calls->video());
    EXPECT_TRUE(bob().stack.connections.empty());
    QStringList sent = world->routes.typesFrom(QStringLiteral("amy"));
    EXPECT_EQ(sent.first(), QStringLiteral("invite"));
    // Only the invitation's place is fixed. The rest is sorted, so the test does not depend on how
    // offer and candidates interleave.
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"candidate", "candidate", "candidate", "invite", "offer"}));

    runSync(bob().calls->acceptIncoming());
    FakeCallPeerConnection& callee = *bob().stack.connections.at(0);
    // All three candidates had waited for the user to accept: the connection's first one and the
    // two gathered above.
    ASSERT_EQ(callee.addedCandidates().size(), 3u);
    EXPECT_EQ(callee.addedCandidates()[1].candidate, QStringLiteral("candidate:amy-2"));
    EXPECT_EQ(callee.addedCandidates()[2].candidate, QStringLiteral("candidate:amy-3"));
    EXPECT_EQ(callee.addedCandidates()[2].sdpMLineIndex, 1);
    // The remote description came before the first candidate was handed over.
    const auto& calls = bob().stack.script().calls();
    // Gives the index of the first such call, or the number of calls if there is none, so a
    // missing remote description fails the comparison below.
    const auto position = [&calls](const QString& operation) {
        return std::find_if(calls.begin(), calls.end(), [&](const FakeCallRecord& r) { return r.operation == operation; }) -
               calls.begin();
    };
    EXPECT_LT(position(QStringLiteral("setRemoteDescription")), position(QStringLiteral("addCandidate")));
    world->exchange();
    ASSERT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    ASSERT_EQ(bob().calls->phase(), KavoCallPhase::connected);
    sent = world->routes.typesFrom(QStringLiteral("bob"));
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"accept", "answer", "candidate"}));

    // 61.9 s must count as 61 full seconds, here and in the stored records.
    clock.advance(std::chrono::milliseconds(61'900));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(amy().calls->duration()).count(), 61);
    runSync(amy().calls->endCall());
    world->exchange();
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::ended);
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
    // A second round delivers nothing new and records nothing again.
    world->exchange();
    for (CallSide* side : {&amy(), &bob()}) {
        const std::vector<CallRecord> stored = records(*side);
        ASSERT_EQ(stored.size(), 1u) << side->user.id.toStdString();
        EXPECT_EQ(stored[0].outcome, CallOutcome::completed);
        EXPECT_EQ(stored[0].durationSeconds, 61);
        EXPECT_TRUE(stored[0].video);
        // Only the caller's record is outgoing.
        EXPECT_EQ(stored[0].outgoing, side == &amy());
    }
    // No signal is left waiting for either user.
    EXPECT_EQ(world->routes.pending(QStringLiteral("amy")) + world->routes.pending(QStringLiteral("bob")), 0);
}

// When the invitations cross, neither call wins: each side refuses the other's with busy and ends
// its own.
TEST_F(CallTwoUsers, BothCallingAtOnceEndsBothBusyCleanlyAndTheNextCallConnects)
{
    // Both calls are started before either is awaited, so that neither side knows of the other's
    // invitation when it begins.
    SharedTask<void> fromAmy(amy().calls->startOutgoing(amy().peerOf(bob().user), false));
    SharedTask<void> fromBob(bob().calls->startOutgoing(bob().peerOf(amy().user), false));
    ASSERT_TRUE(pumpUntil([&] { return fromAmy.isDone() && fromBob.isDone(); }));
    world->exchange();

    for (CallSide* side : {&amy(), &bob()}) {
        EXPECT_EQ(side->calls->phase(), KavoCallPhase::ended) << side->user.id.toStdString();
        const std::vector<CallRecord> stored = records(*side);
        // One record for the side's own call, which met a busy peer, and one for the invitation it
        // refused, stored as missed.
        ASSERT_EQ(stored.size(), 2u) << side->user.id.toStdString();
        QStringList seen;
        for (const CallRecord& record : stored)
            seen << QStringLiteral("%1 %2").arg(record.outgoing ? "out" : "in", callOutcomeName(record.outcome));
        // The order of the two records is not part of the test.
        seen.sort();
        EXPECT_EQ(seen, (QStringList{"in missed", "out busy"})) << side->user.id.toStdString();
        // Each answered the other's invitation busy, once.
        EXPECT_EQ(world->routes.typesFrom(side->user.id).count(QStringLiteral("busy")), 1);
        // Whatever was opened for the failed call must be given back: every connection closed and
        // every stream released.
        for (const auto& connection : side->stack.connections) EXPECT_TRUE(connection->closed());
        for (const auto& stream : side->stack.streams) EXPECT_TRUE(stream->released());
        // An ended call keeps its phase and peer until it is reset, and only then is the side idle
        // for the next one.
        side->calls->resetEndedCall();
        EXPECT_EQ(side->calls->phase(), KavoCallPhase::idle);
        EXPECT_FALSE(side->calls->peer());
    }

    // A normal call between the same two users shows that the collision left nothing behind that
    // blocks them.
    ring();
    connect();
}

} // namespace
} // namespace kavo::test
