// TURN refresh of a connected call on the fake stack: when the refresh runs and how long it may take,
// which selected paths it waits for, failures, rollbacks and retries, the callee's requests, and the
// media policy.
#include "tests/calls/call_path_world.h"

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

const QString turnUrl = QStringLiteral("turn:turn.kavos.test:3478");

// One queued reply refuses one load of the configuration, so a test queues as many as it wants
// failures.
FakeReply refusedConfig()
{
    return FakeReply::json(dumpJson(Json{{"detail", "unavailable"}}), 503);
}

// Drives two callers on a clock that the tests move by hand. A test sets the lease terms, connects
// the call, moves the time with pass() and then counts signals, configuration loads and calls to
// the fake stack.
class CallTurnRefresh : public CallPathWorld {
protected:
    // Has to run before the call is set up, because both sides get their first leases then:
    // lease-0001 for the caller and lease-0002 for the callee.
    void leases(int refreshAfter, int lifetime = 60)
    {
        server::CallRoutes::LeaseTerms terms;
        terms.lifetime = lifetime;
        terms.refreshAfter = refreshAfter;
        world->routes.leases = terms;
    }
    // A connected call whose caller's selected path runs through the owned relay.
    void connectThroughRelay()
    {
        ring();
        connect();
        // Only the caller's path is set here. A test in which the callee starts the refresh sets
        // the callee's statistics itself.
        line(amy()).stats = selectedPair(QStringLiteral("relay"), turnUrl);
    }
    // Shows how far a refresh got: "offer" while it waits for the answer, "rollback" once it was
    // given up.
    [[nodiscard]] QString lastLocalType(CallSide& side) const
    {
        return jsonString(side.stack.script().last(QStringLiteral("setLocalDescription"))["type"]).value_or(QString());
    }
    // Moves the clock and lets the requests and steps it started end.
    void pass(std::chrono::microseconds duration)
    {
        clock.advance(duration);
        world->settle();
    }
};

TEST_F(CallTurnRefresh, TheRefreshRunsAtTheLeasesPointAndMayTakeUntilTwoSecondsBeforeItsExpiry)
{
    struct Case {
        const char* name;
        int refreshAfter;
        bool firstLoadRefused;
        std::chrono::seconds offeredAt;
        // The time left less 2 s, held between 2 and 15 s: 60 - 30 - 2 = 28 becomes 15, 60 - 50 -
        // 2 = 8 stays, and 60 - 57 - 2 = 1 becomes 2.
        std::chrono::milliseconds deadline;
    };
    // 30 s left: the deadline is held at 15 s; 10 s left: 8 s; a retry with 3 s left: 2 s.
    const Case cases[] = {{"half", 30, false, 30s, 15s}, {"late", 50, false, 50s, 8s}, {"last", 55, true, 57s, 2s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old pair goes before the new one is built. Assigning alone would build the new pair
        // while the old one still lived on the same clock.
        world.reset();
        world = std::make_unique<TwoCallers>(clock, file(QString::fromLatin1(c.name)));
        const Timestamp start = clock.now();
        leases(c.refreshAfter);
        connectThroughRelay();
        // One millisecond short of the point there must be no second offer, so the next step
        // proves the exact moment.
        pass(std::chrono::seconds(c.refreshAfter) - 1ms);
        EXPECT_EQ(count(amy(), QStringLiteral("offer")), 1);
        EXPECT_FALSE(amy().calls->awaitingPeerSignal());
        // Queued only now, so that it meets the refresh and not the loads that set up the call.
        if (c.firstLoadRefused) world->routes.configReplies.push_back(refusedConfig());
        pass(1ms);
        // The first retry comes 2 s after the refusal, which puts its offer at 57 s.
        if (c.firstLoadRefused) pass(2s);
        ASSERT_EQ(count(amy(), QStringLiteral("offer")), 2);
        EXPECT_EQ(clock.now().microsSince(start), std::chrono::microseconds(c.offeredAt).count());
        const Json offer = sent(amy(), QStringLiteral("offer")).back();
        EXPECT_EQ(offer.value("credential_refresh", Json()), true);
        EXPECT_EQ(offer.value("restart_ice", Json()), true);
        EXPECT_EQ(offer.value("ice_refresh_protocol", Json()), 1);
        // Every refresh the caller begins takes the next sequence, the refused one too.
        EXPECT_EQ(offer.value("ice_refresh_seq", Json()), c.firstLoadRefused ? 2 : 1);
        EXPECT_TRUE(jsonString(offer.value("ice_refresh_id", Json())).value_or(QString()).startsWith(QStringLiteral("ice-")));
        EXPECT_TRUE(amy().calls->awaitingPeerSignal());

        // The callee never answers: the refresh ends at its deadline and its offer is rolled back.
        pass(c.deadline - 1ms);
        EXPECT_TRUE(amy().calls->awaitingPeerSignal());
        EXPECT_EQ(lastLocalType(amy()), QStringLiteral("offer"));
        pass(1ms);
        EXPECT_FALSE(amy().calls->awaitingPeerSignal());
        EXPECT_EQ(lastLocalType(amy()), QStringLiteral("rollback"));
        // A refresh that fails does not touch the call, which stays connected on the lease it had.
        EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
        EXPECT_EQ(amy().calls->turnLease()->leaseId(), QStringLiteral("lease-0001"));
    }
}

TEST_F(CallTurnRefresh, ARefreshPointAlreadyPastWhenTheCallConnectsRefreshesAtOnce)
{
    leases(30);
    ring();
    // The path is set before connecting, because here the refresh is due as soon as the call
    // connects.
    line(amy()).stats = selectedPair(QStringLiteral("relay"), turnUrl);
    clock.advance(35s);
    connect();
    // Connecting alone sends no offer yet. The overdue refresh runs with the next turn of the
    // clock, even one of 0 s.
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 1);
    pass(0s);
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
}

// Follows one refresh from the caller's offer through the callee's answer to the state on both
// sides, then checks that the next one is timed by the new lease.
TEST_F(CallTurnRefresh, BothSidesCommitTheCoordinatedRestartAndTheNewLeasesAreInForce)
{
    leases(30);
    connectThroughRelay();
    const QString calleeLease = bob().calls->turnLease()->leaseId();
    pass(30s);
    ASSERT_EQ(count(amy(), QStringLiteral("offer")), 2);
    // Carries the offer to the callee and the answer and candidates back, which lets both sides
    // finish.
    world->exchange();

    const Json answer = sent(bob(), QStringLiteral("answer")).back();
    const Json offer = sent(amy(), QStringLiteral("offer")).back();
    EXPECT_EQ(answer.value("credential_refresh", Json()), true);
    // The answer repeats the offer's id and sequence, by which the caller knows that it belongs to
    // this refresh.
    EXPECT_EQ(answer.value("ice_refresh_id", Json()), offer.value("ice_refresh_id", Json()));
    EXPECT_EQ(answer.value("ice_refresh_seq", Json()), 1);
    for (CallSide* side : {&amy(), &bob()}) {
        SCOPED_TRACE(side->user.id.toStdString());
        EXPECT_FALSE(side->calls->awaitingPeerSignal());
        EXPECT_EQ(side->calls->phase(), KavoCallPhase::connected);
        // The fresh credentials were applied to the running connection.
        const Json applied = side->stack.script().last(QStringLiteral("setConfiguration"));
        const Json created = side->stack.script().last(QStringLiteral("createPeerConnection"))["configuration"];
        ASSERT_TRUE(applied.is_object());
        EXPECT_TRUE(dumpJsonText(applied["iceServers"]).contains(turnUrl));
        EXPECT_NE(dumpJsonText(applied["iceServers"]), dumpJsonText(created["iceServers"]));
    }
    // Leases are numbered in the order they are issued. The caller loads its configuration before
    // it offers and the callee loads its own afterwards, hence 3 and 4.
    EXPECT_EQ(amy().calls->turnLease()->leaseId(), QStringLiteral("lease-0003"));
    EXPECT_EQ(bob().calls->turnLease()->leaseId(), QStringLiteral("lease-0004"));
    EXPECT_NE(bob().calls->turnLease()->leaseId(), calleeLease);
    // The candidates of the restart carry the refresh and reach the other side.
    const Json candidate = sent(bob(), QStringLiteral("candidate")).back();
    EXPECT_EQ(candidate.value("ice_refresh_id", Json()), offer.value("ice_refresh_id", Json()));
    EXPECT_EQ(candidate.value("ice_refresh_seq", Json()), 1);
    EXPECT_GE(line(amy()).addedCandidates().size(), 2u);

    // The next refresh is the new lease's, 30 s after it was issued.
    pass(29s);
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    pass(1s);
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 3);
    EXPECT_EQ(sent(amy(), QStringLiteral("offer")).back().value("ice_refresh_seq", Json()), 2);
}

// Both the kind of the path and its relay decide. A host or srflx path is left alone even with the
// owned URL beside it, and so is a relay at another address. Upper case and the transport
// parameter make no difference to the match.
TEST_F(CallTurnRefresh, OnlyAPathThroughTheOwnedRelayIsRefreshed)
{
    struct Case {
        const char* type;
        QString url;
        bool refreshed;
    };
    const Case cases[] = {{"host", turnUrl, false},
                          {"srflx", turnUrl, false},
                          {"relay", QStringLiteral("turn:elsewhere.test:3478"), false},
                          {"relay", QStringLiteral("TURN:Turn.Kavos.Test:3478?transport=udp"), true},
                          {"relay", turnUrl + QStringLiteral("?transport=tcp"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString() + " " + c.type);
        world.reset();
        // The type alone would repeat, as three cases are relays, so the URL's hash goes into the
        // file name too.
        world = std::make_unique<TwoCallers>(clock, file(QString::fromLatin1(c.type) + QString::number(qHash(c.url))));
        leases(30);
        ring();
        connect();
        line(amy()).stats = selectedPair(QString::fromLatin1(c.type), c.url);
        // Taken after the call connected, so that only loads made for a refresh count from here
        // on.
        const int loads = world->routes.configGets();
        pass(30s);
        EXPECT_EQ(world->routes.configGets() > loads, c.refreshed);
        EXPECT_EQ(count(amy(), QStringLiteral("offer")), c.refreshed ? 2 : 1);
        if (c.refreshed) continue;
        // A lease the path does not use is left to expire.
        pass(60s);
        EXPECT_EQ(count(amy(), QStringLiteral("offer")), 1);
        EXPECT_EQ(world->routes.configGets(), loads);
        EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
    }
}

// The callee fails at 30, 32 and 36 s and then stays quiet. A refresh begun by the caller commits
// on both sides and clears the callee's count, without which its later request would not be sent.
TEST_F(CallTurnRefresh, ThreeFailuresInARowStopTheRetriesAndACommitResetsTheCount)
{
    leases(30);
    ring();
    connect();
    // Only the callee's path runs through its relay: its requests fail three times.
    line(bob()).stats = selectedPair(QStringLiteral("relay"), turnUrl);
    for (int refused = 0; refused < 3; ++refused) world->routes.configReplies.push_back(refusedConfig());
    const int loads = world->routes.configGets();
    pass(30s);
    EXPECT_EQ(world->routes.configGets(), loads + 1);
    pass(2s);
    EXPECT_EQ(world->routes.configGets(), loads + 2);
    pass(4s);
    EXPECT_EQ(world->routes.configGets(), loads + 3);
    // Reaches 56 s, far enough for a fourth try to show if there were one.
    pass(20s);
    EXPECT_EQ(world->routes.configGets(), loads + 3);
    // The one accept is that of the call itself: a refused load ends the attempt before a request
    // goes out.
    EXPECT_EQ(count(bob(), QStringLiteral("accept")), 1);

    // The caller's own refresh, once its path is relayed too, commits on both sides.
    line(amy()).stats = selectedPair(QStringLiteral("relay"), turnUrl);
    // The caller's point passed at 30 s while its path was not relayed. The notice makes it look
    // at the path again, and the refresh is due at once.
    amy().calls->notifyCallPolicyChanged();
    pass(0s);
    world->exchange();
    EXPECT_EQ(count(bob(), QStringLiteral("answer")), 2);
    ASSERT_TRUE(bob().calls->turnLease());
    EXPECT_NE(bob().calls->turnLease()->leaseId(), QStringLiteral("lease-0002"));
    // The callee refreshes again at its new lease's point: its request reaches the caller, who offers, and
    // the configuration the request loaded serves the answer.
    line(amy()).stats = selectedPair(QStringLiteral("host"), turnUrl);
    const int before = world->routes.configGets();
    pass(30s);
    ASSERT_EQ(count(bob(), QStringLiteral("accept")), 2);
    const Json request = sent(bob(), QStringLiteral("accept")).back();
    EXPECT_EQ(request.value("credential_refresh", Json()), true);
    EXPECT_EQ(request.value("restart_ice", Json()), true);
    world->exchange();
    // The caller offers under the id of the request instead of making a new one.
    EXPECT_EQ(sent(amy(), QStringLiteral("offer")).back().value("ice_refresh_id", Json()), request.value("ice_refresh_id", Json()));
    EXPECT_EQ(count(bob(), QStringLiteral("answer")), 3);
    // One load by the callee for its request and one by the caller for its offer. A third would
    // mean that the answer had loaded again.
    EXPECT_EQ(world->routes.configGets(), before + 2);
    EXPECT_FALSE(amy().calls->awaitingPeerSignal());
    EXPECT_FALSE(bob().calls->awaitingPeerSignal());
}

TEST_F(CallTurnRefresh, TheCallerIgnoresEarlyAndFinishedRefreshRequests)
{
    leases(30);
    connectThroughRelay();
    pass(30s);
    world->exchange();
    const QString finished = jsonString(sent(amy(), QStringLiteral("offer")).back().value("ice_refresh_id", Json())).value_or(QString());
    ASSERT_FALSE(finished.isEmpty());
    // An accept with these fields is how the callee asks the caller for a refresh.
    const auto request = [](const QString& id) {
        return Json{{"video", false}, {"restart_ice", true}, {"credential_refresh", true}, {"ice_refresh_protocol", 1},
                    {"ice_refresh_id", id.toStdString()}};
    };
    // The caller's next point is 60 s: a request before 55 s is early.
    pass(24s);
    forge(bob(), QStringLiteral("accept"), request(QStringLiteral("ice-early-request")));
    EXPECT_EQ(amy().poll(), "no failure");
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    pass(1s);
    // The time is right now, so only the id of the refresh already finished can be the reason to
    // ignore it. The same request with a new id is taken below.
    forge(bob(), QStringLiteral("accept"), request(finished));
    EXPECT_EQ(amy().poll(), "no failure");
    world->settle();
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    forge(bob(), QStringLiteral("accept"), request(QStringLiteral("ice-timely-request")));
    EXPECT_EQ(amy().poll(), "no failure");
    world->settle();
    ASSERT_EQ(count(amy(), QStringLiteral("offer")), 3);
    EXPECT_EQ(sent(amy(), QStringLiteral("offer")).back().value("ice_refresh_id", Json()), "ice-timely-request");
}

// The forged answer carries the right id but sequence 2, while the offer went out with 1, so both
// have to match.
TEST_F(CallTurnRefresh, AnAnswerOfAnotherSequenceIsIgnoredAndTheRefreshIsRolledBackAtItsDeadline)
{
    leases(30);
    connectThroughRelay();
    pass(30s);
    const Json offer = sent(amy(), QStringLiteral("offer")).back();
    // Counted before the forged answer, to show that its description never reaches the connection.
    const int applied = amy().stack.script().count(QStringLiteral("setRemoteDescription"));
    forge(bob(), QStringLiteral("answer"),
          Json{{"ice_refresh_protocol", 1}, {"credential_refresh", true}, {"ice_refresh_id", offer["ice_refresh_id"]},
               {"ice_refresh_seq", 2}, {"video", false}, {"sdp", "v=0 forged"}, {"sdp_type", "answer"}});
    EXPECT_EQ(amy().poll(), "no failure");
    world->settle();
    EXPECT_EQ(amy().stack.script().count(QStringLiteral("setRemoteDescription")), applied);
    EXPECT_TRUE(amy().calls->awaitingPeerSignal());
    pass(15s);
    EXPECT_EQ(lastLocalType(amy()), QStringLiteral("rollback"));
    EXPECT_FALSE(amy().calls->awaitingPeerSignal());
    EXPECT_EQ(amy().calls->turnLease()->leaseId(), QStringLiteral("lease-0001"));
    // The retry 2 s later offers again with the next sequence.
    pass(2s);
    ASSERT_EQ(count(amy(), QStringLiteral("offer")), 3);
    EXPECT_EQ(sent(amy(), QStringLiteral("offer")).back().value("ice_refresh_seq", Json()), 2);
}

TEST_F(CallTurnRefresh, AFailedRollbackStopsEveryFurtherRefreshOfTheCall)
{
    leases(30);
    connectThroughRelay();
    pass(30s);
    ASSERT_EQ(count(amy(), QStringLiteral("offer")), 2);
    // Set after the offer was applied, so the call that fails is the rollback at the deadline.
    amy().stack.script().fail(QStringLiteral("setLocalDescription"), QStringLiteral("rollback refused"));
    pass(15s);
    EXPECT_FALSE(amy().calls->awaitingPeerSignal());
    // The stack works again from here, so the missing refreshes below come from the failed
    // rollback and not from a stack that still refuses.
    amy().stack.script().answer(QStringLiteral("setLocalDescription"));
    const int loads = world->routes.configGets();
    pass(60s);
    // Elsewhere this notice brings a waiting refresh back. After a failed rollback even that must
    // not start one.
    amy().calls->notifyCallPolicyChanged();
    pass(60s);
    EXPECT_EQ(world->routes.configGets(), loads);
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    EXPECT_EQ(amy().calls->phase(), KavoCallPhase::connected);
}

TEST_F(CallTurnRefresh, ARefusingMediaPolicySuspendsTheRefreshAndAllowingAgainRearmsIt)
{
    leases(30);
    connectThroughRelay();
    pass(20s);
    amy().mediaAllowed = false;
    amy().calls->notifyCallPolicyChanged();
    // Allowed again but without a notice, so the refresh stays suspended although its point at 30
    // s goes by in the next step.
    amy().mediaAllowed = true;
    pass(20s);
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 1);
    // The notice rearms the refresh, and as the clock stands at 40 s it runs at once.
    amy().calls->notifyCallPolicyChanged();
    pass(0s);
    EXPECT_EQ(count(amy(), QStringLiteral("offer")), 2);
    // Refused while the refresh runs, it is given up without a retry.
    amy().mediaAllowed = false;
    amy().calls->notifyCallPolicyChanged();
    world->settle();
    EXPECT_EQ(lastLocalType(amy()), QStringLiteral("rollback"));
    amy().mediaAllowed = true;
    const int loads = world->routes.configGets();
    // Well past the 2 s after which an ordinary failure would try again.
    pass(10s);
    EXPECT_EQ(world->routes.configGets(), loads);
}

} // namespace
} // namespace kavo::test
