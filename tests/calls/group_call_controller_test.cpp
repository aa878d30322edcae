// The group call controller against the fake server's group call routes and the scriptable room client:
// the capability and the platform rule, invitations and their expiry, starting with its create request
// (retried once, aborted after, each request bounded to 4 s), answering, the admission's checks, renewal,
// leave, end, the session boundary and a dispose during a start, and a stranger in the room.
#include "calls/group_call_controller.h"

#include "tests/calls/group_call_world.h"

#include <QNetworkReply>

namespace kavo::test {
namespace {

using GroupCallController = GroupCallWorld;

// Each case spoils one field of an otherwise complete offer, so a failing case names the field
// that was let through. The last case gives the string "true" where the offer holds another value,
// so a value that merely looks right is refused as well.
TEST_F(GroupCallController, ACapabilityThatIsNotExactlyOfferedLeavesTheStartUnavailable)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    };
    const std::vector<Case> cases = {
        {"no recording flag", [](Json& c) { c.erase("recording"); }},
        {"recording", [](Json& c) { c["recording"] = true; }},
        {"eight participants", [](Json& c) { c["max_participants"] = 8; }},
        {"not available", [](Json& c) { c["available"] = "true"; }},
    };
    // The full offer is kept aside because the cases edit the routes in place. Without the reset
    // at the top of the loop, the second case would also carry the first one's change.
    const Json offered = routes.capability;
    for (const Case& c : cases) {
        routes.capability = offered;
        c.change(routes.capability);
        startIn();
        EXPECT_EQ(calls->phase(), GroupCallPhase::unavailable) << c.name;
        EXPECT_FALSE(calls->capable()) << c.name;
        EXPECT_FALSE(calls->busy()) << c.name;
    }
    // Four starts led to no create request, so the capability is settled before the server is
    // asked for a call. The refusals do not stick either: once the offer is whole again, a refresh
    // reports true.
    EXPECT_EQ(posts("create"), 0);
    routes.capability = offered;
    EXPECT_TRUE(runSync(calls->refreshCapability()));
}

// The room client's encryption support is checked ahead of all network use. Both the refresh and
// the start give up locally, which is why the server's whole request list is still empty at the
// end.
TEST_F(GroupCallController, WithoutFrameEncryptionNothingIsAskedAndAStartIsUnavailable)
{
    rooms.setSupportsE2ee(false);
    EXPECT_FALSE(runSync(calls->refreshCapability()));
    startIn();
    EXPECT_EQ(calls->phase(), GroupCallPhase::unavailable);
    EXPECT_EQ(routes.capabilityGets(), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GroupCallController, InvitationsAreTakenOnlyWithinTheirLifetimeAndExpireOnTheirTimer)
{
    // The second argument is the number of seconds left to live. With 0 the invitation is already
    // over and 1801 is one second too many, while 1800 is accepted further down, so the longest
    // lifetime is included in the range.
    EXPECT_FALSE(calls->receiveInvitation(invitation(QStringLiteral("g1"), 0)));
    EXPECT_FALSE(calls->receiveInvitation(invitation(QStringLiteral("g1"), 1801)));
    // The revision is sent as text instead of a number. It is refused, not converted, and after
    // three refusals the phase has not moved from idle.
    Json malformed = invitation();
    malformed["revision"] = "3";
    EXPECT_FALSE(calls->receiveInvitation(malformed));
    EXPECT_EQ(calls->phase(), GroupCallPhase::idle);

    ASSERT_TRUE(calls->receiveInvitation(invitation(QStringLiteral("g1"), 1800)));
    EXPECT_EQ(calls->phase(), GroupCallPhase::invited);
    EXPECT_EQ(calls->invitation().groupId(), QStringLiteral("g1"));
    // Nothing but the clock moves here, so the end comes from the controller's own timer. At 1799
    // s the invitation still stands; at 1800 s it is gone and the phase is ended.
    clock.advance(std::chrono::seconds(1799));
    EXPECT_EQ(calls->phase(), GroupCallPhase::invited);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(calls->phase(), GroupCallPhase::ended);
    EXPECT_FALSE(calls->invitation().json());
}

TEST_F(GroupCallController, ANewerInvitationReplacesTheOlderButNoneIsTakenDuringACall)
{
    // The second invitation comes from another group while the first is still pending. It takes
    // over the call id, so withdrawing "gc-b" ends the phase.
    ASSERT_TRUE(calls->receiveInvitation(invitation(QStringLiteral("g1"), 1790, QStringLiteral("gc-a"))));
    ASSERT_TRUE(calls->receiveInvitation(invitation(QStringLiteral("g2"), 1790, QStringLiteral("gc-b"))));
    EXPECT_EQ(calls->callId(), QStringLiteral("gc-b"));
    calls->withdrawInvitation(QStringLiteral("gc-b"));
    EXPECT_EQ(calls->phase(), GroupCallPhase::ended);

    // An ended invitation does not stand in the way of a new start. During the running call, a
    // refused invitation must also leave the current call id alone.
    startConnected();
    EXPECT_FALSE(calls->receiveInvitation(invitation(QStringLiteral("g2"), 1790, QStringLiteral("gc-c"))));
    EXPECT_NE(calls->callId(), QStringLiteral("gc-c"));
}

TEST_F(GroupCallController, AnswerIgnoresAnotherGroupAndDropsAnInvitationOfAnotherSession)
{
    // An answer naming another group is not an error: the invitation stays pending and no join is
    // sent, so the right group can still be answered.
    ASSERT_TRUE(calls->receiveInvitation(invitation()));
    runSync(calls->answer(QStringLiteral("g2")));
    EXPECT_EQ(calls->phase(), GroupCallPhase::invited);
    EXPECT_EQ(posts("join"), 0);

    // The session key joins the token and the server origin with a newline. Only the origin
    // changes here, which is enough to make the pending invitation belong to another session, and
    // answering then drops it.
    session.sessionKey = QStringLiteral("tok-me\nhttps://elsewhere.test");
    runSync(calls->answer(QStringLiteral("g1")));
    EXPECT_EQ(calls->phase(), GroupCallPhase::ended);
    EXPECT_FALSE(calls->invitation().json());

    // With the original key back, an invitation is accepted again. This time the user id changes
    // and no answer is given, so the boundary sync has to notice it and drop the invitation.
    session.sessionKey = QStringLiteral("tok-me\n") + server.origin().toString();
    ASSERT_TRUE(calls->receiveInvitation(invitation()));
    session.userId = QStringLiteral("someone");
    runSync(calls->syncBoundary());
    EXPECT_FALSE(calls->invitation().json());
    EXPECT_EQ(calls->phase(), GroupCallPhase::ended);
}

TEST_F(GroupCallController, AnAnsweredInvitationConnectsWithTheSealedKeyAndIsDropped)
{
    answerConnected();
    EXPECT_FALSE(calls->invitation().json());
    EXPECT_EQ(calls->callOwnerId(), QStringLiteral("bob"));
    // The room gets the media key as base64url text of the 32 bytes, so the key opened from the
    // invitation reaches the frame encryption unchanged.
    EXPECT_EQ(rooms.lastKey()->sharedKey, QString::fromLatin1(QByteArray(32, 'm').toBase64(QByteArray::Base64UrlEncoding)));
    EXPECT_EQ(rooms.lastRoom()->token, QStringLiteral("lk-me"));
    const auto joins = routes.postedOf(QStringLiteral("join"));
    ASSERT_EQ(joins.size(), 1u);
    // Comparing the dumped text fixes the field order too, and shows that the join carries the
    // revision and the key id and nothing else.
    EXPECT_EQ(dumpJson(joins[0].body), QByteArray(R"({"revision":3,"key_id":"gk-from-bob"})"));
    // Joining publishes nothing by itself: both media stay off until the user turns them on.
    EXPECT_FALSE(calls->controls().microphoneEnabled());
    EXPECT_FALSE(calls->controls().cameraEnabled());
}

TEST_F(GroupCallController, ARefusedAdmissionFailsTheStartAsUnavailable)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    };
    // Each change is applied to the join answer. The token's expiry is in whole seconds, hence the
    // division of the clock's microseconds, and it is worked out when the answer is altered, so it
    // counts from that moment.
    const std::vector<Case> cases = {
        {"token 46 s ahead", [this](Json& a) { a["token_expires_at"] = clock.now().micros() / 1'000'000 + 46; }},
        {"ws url", [](Json& a) { a["url"] = "ws://rooms.kavos.test"; }},
        {"eight participants", [](Json& a) { a["max_participants"] = 8; }},
        {"another participant", [](Json& a) { a["participant_id"] = "bob"; }},
        {"an empty token", [](Json& a) { a["token"] = ""; }},
    };
    for (const Case& c : cases) {
        routes.alterJoin = c.change;
        startIn();
        EXPECT_EQ(calls->phase(), GroupCallPhase::failed) << c.name;
        EXPECT_EQ(calls->failureCode(), QStringLiteral("group_video_unavailable")) << c.name;
        EXPECT_FALSE(calls->inCall()) << c.name;
        // The log stays empty over all the cases, so the admission is checked before a room is
        // opened with it.
        EXPECT_TRUE(rooms.roomLogs.empty()) << c.name;
    }
    // Each created call was left and aborted with its create body.
    EXPECT_EQ(posts("leave"), static_cast<int>(cases.size()));
    const auto aborts = routes.postedOf(QStringLiteral("abort"));
    const auto creates = routes.postedOf(QStringLiteral("create"));
    ASSERT_EQ(aborts.size(), cases.size());
    EXPECT_EQ(dumpJson(aborts[0].body), dumpJson(creates[0].body));
}

// With one failing create the second try succeeds, giving two creates and no abort. With two
// failing creates the tries are used up and the start has to clean up after itself.
TEST_F(GroupCallController, AFailedCreateIsRetriedOnceAndASecondFailureAbortsWithTheSameBody)
{
    routes.failingCreates = 1;
    startConnected();
    EXPECT_EQ(posts("create"), 2);
    EXPECT_EQ(posts("abort"), 0);
    const auto created = routes.postedOf(QStringLiteral("create"));
    const Json& body = created[0].body;
    // The first twelve characters end just inside the opening quote of the id. This proves that
    // call_id comes first without depending on the generated value.
    EXPECT_EQ(dumpJson(body).left(12), QByteArray(R"({"call_id":")"));
    EXPECT_EQ(body["envelopes"].size(), 2u);
    // The call is given 1790 s, ten less than the 1800 s an invitation may have at most, so a
    // receiver whose clock runs a few seconds behind still accepts it.
    EXPECT_EQ(body["expires_at"].get<std::int64_t>(), clock.now().micros() / 1'000'000 + 1790);
    runSync(calls->leave());

    routes.failingCreates = 2;
    startIn();
    EXPECT_EQ(calls->phase(), GroupCallPhase::failed);
    // The routes keep the requests of both starts, so one abort in total also means that the
    // first, successful call never sent one. The last create is the second start's retry, and the
    // abort repeats its body.
    const auto aborts = routes.postedOf(QStringLiteral("abort"));
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(dumpJson(aborts[0].body), dumpJson(routes.postedOf(QStringLiteral("create")).back().body));
}

TEST_F(GroupCallController, ACreateUnansweredFor4SecondsCountsAsFailedAndTheSecondTooAborts)
{
    server.hold("POST", QStringLiteral("/group-calls"));
    auto starting = calls->start(QStringLiteral("g1"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    // One millisecond short of the bound the first create is still waiting and the start is still
    // connecting. The next millisecond makes it 4000 and counts the try as failed.
    clock.advance(std::chrono::milliseconds(3999));
    EXPECT_EQ(calls->phase(), GroupCallPhase::connecting);
    EXPECT_EQ(server.openHeld(), 1);
    clock.advance(std::chrono::milliseconds(1));
    // The timed-out first try is retried at once, under the same bound.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 2; }));
    // The retry has its own full 4 s, so the start gives up 8 s after it began.
    clock.advance(std::chrono::seconds(4));
    runSync(std::move(starting));
    EXPECT_EQ(calls->phase(), GroupCallPhase::failed);
    EXPECT_EQ(calls->failureCode(), QStringLiteral("group_video_unavailable"));
    EXPECT_FALSE(calls->busy());
    // A timeout does not tell whether the server made the call, so an abort goes out although no
    // create was answered. One is enough for both tries.
    EXPECT_EQ(posts("abort"), 1);
    EXPECT_EQ(posts("join"), 0);
    server.unhold("POST", QStringLiteral("/group-calls"));
    server.releaseHeld();
    // The two creates given up on still read their late answers: they end before the transport goes.
    EXPECT_TRUE(pumpUntil([this] { return http.findChildren<QNetworkReply*>().isEmpty(); }));
}

TEST_F(GroupCallController, ADisposeDuringAStartStopsItAbortsAndNotifiesNoMore)
{
    server.hold("POST", QStringLiteral("/group-calls"));
    auto starting = calls->start(QStringLiteral("g1"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    int notices = 0;
    // Counting begins once the start is under way, so its earlier notices are left out. From here
    // the count must stay at zero, although closing takes the call down.
    QObject::connect(calls.get(), &kavo::GroupCallController::changed, [&notices] { ++notices; });
    auto closing = calls->close();
    // The controller counts as disposed as soon as the close has begun, while the create is still
    // held. When the answer arrives, the start finds that out and aborts the created call instead
    // of joining it.
    EXPECT_TRUE(calls->disposed());
    server.unhold("POST", QStringLiteral("/group-calls"));
    server.releaseHeld();
    runSync(std::move(closing));
    runSync(std::move(starting));
    EXPECT_FALSE(calls->inCall());
    EXPECT_EQ(posts("join"), 0);
    EXPECT_EQ(posts("abort"), 1);
    EXPECT_TRUE(rooms.roomLogs.empty());
    EXPECT_EQ(notices, 0);
}

TEST_F(GroupCallController, AnotherParticipantInTheRoomFailsTheCallAfterItsAdmission)
{
    startConnected();
    // Someone outside the group, seen by the room after the join answer admitted the call.
    rooms.room()->join(RoomParticipant{QStringLiteral("eve"), QStringLiteral("eve"), false, {}});
    // No task stands for the reaction to the stranger, so the test waits for the leave request to
    // show up before it reads the outcome.
    ASSERT_TRUE(pumpUntil([&] { return posts("leave") == 1; }));
    EXPECT_EQ(calls->phase(), GroupCallPhase::failed);
    EXPECT_EQ(calls->failureCode(), QStringLiteral("unexpected_participant"));
    EXPECT_FALSE(calls->inCall());
    EXPECT_TRUE(rooms.lastRoom()->disposed);
}

TEST_F(GroupCallController, ALockOrAOneToOneCallDuringAStartLeavesAndAborts)
{
    for (const bool lock : {true, false}) {
        server.hold("POST", QStringLiteral("/group-calls"));
        auto starting = calls->start(QStringLiteral("g1"));
        ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
        EXPECT_EQ(calls->phase(), GroupCallPhase::connecting);
        if (lock)
            session.mediaFree = false; // the app locked
        else
            session.mediaFree = false; // a one-to-one call became active
        // The phase ends while the create is still unanswered. Media is set free again before the
        // answer is released, so the start has to remember that it was stopped and may not go by
        // the present state.
        runSync(calls->syncBoundary());
        EXPECT_EQ(calls->phase(), GroupCallPhase::ended);
        session.mediaFree = true;
        server.unhold("POST", QStringLiteral("/group-calls"));
        server.releaseHeld();
        runSync(std::move(starting));
        EXPECT_FALSE(calls->busy());
        EXPECT_FALSE(calls->inCall());
    }
    // The counts cover both rounds: one abort for each stopped start, and no join in either.
    EXPECT_EQ(posts("abort"), 2);
    EXPECT_EQ(posts("join"), 0);
}

TEST_F(GroupCallController, ARenewalAfterTheKeysEndEndsTheCall)
{
    startConnected();
    clock.advance(std::chrono::seconds(25));
    // A renewal is another join request, sent 25 s after the first.
    ASSERT_TRUE(pumpUntil([&] { return posts("join") == 2; }));
    // The key ends 1790 s after the start. The wall time is put at 25 + 1790 = 1815 s, past that
    // end, and the next 25 s bring the renewal that discovers it.
    clock.setWallTime(clock.now().plusMicros(1790'000'000));
    clock.advance(std::chrono::seconds(25));
    ASSERT_TRUE(pumpUntil([&] { return calls->phase() == GroupCallPhase::failed; }));
    EXPECT_EQ(calls->failureCode(), QStringLiteral("membership_or_lease_expired"));
    EXPECT_FALSE(calls->inCall());
}

TEST_F(GroupCallController, ARenewalOfARevokedGroupEndsTheCall)
{
    startConnected();
    // The group changes without the controller being told, so the running call goes on until its
    // next renewal compares the revision.
    groups[QStringLiteral("g1")].revision = 4;
    clock.advance(std::chrono::seconds(25));
    ASSERT_TRUE(pumpUntil([&] { return calls->phase() == GroupCallPhase::failed; }));
    EXPECT_EQ(calls->failureCode(), QStringLiteral("membership_or_lease_expired"));
}

TEST_F(GroupCallController, OnlyTheCreatorEndsTheCall)
{
    // Bob owns the answered call, so ending it here does nothing at all: no request is sent and
    // the call stays connected.
    answerConnected();
    runSync(calls->end());
    EXPECT_EQ(posts("end"), 0);
    EXPECT_EQ(calls->phase(), GroupCallPhase::connected);
    runSync(calls->leave());

    startConnected();
    runSync(calls->end());
    EXPECT_EQ(posts("end"), 1);
    EXPECT_EQ(calls->phase(), GroupCallPhase::ended);
    EXPECT_TRUE(rooms.lastRoom()->disposed);
    // One leave belongs to the answered call that was left above, the other to the end itself,
    // which gives up the creator's own place as well.
    EXPECT_EQ(posts("leave"), 2);
}

TEST_F(GroupCallController, LeaveWithoutACallSendsNothingAndSettlesThePhase)
{
    runSync(calls->leave());
    EXPECT_EQ(calls->phase(), GroupCallPhase::ended);
    ASSERT_TRUE(calls->receiveInvitation(invitation()));
    // Leaving is not declining: with an invitation pending the phase settles back to invited, and
    // the invitation can still be answered.
    runSync(calls->leave());
    EXPECT_EQ(calls->phase(), GroupCallPhase::invited);
    EXPECT_TRUE(routes.posted().empty());
}

TEST_F(GroupCallController, LeavingTheForegroundLeavesButInactiveDuringAPromptOnlyPauses)
{
    startConnected();
    runSync(calls->controls().toggleMicrophone());
    ASSERT_TRUE(calls->controls().microphoneEnabled());
    Gate gate;
    permissionGate = &gate;
    auto camera = calls->controls().toggleCamera();
    ASSERT_TRUE(calls->controls().permissionPending());
    // A system prompt can itself make the app inactive, so this state must not cost the user the
    // call while a permission is pending. The microphone is off because the prompt pauses it.
    runSync(calls->handleLifecycle(AppLifecycleState::inactive));
    EXPECT_EQ(calls->phase(), GroupCallPhase::connected);
    EXPECT_FALSE(calls->controls().microphoneEnabled());
    runSync(calls->handleLifecycle(AppLifecycleState::resumed));
    // The gate has to open before the toggle is awaited, or the wait would have no end. The grant
    // then turns the camera on and brings the paused microphone back.
    gate.open();
    runSync(std::move(camera));
    EXPECT_TRUE(calls->controls().microphoneEnabled());
    EXPECT_TRUE(calls->controls().cameraEnabled());

    // No prompt is pending any more, and hidden is a real departure from the foreground, so the
    // call is left.
    runSync(calls->handleLifecycle(AppLifecycleState::hidden));
    EXPECT_EQ(calls->phase(), GroupCallPhase::ended);
    EXPECT_FALSE(calls->controls().cameraEnabled());
}

TEST_F(GroupCallController, ATransportFailureLeavesTheCallWithItsCode)
{
    startConnected();
    rooms.room()->reportDisconnected();
    ASSERT_TRUE(pumpUntil([&] { return posts("leave") == 1; }));
    // The leave that follows the lost connection must not turn the phase into a plain ended, or
    // the page would lose the reason.
    EXPECT_EQ(calls->phase(), GroupCallPhase::failed);
    EXPECT_EQ(calls->failureCode(), QStringLiteral("room_disconnected"));
}

} // namespace
} // namespace kavo::test
