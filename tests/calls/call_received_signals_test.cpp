// Received signals: the sender's key, senders who are no contacts, and which invitations ring, are refused,
// answered busy or only recorded.
#include "tests/calls/call_world.h"

#include "session/app_state.h"

namespace kavo::test {
namespace {

using CallReceivedSignals = CallWorld;
using namespace std::chrono_literals;

TEST_F(CallReceivedSignals, AnotherKeyForTheCurrentCallFailsItAndIsReported)
{
    ring();
    // Changed only after the ringing began, so the invitation was accepted under the real key and
    // the next signal is the first to show another.
    world->routes.setPresentedKey(QStringLiteral("amy"), QStringLiteral("another-key"));
    // A late candidate gives Amy something to send within the current call; that signal carries
    // the changed key to Bob.
    amy().stack.connections.at(0)->gather({QStringLiteral("candidate:late"), QStringLiteral("0"), 0});
    world->exchange();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::failed);
    ASSERT_TRUE(bob().calls->errorText());
    EXPECT_TRUE(bob().calls->errorText()->contains(QStringLiteral("Safety key changed")));
    // The report names the sender, the key known so far and the key presented, in that order.
    EXPECT_EQ(bob().keyMismatches, QStringList{QStringLiteral("amy|") + amy().user.publicKey + QStringLiteral("|another-key")});
    EXPECT_EQ(outcomes(bob()), QStringList{"failed"});
    // The caller was told "end" and never connected.
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::ended);
    EXPECT_EQ(outcomes(amy()), QStringList{"missed"});
}

TEST_F(CallReceivedSignals, AnInvitationWithAnotherKeyNeverRings)
{
    // Set before the call, so the invitation itself shows the other key. No call ever exists on
    // Bob's side, which is why there is a report but neither a failed phase nor a record.
    world->routes.setPresentedKey(QStringLiteral("amy"), QStringLiteral("another-key"));
    world->call(amy(), bob());
    world->exchange();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::idle);
    EXPECT_EQ(bob().keyMismatches.size(), 1);
    EXPECT_TRUE(outcomes(bob()).isEmpty());
}

TEST_F(CallReceivedSignals, ASenderWhoIsNoContactIsLookedUpOnceAndIgnored)
{
    bob().user.state->contacts().contacts.clear();
    world->call(amy(), bob());
    world->exchange();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::idle);
    // One refresh is tried in case the contact is merely new. As Amy is still unknown afterwards,
    // Bob sends nothing, not even a refusal.
    EXPECT_EQ(bob().contactRefreshes, 1);
    EXPECT_TRUE(world->routes.typesFrom(QStringLiteral("bob")).isEmpty());
    // The ignored signal is still used up, so it does not come back with the next poll.
    EXPECT_EQ(world->routes.pending(QStringLiteral("bob")), 0);
}

TEST_F(CallReceivedSignals, InvitationsThatNeverRing)
{
    struct Case {
        const char* name;
        // Runs after Amy has sent the invitation and before Bob has fetched it, so a decline or
        // dismissal here concerns a call Bob's side has not seen yet.
        std::function<void(TwoCallers&, const QString& callId)> before;
        QStringList bobSends;
        QStringList bobRecords;
        QStringList amyRecords;
    };
    // Only a decline and a busy group call are answered. A listed end or a dismissal is silent, so
    // Amy has no record yet: her call is still waiting. In the expired case both sides record
    // "missed" without any signal from Bob.
    const std::vector<Case> cases = {
        {"expired", [](TwoCallers&, const QString&) {}, {}, {"missed"}, {"missed"}},
        {"listed as ended",
         [](TwoCallers& world, const QString& id) { world.routes.endedCallIds[QStringLiteral("bob")] = {id}; },
         {},
         {"missed"},
         {}},
        {"declined before seen", [](TwoCallers& world, const QString& id) { runSync(world.bob->calls->declineIncoming(id)); },
         {"reject"}, {"declined"}, {"declined"}},
        {"dismissed before seen",
         [](TwoCallers& world, const QString& id) { runSync(world.bob->calls->dismissIncoming(id)); },
         {},
         {"missed"},
         {}},
        {"group call busy", [](TwoCallers& world, const QString&) { world.bob->groupVideoBusy = true; }, {"busy"},
         {"missed"}, {"busy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world is destroyed first; assigning alone would build the new one while the old
        // still existed on the same clock.
        world.reset();
        // Each case gets its own file name, such as "declined-before-seen", so records of an
        // earlier case cannot show up in a later one.
        world = std::make_unique<TwoCallers>(clock, file(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        world->call(amy(), bob());
        const QString id = amy().calls->currentCallId().value_or(QString());
        c.before(*world, id);
        if (QLatin1String(c.name) == QLatin1String("expired")) {
            // One second past the 45 s ringing time, and before the exchange, so Bob first sees
            // the invitation when it is already too old.
            clock.advance(46s);
            world->settle();
        }
        world->exchange();
        EXPECT_EQ(bob().calls->phase(), KavoCallPhase::idle);
        EXPECT_EQ(world->routes.typesFrom(QStringLiteral("bob")), c.bobSends);
        EXPECT_EQ(outcomes(bob()), c.bobRecords);
        EXPECT_EQ(outcomes(amy()), c.amyRecords);
        // Whatever Bob records must carry Amy's call id and count as incoming, although the call
        // never rang.
        for (const CallRecord& record : records(bob())) {
            EXPECT_EQ(record.id, id);
            EXPECT_FALSE(record.outgoing);
        }
    }
}

TEST_F(CallReceivedSignals, ADeclinedInvitationThatExpiredIsRecordedWithoutARefusal)
{
    world->call(amy(), bob());
    runSync(bob().calls->declineIncoming(amy().calls->currentCallId().value_or(QString())));
    // The decline is remembered until the invitation arrives. By then it is too old to answer, so
    // no "reject" goes out, but the outcome stays "declined" and does not become "missed".
    clock.advance(46s);
    world->settle();
    world->exchange();
    EXPECT_TRUE(world->routes.typesFrom(QStringLiteral("bob")).isEmpty());
    EXPECT_EQ(outcomes(bob()), QStringList{"declined"});
}

TEST_F(CallReceivedSignals, AnInvitationDeliveredAgainIsIgnoredWhileRingingAndAfterTheCallFinished)
{
    ring();
    const QString invite = world->routes.firstOf(QStringLiteral("amy"), QStringLiteral("invite"));
    const std::optional<Timestamp> deadline = bob().calls->ringDeadline();
    // Time has to pass before the repeat: if the invitation rang anew, its deadline would differ
    // from the one saved above.
    clock.advance(5s);
    world->routes.deliverAgain(invite);
    EXPECT_EQ(bob().poll(), "no failure");
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
    EXPECT_EQ(bob().calls->ringDeadline(), deadline);

    runSync(bob().calls->rejectIncoming());
    world->exchange();
    EXPECT_EQ(outcomes(amy()), QStringList{"declined"});
    world->routes.deliverAgain(invite);
    EXPECT_EQ(bob().poll(), "no failure");
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
    EXPECT_EQ(outcomes(bob()), QStringList{"declined"});
    // Exactly one "reject" in the whole list: the repeat after the end is neither answered again
    // nor recorded a second time.
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("bob")), QStringList{"reject"});
}

TEST_F(CallReceivedSignals, AnInvitationDeliveredAgainAfterARestartDoesNotRingACallAlreadyRecorded)
{
    ring();
    const QString invite = world->routes.firstOf(QStringLiteral("amy"), QStringLiteral("invite"));
    runSync(bob().calls->rejectIncoming());
    world->exchange();
    ASSERT_EQ(outcomes(bob()), QStringList{"declined"});
    // Saved before the restart, so the comparison at the end shows that the new engine sent
    // nothing more.
    const QStringList sent = world->routes.typesFrom(QStringLiteral("bob"));

    world->restart(bob());
    clock.advance(5s);
    world->routes.deliverAgain(invite);
    EXPECT_EQ(bob().poll(), "no failure");
    world->settle();
    // Idle and not ended, since the restarted engine never took up the call; the stored record is
    // what keeps the invitation from ringing.
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::idle);
    EXPECT_EQ(outcomes(bob()), QStringList{"declined"});
    EXPECT_EQ(world->routes.typesFrom(QStringLiteral("bob")), sent);

    // A new call of the same peer still rings after the restart.
    world->call(amy(), bob());
    world->exchange();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
}

TEST_F(CallReceivedSignals, AnInvitationStampedAheadOfTheServerTimeRingsAtMostFortyFiveSecondsFromReceipt)
{
    world->call(amy(), bob());
    // The server's clock reads ten minutes behind the time it stamped on the invitation.
    world->routes.serverTimeText = clock.now().plusMicros(-600'000'000).toIso();
    EXPECT_EQ(bob().poll(), "no failure");
    world->settle();
    ASSERT_EQ(bob().calls->phase(), KavoCallPhase::incomingRinging);
    EXPECT_EQ(bob().calls->ringDeadline(), clock.now().plusMicros(45'000'000));

    // Exactly the ringing time, so the call has to end at the deadline itself.
    clock.advance(45s);
    world->settle();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::ended);
    EXPECT_EQ(outcomes(bob()), QStringList{"missed"});
}

TEST_F(CallReceivedSignals, AnInvitationArrivingWhileTheUserStartsACallIsDroppedWithoutAnAnswer)
{
    world->call(amy(), bob());
    // Starts Bob's own call from within the poll that brings Amy's invitation, so the engine is
    // free when the poll begins and taken before the invitation can ring.
    bob().onResolve = [this] {
        fireAndForget(bob().calls->startOutgoing(bob().peerOf(amy().user), false), "own call");
    };
    EXPECT_EQ(bob().poll(), "no failure");
    world->settle();
    EXPECT_EQ(bob().calls->phase(), KavoCallPhase::outgoingRinging);
    // Bob's own call may have posted signals of its own, so only the absence of "busy" is checked,
    // not an empty list.
    EXPECT_FALSE(world->routes.typesFrom(QStringLiteral("bob")).contains(QStringLiteral("busy")));
    EXPECT_TRUE(outcomes(bob()).isEmpty());
}

} // namespace
} // namespace kavo::test
