// The life of a call on the engine: the timers on the virtual clock, every way a call ends halfway
// through its set-up, the suspended answer, and disposal.
#include "tests/calls/call_world.h"

namespace kavo::test {
namespace {

using CallEngine = CallWorld;
using namespace std::chrono_literals;

TEST_F(CallEngine, RingingStopsAfter45SecondsOfServerTimeWhateverTheLocalClockSays)
{
    for (const auto skew : {-5min, 5min}) {
        SCOPED_TRACE(skew.count());
        // Set before ringing, so that bob meets the skewed server time while the call is being set
        // up and has to measure exactly this offset.
        world->routes.skew = skew;
        ring();
        EXPECT_EQ(bob().calls->serverClockOffset(), std::chrono::microseconds(skew));
        // The deadline is kept in local time with the skew taken out: 45 s from now in both
        // passes. Uncorrected, a 5 minute skew would end the ring at once or let it run minutes
        // too long.
        EXPECT_EQ(bob().calls->ringDeadline(), clock.now().plusMicros(45'000'000));
        clock.advance(44s);
        EXPECT_EQ(amy().calls->phase(), KavoCallPhase::outgoingRinging);
        EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
        clock.advance(1s);
        world->exchange();
        EXPECT_EQ(amy().calls->phase(), KavoCallPhase::ended);
        EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
        EXPECT_EQ(outcomes(amy()).last(), QStringLiteral("missed"));
        EXPECT_EQ(outcomes(bob()).last(), QStringLiteral("missed"));
        // Both engines must leave the ended call before the next pass can ring. The outcomes are
        // kept, which is why bob has two at the end.
        amy().calls->resetEndedCall();
        bob().calls->resetEndedCall();
    }
    EXPECT_EQ(outcomes(bob()).size(), 2);
}

TEST_F(CallEngine, ThirtySecondsInConnectingFailTheCall)
{
    ring();
    // Bob's accept stops at createAnswer: amy has already heard of the accept and is connecting,
    // but no answer exists yet.
    SharedTask<void> accepting = acceptHolding(QStringLiteral("createAnswer"));
    world->exchange();
    ASSERT_EQ(amy().calls->phase(), KavoCallPhase::connecting);
    // 29 s is within the limit; one more second makes 30 and fails both sides.
    clock.advance(29s);
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connecting);
    clock.advance(1s);
    for (CallSide* side : {&amy(), &bob()}) {
        EXPECT_EQ(side->calls->phase(), KavoCallPhase::failed);
        ASSERT_TRUE(side->calls->errorText());
        EXPECT_TRUE(side->calls->errorText()->contains(QStringLiteral("Call connection timed out")));
    }
    // The held step completes after the call has failed. The accept must still run to its end
    // instead of hanging, and must drop what it made.
    bob().stack.script().release(QStringLiteral("createAnswer"));
    ASSERT_TRUE(pumpUntil([&] { return accepting.isDone(); }));
    world->exchange();
    // Comparing the whole list also shows that the late completion added no second outcome.
    EXPECT_EQ(outcomes(amy()), QStringList{"failed"});
    EXPECT_EQ(outcomes(bob()), QStringList{"failed"});
    // The abandoned answer never went out.
    EXPECT_FALSE(world->routes.typesFrom(QStringLiteral("bob")).contains(QStringLiteral("answer")));
}

TEST_F(CallEngine, TheCallerHangingUpWhileTheCalleeCapturesReleasesTheLateStream)
{
    ring();
    SharedTask<void> accepting = acceptHolding(QStringLiteral("getUserMedia"));
    world->settle();
    runSync(amy().calls->endCall());
    world->exchange();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
    // The capture succeeds only now, when the call is already over. Its stream has no call to
    // belong to, so the accept itself has to release it or the devices would stay in use.
    bob().stack.script().release(QStringLiteral("getUserMedia"));
    ASSERT_TRUE(pumpUntil([&] { return accepting.isDone(); }));
    ASSERT_EQ(bob().stack.streams.size(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return bob().stack.streams[0]->released(); }));
    // The same hang-up is recorded from each side: canceled for the caller, missed for the callee.
    EXPECT_EQ(outcomes(bob()), QStringList{"missed"});
    EXPECT_EQ(outcomes(amy()), QStringList{"canceled"});
}

TEST_F(CallEngine, TheCallerHangingUpBetweenAcceptAndAnswerEndsTheCallee)
{
    ring();
    SharedTask<void> accepting = acceptHolding(QStringLiteral("createAnswer"));
    world->exchange();
    ASSERT_EQ(amy().calls->phase(), KavoCallPhase::connecting);
    // Amy hangs up while connecting, not ringing, yet the outcomes are those of an unanswered call
    // because it never connected.
    runSync(amy().calls->endCall());
    world->exchange();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
    bob().stack.script().release(QStringLiteral("createAnswer"));
    ASSERT_TRUE(pumpUntil([&] { return accepting.isDone(); }));
    world->settle();
    EXPECT_FALSE(world->routes.typesFrom(QStringLiteral("bob")).contains(QStringLiteral("answer")));
    EXPECT_EQ(outcomes(amy()), QStringList{"canceled"});
    EXPECT_EQ(outcomes(bob()), QStringList{"missed"});
}

TEST_F(CallEngine, AnEndWaitsForItsHeldInvitation)
{
    // Holding the route keeps the invitation open at the server, so the hang-up happens while its
    // fate is unknown.
    world->server.hold("POST", QStringLiteral("/calls/signal"));
    SharedTask<void> starting(amy().calls->startOutgoing(amy().peerOf(bob().user), false));
    ASSERT_TRUE(pumpUntil([&] { return world->server.openHeld() == 1; }));
    // For the user the call ends at once. The end signal is held back: one request is still open
    // and nothing has been posted.
    runSync(amy().calls->endCall());
    ASSERT_TRUE(pumpUntil([&] { return starting.isDone(); }));
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::ended);
    EXPECT_EQ(world->server.openHeld(), 1);
    EXPECT_TRUE(world->routes.posted().empty());
    // The hold is lifted before the waiting request is released, so the end signal that follows is
    // not caught by it as well. An end overtaking its invitation would leave bob ringing for a
    // call that is over.
    world->server.unhold("POST", QStringLiteral("/calls/signal"));
    world->server.releaseHeld();
    world->settle();
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("amy")), (QStringList{"invite", "end"}));
    world->exchange();
    EXPECT_EQ(outcomes(amy()), QStringList{"canceled"});
    EXPECT_EQ(outcomes(bob()), QStringList{"missed"});
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
}

TEST_F(CallEngine, ALockWhileConnectingRingsAgainAndASecondAcceptAnswersTheSameOffer)
{
    ring();
    // Remembered so that the return to ringing can be shown to keep the first deadline and not to
    // start another 45 s.
    const std::optional<Timestamp> deadline = bob().calls->ringDeadline();
    SharedTask<void> accepting = acceptHolding(QStringLiteral("getUserMedia"));
    world->settle();
    ASSERT_EQ(bob().calls->phase(), KavoCallPhase::connecting);
    // Refusing media stands in for the lock, while the first accept is still waiting for its
    // capture.
    bob().mediaAllowed = false;
    runSync(bob().calls->suspendPendingAnswer());
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
    EXPECT_EQ(bob().calls->ringDeadline(), deadline);
    bob().stack.script().release(QStringLiteral("getUserMedia"));
    // The first accept finishes late and must not move the call out of ringing, since it was
    // suspended in the meantime.
    ASSERT_TRUE(pumpUntil([&] { return accepting.isDone(); }));
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);

    // Ten seconds are well inside the 45 s ring, so the second accept is still in time.
    clock.advance(10s);
    bob().mediaAllowed = true;
    runSync(bob().calls->acceptIncoming());
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::connected);
    world->exchange();
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    // One answer in all: the abandoned accept sent none. One offer as well, so the second accept
    // used the offer bob already had.
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("bob")).count(QStringLiteral("answer")), 1);
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("amy")).count(QStringLiteral("offer")), 1);
}

TEST_F(CallEngine, ALockAfterTheRingDeadlineEndsTheCallAsMissedAndTellsTheCaller)
{
    ring();
    // Accepting at 40 s stops the ring from timing out. After 6 s more, 46 s have passed the 45 s
    // deadline, but connecting has used only 6 of its 30 s, so it is the suspension that ends the
    // call.
    clock.advance(40s);
    SharedTask<void> accepting = acceptHolding(QStringLiteral("getUserMedia"));
    world->exchange();
    ASSERT_EQ(amy().calls->phase(), KavoCallPhase::connecting);
    clock.advance(6s);
    bob().mediaAllowed = false;
    runSync(bob().calls->suspendPendingAnswer());
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
    bob().stack.script().release(QStringLiteral("getUserMedia"));
    ASSERT_TRUE(pumpUntil([&] { return accepting.isDone(); }));
    world->exchange();
    // Without this signal amy would stay in connecting until her own timeout and record a failure
    // instead of a missed call.
    EXPECT_TRUE(world->routes.typesFrom(QStringLiteral("bob")).contains(QStringLiteral("end")));
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::ended);
    EXPECT_EQ(outcomes(bob()), QStringList{"missed"});
    EXPECT_EQ(outcomes(amy()), QStringList{"missed"});
}

TEST_F(CallEngine, NoCallStartsWhileOneIsActiveOrMediaIsRefused)
{
    amy().mediaAllowed = false;
    runSync(amy().calls->startOutgoing(amy().peerOf(bob().user), false));
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::idle);
    amy().mediaAllowed = true;
    ring();
    const std::optional<QString> first = amy().calls->currentCallId();
    // Asking for a video call makes an accidental restart visible: the call id and the video flag
    // must both stay those of the first call.
    runSync(amy().calls->startOutgoing(amy().peerOf(bob().user), true));
    EXPECT_EQ(amy().calls->currentCallId(), first);
    EXPECT_FALSE(amy().calls->video());
    // Resetting must leave a call that has not ended untouched.
    amy().calls->resetEndedCall();
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::outgoingRinging);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->startsWith(QStringLiteral("call-")));
}

TEST_F(CallEngine, AfterDisposalNoWaitResumesAndNoSignalIsSent)
{
    world->server.hold("POST", QStringLiteral("/calls/signal"));
    SharedTask<void> starting(amy().calls->startOutgoing(amy().peerOf(bob().user), false));
    ASSERT_TRUE(pumpUntil([&] { return world->server.openHeld() == 1; }));
    // A poll is left open beside the invitation, so disposal meets two different waits at once.
    world->server.hold("GET", QStringLiteral("/calls/sync"));
    SharedTask<void> polling(amy().calls->syncSignals());
    ASSERT_TRUE(pumpUntil([&] { return world->server.openHeld() == 2; }));
    amy().calls->dispose();
    // Both tasks must finish while the server still holds their replies, so disposal itself has to
    // end the waits.
    ASSERT_TRUE(pumpUntil([&] { return starting.isDone() && polling.isDone(); }));
    // The interrupted poll ends quietly; disposal is not reported to its caller as an error.
    EXPECT_EQ(failureOf(polling.join()), "no failure");
    world->server.unhold("POST", QStringLiteral("/calls/signal"));
    world->server.unhold("GET", QStringLiteral("/calls/sync"));
    // The late replies now reach a disposed engine, which must neither acknowledge signals nor
    // send anything further.
    world->server.releaseHeld();
    world->settle();
    // 60 s is past the 45 s ring limit, so a timer that survived disposal would fire here and
    // change the phase.
    clock.advance(60s);
    world->settle();
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("amy")), QStringList{"invite"});
    EXPECT_TRUE(world->routes.acknowledged().isEmpty());
    // Disposal does not end the call in the ordinary sense: the phase stays as it was, and no end
    // signal joins the invitation.
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::outgoingRinging);
    EXPECT_TRUE(amy().calls->isDisposed());
}

} // namespace
} // namespace kavo::test
