// ICE recovery of a connected call on the fake stack: restarts after trouble, led by the caller, their
// budget and its refill, the 12 s deadline, the callee's request, and a dropped network the call survives.
#include "tests/calls/call_path_world.h"

namespace kavo::test {
namespace {

using CallIceRecovery = CallPathWorld;
using namespace std::chrono_literals;

// The restart offer is tied to exactly 2000 ms after the drop: at 1999 ms amy has sent only the
// offer of the original connect, and one more millisecond brings the second. awaitingPeerSignal()
// already turns true at the drop itself, before any offer exists, and stays so until the answer
// has brought the connection back.
TEST_F(CallIceRecovery, ADisconnectedConnectionRestartsAfterTwoSecondsAndTheAnswerClearsRecovery)
{
    ring();
    connect();
    EXPECT_FALSE(amy().calls->awaitingPeerSignal());
    line(amy()).setState(QStringLiteral("disconnected"), QStringLiteral("disconnected"));
    EXPECT_TRUE(amy().calls->awaitingPeerSignal());
    clock.advance(1999ms);
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 1);
    clock.advance(1ms);
    world->settle();
    ASSERT_EQ(count(amy(), QStringLiteral("offer")), 2);
    EXPECT_EQ(amy().stack.script().last(QStringLiteral("createOffer"))["iceRestart"], true);
    const Json restart = sent(amy(), QStringLiteral("offer")).back();
    // An ICE restart is marked twice, in the options given to the stack and in the message for the
    // peer. The missing credential_refresh field keeps it apart from an offer that renews
    // credentials.
    EXPECT_EQ(restart.value("restart_ice", Json()), true);
    EXPECT_FALSE(restart.contains("credential_refresh"));

    world->exchange();
    EXPECT_EQ(runSync(line(amy()).connectionState()), QStringLiteral("connected"));
    EXPECT_FALSE(amy().calls->awaitingPeerSignal());
    // These 20 s run well past the 12 s deadline, so a deadline still armed after the reconnection
    // would find its moment here.
    clock.advance(20s);
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::connected);
}

TEST_F(CallIceRecovery, AFailedConnectionRestartsAtOnce)
{
    ring();
    connect();
    line(amy()).setState(QStringLiteral("failed"), QStringLiteral("failed"));
    // No time passes here, so the second offer cannot come from the two-second wait that a mere
    // disconnect gets.
    clock.advance(0s);
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    world->exchange();
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    EXPECT_FALSE(amy().calls->awaitingPeerSignal());
}

TEST_F(CallIceRecovery, TwoRestartsPerBudgetAndTheBudgetRefillsThirtySecondsAfterConnecting)
{
    ring();
    connect();
    // The loop value is the total of offers expected after each pass. The connect made the first,
    // so the two restarts bring the total to 2 and then 3.
    for (int restart = 2; restart <= 3; ++restart) {
        line(amy()).setState(QStringLiteral("failed"), QStringLiteral("failed"));
        clock.advance(0s);
        world->settle();
        EXPECT_EQ(count(amy(), QStringLiteral("offer")), restart);
        world->exchange();
        // Each pass has to end connected, otherwise the next failure would belong to the same
        // trouble instead of opening a new one.
        ASSERT_EQ(runSync(line(amy()).connectionState()), QStringLiteral("connected"));
    }
    // The third trouble within the budget: no restart, only the deadline.
    line(amy()).setState(QStringLiteral("disconnected"), QStringLiteral("disconnected"));
    // Three seconds are past the 2 s after which a restart would have gone out, yet far from the
    // 12 s at which the call would fail.
    clock.advance(3s);
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 3);
    // Back by itself: 30 s after this connected mark the budget is full again.
    line(amy()).setState(QStringLiteral("connected"), QStringLiteral("connected"));
    // One second short of the refill: the budget is still spent, so the failure that follows
    // leaves the total at 3.
    clock.advance(29s);
    line(amy()).setState(QStringLiteral("failed"), QStringLiteral("failed"));
    clock.advance(0s);
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 3);
    line(amy()).setState(QStringLiteral("connected"), QStringLiteral("connected"));
    // Now the full 30 s pass between the connected mark and the failure, so a restart is granted
    // again and the total goes from 3 to 4.
    clock.advance(30s);
    line(amy()).setState(QStringLiteral("failed"), QStringLiteral("failed"));
    clock.advance(0s);
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 4);
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
}

TEST_F(CallIceRecovery, TwelveSecondsAfterTheFirstTroubleTheCallFailsUnlessItReconnected)
{
    ring();
    connect();
    // The deadline counts from this moment: 5 s + 6.999 s = 11.999 s still leaves the call
    // connected, and the last millisecond makes it 12 s. Had the failure after 5 s started a new
    // count, the call would live until 17 s.
    line(amy()).setState(QStringLiteral("disconnected"), QStringLiteral("disconnected"));
    clock.advance(5s);
    // Still down, and a second trouble does not move the deadline.
    line(amy()).setState(QStringLiteral("failed"), QStringLiteral("failed"));
    clock.advance(6999ms);
    world->settle();
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    clock.advance(1ms);
    world->settle();
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::failed);
    ASSERT_TRUE(amy().calls->errorText());
    EXPECT_TRUE(amy().calls->errorText()->contains(QStringLiteral("WebRTC connection failed")));
    // amy's failure reaches bob with the next polls. For him the call has ended; he does not
    // report a failure of his own.
    world->exchange();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
    // A call that was connected leaves the record of its time.
    ASSERT_EQ(records(amy()).size(), 1u);
    EXPECT_EQ(records(amy())[0].outcome, CallOutcome::completed);
    // The time in trouble counts as call time: 5 s + 6.999 s + 1 ms after connecting give 12 s.
    EXPECT_EQ(records(amy())[0].durationSeconds, 12);
}

TEST_F(CallIceRecovery, TheCalleeAsksWithAnAcceptAndTheCallerRestartsAtOnce)
{
    ring();
    connect();
    // Only bob's connection drops. amy's stays connected, so her restart further down can only
    // come from his request.
    line(bob()).setState(QStringLiteral("disconnected"), QStringLiteral("disconnected"));
    clock.advance(2s);
    world->settle();
    // The first accept answered the invitation. The second is sent after the same two seconds a
    // caller would wait before its own restart.
    ASSERT_EQ(count(bob(), QStringLiteral("accept")), 2);
    const Json request = sent(bob(), QStringLiteral("accept")).back();
    EXPECT_EQ(request.value("restart_ice", Json()), true);
    EXPECT_EQ(request.value("video", Json()), false);
    EXPECT_FALSE(request.contains("credential_refresh"));
    // The callee never makes an offer of its own.
    EXPECT_EQ(count(bob(), QStringLiteral("offer")), 0);

    // A single poll by amy hands her the request without bob seeing her new offer yet, so the
    // offer can be checked before exchange() carries it on.
    EXPECT_EQ(amy().poll(), "no failure");
    world->settle();
    clock.advance(0s);
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    EXPECT_EQ(sent(amy(), QStringLiteral("offer")).back().value("restart_ice", Json()), true);
    world->exchange();
    EXPECT_EQ(runSync(line(bob()).connectionState()), QStringLiteral("connected"));
    EXPECT_FALSE(bob().calls->awaitingPeerSignal());
    // The caller's connection never went down: its deadline finds it connected and ends the recovery.
    EXPECT_TRUE(amy().calls->awaitingPeerSignal());
    clock.advance(12s);
    world->settle();
    EXPECT_FALSE(amy().calls->awaitingPeerSignal());
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::connected);
}

TEST_F(CallIceRecovery, ADroppedNetworkComesBackAndTheCallGoesOnWithoutARecord)
{
    ring();
    connect();
    // Ten seconds of undisturbed call come first, so the duration at the end shows whether the
    // count began anew at the reconnection.
    clock.advance(10s);
    for (CallSide* side : {&amy(), &bob()}) line(*side).setState(QStringLiteral("disconnected"), QStringLiteral("disconnected"));
    EXPECT_TRUE(amy().calls->awaitingPeerSignal());
    EXPECT_TRUE(bob().calls->awaitingPeerSignal());
    clock.advance(2s);
    world->settle();
    // Both sides are in trouble at once, but the new offer comes from the caller, and bob's second
    // answer below belongs to it.
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    world->exchange();
    for (CallSide* side : {&amy(), &bob()}) {
        SCOPED_TRACE(side->user.id.toStdString());
        EXPECT_EQ(runSync(line(*side).connectionState()), QStringLiteral("connected"));
        EXPECT_EQ(side->calls->phase(), KavoCallPhase::connected);
        EXPECT_FALSE(side->calls->awaitingPeerSignal());
    }
    EXPECT_EQ(count(bob(), QStringLiteral("answer")), 2);
    // Past the deadline of the trouble the call runs on, its duration counted from the first connection.
    clock.advance(20s);
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    // 10 s before the drop, 2 s until the restart and 20 s after it make 32 s. Counting from the
    // reconnection would give 20.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(amy().calls->duration()).count(), 32);
    // A record is left when a call finishes, as in the deadline test above. This one is still
    // running, so neither side may have one.
    EXPECT_TRUE(records(amy()).empty());
    EXPECT_TRUE(records(bob()).empty());
}

} // namespace
} // namespace kavo::test
