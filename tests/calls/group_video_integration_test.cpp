// Group video in the app state: the call group as the groups trust it, the shared and spaced poll, no poll
// on a linked computer, withdrawn and answered invitations, one call at a time, and the busy state that
// the one-to-one engine reads.
#include "calls/group_call_integration.h"

#include "base/json.h"
#include "tests/calls/group_video_world.h"

#include <QWidget>

namespace kavo::test {
namespace {

using GroupVideoIntegration = GroupVideoWorld;

// Checks the app's group video from the outside: each test picks sides of the shared fixture,
// drives them through the integration or its controller, and reads the outcome from the
// controller's phase, the request counts of the fake routes or the side's state. Poll spacing is
// crossed by advancing the virtual clock, never by waiting. Tests that need a moment inside a
// request hold its route, pump until the request is held, act, then lift the hold and release it.
QString linkedComputerToken()
{
    const QByteArray claims = R"({"scope":"device-auth-v2","sub":"amy","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","did":"inst-7","exp":1767225600})";
    // JWT segments are base64url without padding, so both flags are needed. The last segment is a
    // plain literal, not a computed signature.
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".sig");
}

TEST_F(GroupVideoIntegration, ALinkedComputerPollsNothing)
{
    VideoSide& amy = side("amy");
    // Swapped in after SetUp, which still joined and loaded the group with the ordinary token.
    amy.state().session().token = linkedComputerToken();
    // Drops what SetUp sent, so that an empty list below speaks for this refresh alone.
    server.clearRequests();
    runSync(amy.video->refreshGroupVideo());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GroupVideoIntegration, TwoRefreshesShareOneAndASoonerOneAsksNothing)
{
    VideoSide& bob = side("bob");
    // Both tasks start before either is awaited; the second therefore meets the first still under
    // way, and the two cost one GET per route.
    auto first = bob.video->refreshGroupVideo();
    auto second = bob.video->refreshGroupVideo();
    runSync(std::move(first));
    runSync(std::move(second));
    EXPECT_EQ(videoRoutes.capabilityGets(), 1);
    EXPECT_EQ(videoRoutes.invitationGets(), 1);
    clock.advance(std::chrono::seconds(5));
    runSync(bob.video->refreshGroupVideo());
    EXPECT_EQ(videoRoutes.capabilityGets(), 1);
    EXPECT_EQ(videoRoutes.invitationGets(), 1);
    // Ten seconds after the first poll: the invitations are read again (2), while the capability
    // answer is kept (still 1). At five seconds neither was asked.
    clock.advance(std::chrono::seconds(5));
    runSync(bob.video->refreshGroupVideo());
    EXPECT_EQ(videoRoutes.capabilityGets(), 1);
    EXPECT_EQ(videoRoutes.invitationGets(), 2);
}

TEST_F(GroupVideoIntegration, AWithdrawnInvitationGoesAndAnAnsweredCallIsNotOfferedAgain)
{
    VideoSide& amy = side("amy");
    VideoSide& bob = side("bob");
    startCall(amy);
    runSync(bob.video->refreshGroupVideo());
    ASSERT_EQ(bob.controller().phase(), GroupCallPhase::invited);
    // Copied while the invitation stands, because the route needs the id to withdraw it.
    const QString callId = *bob.controller().callId();
    videoRoutes.withdraw(callId);
    // Bob learns of the withdrawal only by polling, so the clock must first pass the ten-second
    // spacing.
    clock.advance(std::chrono::seconds(10));
    runSync(bob.video->refreshGroupVideo());
    EXPECT_EQ(bob.controller().phase(), GroupCallPhase::ended);
    EXPECT_FALSE(bob.video->offerPending());

    runSync(amy.controller().leave());
    startCall(amy);
    clock.advance(std::chrono::seconds(10));
    runSync(bob.video->refreshGroupVideo());
    ASSERT_EQ(bob.controller().phase(), GroupCallPhase::invited);
    QWidget context;
    // Opening the group while invited joins amy's call instead of starting another; the answered
    // id below is the one amy's controller holds. The withdrawn first call is not in that list, as
    // bob never answered it.
    runSync(bob.video->openGroupVideo(&context, QStringLiteral("g1"), {}));
    ASSERT_EQ(bob.controller().phase(), GroupCallPhase::connected);
    EXPECT_EQ(bob.video->answeredCalls(), QStringList{*amy.controller().callId()});
    // Only bob leaves. Amy is still in the call at his next poll, and his phase must stay ended
    // instead of returning to invited.
    runSync(bob.controller().leave());
    clock.advance(std::chrono::seconds(10));
    runSync(bob.video->refreshGroupVideo());
    EXPECT_EQ(bob.controller().phase(), GroupCallPhase::ended);
}

TEST_F(GroupVideoIntegration, OpeningAnotherGroupWhileACallConnectsDoesNothing)
{
    VideoSide& amy = side("amy");
    // A copy, unlike the reference other tests take, so the new id leaves g1 as it is.
    server::GroupRoutes::Group other = groupRoutes.group(QStringLiteral("g1"));
    other.id = QStringLiteral("g2");
    groupRoutes.addGroup(other);
    // Keeps amy's start in flight: the second opening has to arrive while the first is neither
    // connected nor failed.
    server.hold("POST", QStringLiteral("/group-calls"));
    QWidget context;
    auto opening = amy.video->openGroupVideo(&context, QStringLiteral("g1"), {});
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(amy.video->groupVideoBusy());
    runSync(amy.video->openGroupVideo(&context, QStringLiteral("g2"), {}));
    // Still the one POST of g1; the second opening returned without asking the server.
    EXPECT_EQ(server.count("POST", QStringLiteral("/group-calls")), 1);
    server.unhold("POST", QStringLiteral("/group-calls"));
    server.releaseHeld();
    runSync(std::move(opening));
    EXPECT_EQ(amy.controller().group()->id, QStringLiteral("g1"));
}

TEST_F(GroupVideoIntegration, AChangedMemberKeyIsRepinnedWithTheNoticeAndThenTrusted)
{
    VideoSide& amy = side("amy");
    // Bob's key serves as a well-formed key that differs from cat's own. Amy's group state still
    // holds the old one from the refresh in SetUp.
    groupRoutes.rotateKey(QStringLiteral("g1"), QStringLiteral("cat"), side("bob").user.publicKey);
    EXPECT_FALSE(amy.state().keyNotices().groupKeyChanged);
    // Resolving is what notices the change: the flag is false before it and true after, and the
    // returned group already carries the new pin.
    const GroupCallGroup group = runSync(amy.video->resolveGroupVideo(QStringLiteral("g1")));
    EXPECT_TRUE(amy.state().keyNotices().groupKeyChanged);
    const GroupCallMember* cat = group.member(QStringLiteral("cat"));
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->pinnedKey, side("bob").user.publicKey);
    EXPECT_TRUE(group.allows(QStringLiteral("amy")));
}

TEST_F(GroupVideoIntegration, ABlankDisplayNameShowsTheUsernameAndReachableReadsAsAFlag)
{
    VideoSide& amy = side("amy");
    // A reference into the routes, so the edits change what the server answers. SetUp adds members
    // in id order: 0 is amy, 1 is bob, 2 is cat.
    server::GroupRoutes::Group& group = groupRoutes.group(QStringLiteral("g1"));
    group.members[1].displayName = QStringLiteral("   ");
    group.members[2].reachable = "TRUE";
    const GroupCallGroup resolved = runSync(amy.video->resolveGroupVideo(QStringLiteral("g1")));
    EXPECT_EQ(resolved.members[0].name, QStringLiteral("AMY"));
    EXPECT_EQ(resolved.members[1].name, QStringLiteral("bob"));
    EXPECT_TRUE(resolved.members[2].reachable);
}

TEST_F(GroupVideoIntegration, ALockDuringResolveFailsIt)
{
    VideoSide& amy = side("amy");
    amy.state().lock().appLockEnabled = true;
    // Starts unlocked so that the resolve gets as far as its request; the lock then falls while
    // the answer is outstanding.
    amy.state().lock().unlocked = true;
    server.hold("GET", QStringLiteral("/groups"));
    auto resolving = amy.video->resolveGroupVideo(QStringLiteral("g1"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    amy.state().lock().unlocked = false;
    amy.state().lockGeneration().advance();
    server.unhold("GET", QStringLiteral("/groups"));
    server.releaseHeld();
    const std::string failure = failureOf(std::move(resolving));
    // Either check may be the first to see the lock, so both messages count. A resolve begun while
    // locked has just one possible answer.
    EXPECT_TRUE(failure == "StateError: Group session changed" || failure == "StateError: App locked") << failure;
    EXPECT_EQ(failureOf(amy.video->resolveGroupVideo(QStringLiteral("g1"))), "StateError: App locked");
}

TEST_F(GroupVideoIntegration, AOneToOneInvitationDuringAGroupCallIsAnsweredBusy)
{
    VideoSide& amy = side("amy");
    VideoSide& bob = side("bob");
    startCall(bob);
    EXPECT_TRUE(bob.video->groupVideoBusy());
    Contact contact;
    for (const Contact& known : amy.state().contacts().contacts)
        if (known.id == bob.user.id) contact = known;
    runSync(amy.calls->startCall(contact, false));
    // The invite must have reached the server before bob syncs, or his sync would find nothing to
    // answer.
    ASSERT_TRUE(pumpUntil([&] { return callRoutes->typesFrom(amy.user.id).contains(QStringLiteral("invite")); }));
    runSync(bob.calls->syncCallSignalsSafely());
    ASSERT_TRUE(pumpUntil([&] { return callRoutes->typesFrom(bob.user.id).contains(QStringLiteral("busy")); }));
    EXPECT_EQ(bob.controller().phase(), GroupCallPhase::connected);
}

TEST_F(GroupVideoIntegration, TheBoundaryFollowsTheLockAndTheLifecycleAndAResetClosesTheCall)
{
    VideoSide& amy = side("amy");
    startCall(amy);
    // Taken after the call started, since starting may already have raised the count.
    const int notes = amy.policyNotes;
    amy.state().updateLifecycleState(AppLifecycleState::hidden);
    ASSERT_TRUE(pumpUntil([&] { return amy.controller().phase() == GroupCallPhase::ended; }));
    EXPECT_GT(amy.policyNotes, notes);
    amy.state().updateLifecycleState(AppLifecycleState::resumed);

    startCall(amy);
    amy.state().lock().appLockEnabled = true;
    amy.state().lock().unlocked = false;
    // The lock fields are set directly, so the change has to be announced by hand for the boundary
    // to follow.
    amy.state().notifyFeatureChange(StateSlice::lock);
    ASSERT_TRUE(pumpUntil([&] { return amy.controller().phase() == GroupCallPhase::ended; }));
    amy.state().lock().unlocked = true;
    amy.state().notifyFeatureChange(StateSlice::lock);

    startCall(amy);
    // A QPointer turns null when its object is destroyed. The integration lets go of the
    // controller at once, but its destruction may need further event rounds.
    QPointer<GroupCallController> closing = &amy.controller();
    amy.video->resetGroupVideo();
    EXPECT_FALSE(amy.video->existingGroupVideo());
    ASSERT_TRUE(pumpUntil([&] { return closing.isNull(); }));
    EXPECT_FALSE(amy.video->groupVideoBusy());
}

} // namespace
} // namespace kavo::test
