// The app's side of calls between two app states on one fake server: placing, accepting, the peers of
// invitations, the ring policy, the signal timer, the lock and the linked computer.
#include "calls/call_media_permission_denied.h"
#include "tests/calls/call_integration_world.h"

#include "base/async.h"
#include "tests/support/gate.h"
#include "model/user_account.h"

namespace kavo::test {
namespace {

using CallIntegration = CallIntegrationWorld;

// Builds a token of three parts joined by dots, the middle one holding the claims as URL-safe
// base64 without padding, the form a JWT uses. The last part is fixed text and is not computed
// from the claims.
QString linkedToken()
{
    const QByteArray claims = R"({"scope":"device-auth-v2","sub":"amy","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","did":"inst-7","exp":1767225600})";
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".sig");
}

// The flags change before the generation advances and the change is announced, so whoever reacts
// to the notice finds the state already locked.
void lockWithPassword(AppState& state)
{
    state.lock().appLockEnabled = true;
    state.lock().unlocked = false;
    state.lockGeneration().advance();
    state.notifyFeatureChange(StateSlice::lock);
}

TEST_F(CallIntegration, APlacedCallRingsTheContactAndASecondPlacingDuringItDoesNothing)
{
    ring(true);
    const std::optional<QString> callId = amy->calls().currentCallId();
    EXPECT_EQ(bob->calls().peer()->id, QStringLiteral("amy"));
    EXPECT_TRUE(bob->calls().video());
    // The second placing asks for an audio call while the first is a video call. An unchanged id
    // and a single invite show that it neither replaced the call nor sent anything.
    runSync(amy->integration->startCall(amy->contactOf(bob->user), false));
    settle();
    EXPECT_EQ(amy->calls().currentCallId(), callId);
    EXPECT_EQ(routes->typesFrom(QStringLiteral("amy")).count(QStringLiteral("invite")), 1);
}

TEST_F(CallIntegration, WithoutAMediaStackPlacingACallSaysCallsAreUnavailable)
{
    // The integration gets its services when it is built, so it has to be made again. bind()
    // overwrites the pointer, hence the old object is disposed and deleted first.
    amy->integration->dispose();
    delete amy->integration;
    amy->withoutStack = true;
    bind(*amy);
    // The failure is compared as text: the kind of error, a colon and the message. An integration
    // without a stack also has no call controller, which the null check below confirms.
    EXPECT_EQ(failureOf(amy->integration->startCall(amy->contactOf(bob->user), true)),
              std::string("StateError: ") + kCallsUnavailable);
    EXPECT_EQ(amy->integration->calls(), nullptr);
    settle();
    EXPECT_EQ(routes->typesFrom(QStringLiteral("amy")).count(QStringLiteral("invite")), 0);
}

// Placing a call first awaits the check of the contact's key. Each case changes the app state
// during that wait, so what was true at the start has to be looked at again before an invite goes
// out.
TEST_F(CallIntegration, ALockOrASessionChangeDuringTheKeyCheckStartsNothing)
{
    const std::vector<std::pair<const char*, std::function<void(AppState&)>>> cases = {
        {"lock", [](AppState& state) { lockWithPassword(state); }},
        {"session", [](AppState& state) { state.session().token = QStringLiteral("tok-other"); }},
        {"background", [](AppState& state) { state.lock().foreground = false; }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        Gate gate;
        // The check stops at the gate until the test opens it. The lambda refers to a gate local
        // to this pass, so placing has to be finished before the pass ends.
        amy->keyCheck = [&gate](Contact contact) -> QCoro::Task<Contact> {
            co_await gate.wait();
            co_return contact;
        };
        const std::optional<QString> token = amy->state().session().token;
        // The placing is already under way and waiting at the gate when the change is made. A
        // change before it would only test the first look at the state.
        SharedTask<void> placing(amy->integration->startCall(amy->contactOf(bob->user), false));
        change(amy->state());
        gate.open();
        ASSERT_TRUE(pumpUntil([&] { return placing.isDone(); }));
        settle();
        EXPECT_EQ(amy->calls().phase(), KavoCallPhase::idle);
        EXPECT_TRUE(routes->typesFrom(QStringLiteral("amy")).isEmpty());
        // Back as it was for the next case.
        amy->state().lock().appLockEnabled = false;
        amy->state().lock().unlocked = true;
        amy->state().lock().foreground = true;
        // The session case overwrote the token, which is why it was saved before the change.
        amy->state().session().token = token;
    }
}

TEST_F(CallIntegration, AcceptingAfterTheCallerHungUpDoesNothing)
{
    ring();
    runSync(amy->calls().endCall());
    exchange();
    ASSERT_NE(bob->calls().phase(), KavoCallPhase::incomingRinging);
    // The accept comes late, after bob has learned of the hang-up. It has to return without an
    // error, since runSync would pass one on, and must send nothing.
    runSync(bob->integration->acceptIncomingCall());
    settle();
    EXPECT_FALSE(routes->typesFrom(QStringLiteral("bob")).contains(QStringLiteral("accept")));
}

TEST_F(CallIntegration, AnAcceptedCallConnectsBothSides)
{
    ring();
    runSync(bob->integration->acceptIncomingCall());
    // Accepting alone does not connect anyone: the polls of exchange() carry the remaining
    // messages back and forth between the two sides.
    exchange();
    EXPECT_EQ(amy->calls().phase(), KavoCallPhase::connected);
    EXPECT_EQ(bob->calls().phase(), KavoCallPhase::connected);
}

TEST_F(CallIntegration, AnInvitationFromANonContactRefreshesTheContactsOnceAndDoesNotRing)
{
    bob->state().contacts().contacts.clear();
    // The call is placed by hand because ring() asserts that bob rings. Only bob's contacts were
    // cleared, so amy can still look him up, and his refresh merely counts, which leaves her
    // unknown to him afterwards too.
    runSync(amy->integration->startCall(amy->contactOf(bob->user), false));
    ASSERT_TRUE(pumpUntil([&] { return routes->typesFrom(QStringLiteral("amy")).contains(QStringLiteral("invite")); }));
    runSync(bob->integration->syncCallSignalsSafely());
    settle();
    EXPECT_EQ(bob->contactRefreshes, 1);
    EXPECT_EQ(bob->calls().phase(), KavoCallPhase::idle);
}

// A call that may not alert is still an incoming call: ring() asserts incomingRinging in each
// case, and only shouldAlertIncomingCall() differs. The switches for audio and video act
// separately, so video calls turned off still let an audio call ring.
TEST_F(CallIntegration, TheRingFollowsPushAndTheCallPreferenceOfItsKind)
{
    struct Case {
        const char* name;
        bool push;
        bool audioCalls;
        bool videoCalls;
        bool video;
        bool rings;
    };
    const Case cases[] = {
        {"push off", false, true, true, false, false},
        {"video calls off, video call", true, true, false, true, false},
        {"video calls off, audio call", true, true, false, false, true},
        {"audio calls off, video call", true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bob->state().onboarding().pushNotificationsEnabled = c.push;
        bob->state().session().user->notificationPreferences.audioCalls = c.audioCalls;
        bob->state().session().user->notificationPreferences.videoCalls = c.videoCalls;
        ring(c.video);
        EXPECT_EQ(bob->integration->shouldAlertIncomingCall(), c.rings);
        runSync(amy->calls().endCall());
        exchange();
        // Both sides put the ended call away so that the next case can place a new one.
        amy->calls().resetEndedCall();
        bob->calls().resetEndedCall();
    }
}

TEST_F(CallIntegration, ALinkedComputerNeverPollsCallSignalsEvenInFront)
{
    amy->state().session().token = linkedToken();
    // The app is in front, so being in the background cannot be the reason for the missing polls;
    // the token is what differs. Both entry points are tried, the one that is called safe and the
    // plain one.
    ASSERT_TRUE(amy->state().lock().foreground);
    const int before = routes->syncs();
    runSync(amy->integration->syncCallSignalsSafely());
    runSync(amy->integration->syncSignals());
    EXPECT_EQ(routes->syncs(), before);
}

TEST_F(CallIntegration, TheSignalTimerPollsOnlyWhileACallWaitsForThePeer)
{
    amy->integration->updateCallSignalTimer();
    EXPECT_FALSE(amy->integration->callSignalTimerArmed());
    ring();
    ASSERT_TRUE(amy->calls().awaitingPeerSignal());
    EXPECT_TRUE(amy->integration->callSignalTimerArmed());
    int before = routes->syncs();
    clock.advance(kavo::CallIntegration::callSignalInterval);
    // The count covers both sides, but bob does not poll here, as checked below, so the rise is
    // amy's.
    ASSERT_TRUE(pumpUntil([&] { return routes->syncs() > before; }));
    settle();
    // The callee rings without waiting for a signal: its timer runs but does not poll.
    EXPECT_TRUE(bob->integration->callSignalTimerArmed());
    EXPECT_FALSE(bob->calls().awaitingPeerSignal());
    runSync(amy->calls().endCall());
    settle();
    amy->integration->syncSystemCalls();
    EXPECT_FALSE(amy->integration->callSignalTimerArmed());
    before = routes->syncs();
    clock.advance(std::chrono::seconds(5));
    settle();
    // bob has not polled since amy hung up, so his side still knows the call. Five seconds without
    // a new sync therefore cover both his timer and amy's, which is no longer armed.
    EXPECT_EQ(routes->syncs(), before);
}

TEST_F(CallIntegration, ALockWhileConnectingReturnsTheCalleeToRinging)
{
    ring();
    // Holding this step keeps the accept in the connecting phase, so the lock falls in the middle
    // of it. Once the wait ends, the accept notices the lock and bob's call goes back to ringing,
    // where it can be accepted again.
    bob->stack.script().hold(QStringLiteral("setRemoteDescription"));
    SharedTask<void> accepting(bob->integration->acceptIncomingCall());
    ASSERT_TRUE(pumpUntil([&] { return bob->calls().phase() == KavoCallPhase::connecting; }));
    lockWithPassword(bob->state());
    bob->stack.script().endWaiting();
    ASSERT_TRUE(pumpUntil([&] { return bob->calls().phase() == KavoCallPhase::incomingRinging; }));
    (void)pumpUntil([&] { return accepting.isDone(); });
}

TEST_F(CallIntegration, ATranscriptionRunningWhenACallBecomesActiveIsUndoneAtTheNextChange)
{
    EXPECT_EQ(bob->transcriptClears, 0);
    ring();
    // How many changes ringing causes is not fixed, so bob's count only has to rise. For amy a
    // single change is made by hand, and exactly one more clearing is expected.
    EXPECT_GT(bob->transcriptClears, 0);
    const int before = amy->transcriptClears;
    amy->integration->syncSystemCalls();
    EXPECT_EQ(amy->transcriptClears, before + 1);
}

TEST_F(CallIntegration, TheSessionEndEndsTheCallWithoutTellingThePeerAndNoLockInvalidatesAnActiveCall)
{
    ring();
    lockWithPassword(amy->state());
    // An outgoing call that already rings survives the lock, unlike the half-made accept above.
    EXPECT_EQ(amy->calls().phase(), KavoCallPhase::outgoingRinging);
    runSync(amy->integration->endCallForSessionClear());
    EXPECT_FALSE(amy->calls().isActive());
    EXPECT_FALSE(routes->typesFrom(QStringLiteral("amy")).contains(QStringLiteral("end")));
}

TEST_F(CallIntegration, TheFloatingFlagTellsItsChangesOnly)
{
    int notes = 0;
    QObject::connect(amy->integration, &kavo::CallIntegration::callChanged, [&notes] { ++notes; });
    amy->integration->setCallFloating(true);
    amy->integration->setCallFloating(true);
    EXPECT_TRUE(amy->integration->callFloating());
    amy->integration->setCallFloating(false);
    // Three calls give two notices: off to on, nothing for the repeated on, then on to off.
    EXPECT_EQ(notes, 2);
}

} // namespace
} // namespace kavo::test
