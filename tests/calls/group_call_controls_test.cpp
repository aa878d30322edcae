// The media controls of a running group call: publishing with the permission prompt under the privacy
// cover, the controller destroyed in the middle of withdrawing, a refused camera, the camera switch, the
// peers the page may show, and the capture budget.
#include "calls/group_call_controller.h"

#include "platform/notifications_channel.h"
#include "tests/calls/group_call_world.h"

namespace kavo::test {
namespace {

using GroupCallControls = GroupCallWorld;

TEST_F(GroupCallControls, TheMicrophoneOnAsksAndPublishesAndOffAsksNothing)
{
    startConnected();
    EXPECT_TRUE(calls->controls().mayControl());
    runSync(calls->controls().toggleMicrophone());
    EXPECT_TRUE(calls->controls().microphoneEnabled());
    EXPECT_EQ(permissionPrompts, 1);
    ASSERT_EQ(rooms.tracks.size(), 1u);
    EXPECT_EQ(rooms.tracks[0]->source(), RoomTrackSource::microphone);
    EXPECT_FALSE(calls->busy());
    runSync(calls->controls().toggleMicrophone());
    EXPECT_FALSE(calls->controls().microphoneEnabled());
    EXPECT_EQ(permissionPrompts, 1);
    EXPECT_TRUE(rooms.tracks[0]->stopped);
}

TEST_F(GroupCallControls, TheCameraPromptPausesBothMediaAndAGrantRestoresThem)
{
    startConnected();
    runSync(calls->controls().toggleMicrophone());
    Gate gate;
    permissionGate = &gate;
    auto camera = calls->controls().toggleCamera();
    EXPECT_TRUE(calls->controls().permissionPending());
    EXPECT_TRUE(calls->controls().privacyCovered());
    EXPECT_FALSE(calls->controls().mayControl());
    EXPECT_TRUE(calls->controls().peers().isEmpty());
    EXPECT_FALSE(calls->controls().microphoneEnabled());
    EXPECT_FALSE(rooms.room()->ownPublication(RoomTrackSource::microphone));
    gate.open();
    runSync(std::move(camera));
    EXPECT_FALSE(calls->controls().permissionPending());
    EXPECT_TRUE(calls->controls().microphoneEnabled());
    EXPECT_TRUE(calls->controls().cameraEnabled());
    EXPECT_TRUE(rooms.room()->ownPublication(RoomTrackSource::microphone));
    EXPECT_TRUE(rooms.room()->ownPublication(RoomTrackSource::camera));
    EXPECT_EQ(calls->controls().peers().size(), 1);
    // The prompt re-checked the admission.
    EXPECT_EQ(posts("join"), 3);
}

TEST_F(GroupCallControls, AControllerDestroyedDuringTheFirstWithdrawalStepLeavesTheRestUntouched)
{
    startConnected();
    runSync(calls->controls().toggleMicrophone());
    ASSERT_EQ(rooms.tracks.size(), 1u);
    const std::shared_ptr<FakeRoomTrack> microphone = rooms.tracks[0];
    const int prompts = permissionPrompts;
    Gate gate;
    rooms.withdrawalGate = &gate;
    // The camera's prompt pauses the microphone first: its withdrawal is the first of the steps, the
    // screen's wake the second.
    auto camera = calls->controls().toggleCamera();
    ASSERT_EQ(gate.waiters(), 1u);
    EXPECT_FALSE(microphone->stopped);
    calls.reset();
    gate.open();
    runSync(std::move(camera));
    // The withdrawal under way still stopped its track; nothing after it ran for the gone controller: no
    // prompt was asked, and the room went with the last step that held it.
    EXPECT_TRUE(microphone->stopped);
    EXPECT_EQ(permissionPrompts, prompts);
    EXPECT_EQ(rooms.room(), nullptr);
}

TEST_F(GroupCallControls, ARefusedCameraKeepsTheMicrophoneAndTheCall)
{
    startConnected();
    runSync(calls->controls().toggleMicrophone());
    permissionAnswer = false;
    // The refusal stays inside the control: the call goes on.
    runSync(calls->controls().toggleCamera());
    EXPECT_EQ(calls->phase(), GroupCallPhase::connected);
    EXPECT_TRUE(calls->controls().microphoneEnabled());
    EXPECT_FALSE(calls->controls().cameraEnabled());
    EXPECT_FALSE(rooms.room()->ownPublication(RoomTrackSource::camera));
    EXPECT_EQ(calls->failureCode(), QStringLiteral("media_permission_or_device_unavailable"));
}

TEST_F(GroupCallControls, APromptThatOutlastsItsLimitLeavesTheCall)
{
    startConnected();
    Gate gate;
    permissionGate = &gate;
    auto camera = calls->controls().toggleCamera();
    clock.advance(std::chrono::seconds(45));
    runSync(std::move(camera));
    EXPECT_EQ(calls->phase(), GroupCallPhase::failed);
    EXPECT_FALSE(calls->controls().permissionPending());
    gate.open();
}

TEST_F(GroupCallControls, SwitchingCamerasNeedsTheCameraOn)
{
    startConnected();
    runSync(calls->controls().switchCamera());
    EXPECT_TRUE(rooms.tracks.empty());
    EXPECT_FALSE(calls->busy());
    runSync(calls->controls().toggleCamera());
    runSync(calls->controls().switchCamera());
    ASSERT_EQ(rooms.tracks.size(), 2u);
    EXPECT_TRUE(rooms.tracks[1]->capture().backCamera);
    EXPECT_TRUE(calls->controls().cameraEnabled());
}

TEST_F(GroupCallControls, OfTwelveParticipantsTheFirstNineAreShownWithoutNonMembers)
{
    GroupCallGroup big = groupOf({QStringLiteral("me")}, QStringLiteral("g9"));
    for (int index = 1; index <= 11; ++index) big.members.push_back(trustedMember(QStringLiteral("m%1").arg(index)));
    groups[QStringLiteral("g9")] = big;
    startConnected(QStringLiteral("g9"));
    // Listed by the room without a change event yet, so the transport's own check has not run.
    rooms.room()->join(RoomParticipant{QStringLiteral("m1"), QStringLiteral("room name"), true, {}}, false);
    rooms.room()->join(RoomParticipant{QStringLiteral("eve"), QStringLiteral("eve"), true, {}}, false);
    for (int index = 2; index <= 10; ++index)
        rooms.room()->join(RoomParticipant{QStringLiteral("m%1").arg(index), QString(), false, {}}, false);
    ASSERT_EQ(calls->transport().peers().size(), 12);
    const QList<GroupCallPeer> peers = calls->controls().peers();
    ASSERT_EQ(peers.size(), 8);
    EXPECT_TRUE(peers[0].local);
    EXPECT_EQ(peers[1].name, QStringLiteral("Name m1"));
    EXPECT_EQ(peers[2].id, QStringLiteral("m2"));
    EXPECT_EQ(peers.back().id, QStringLiteral("m7"));
}

TEST_F(GroupCallControls, AnEnergyChangeReplacesACameraOrOnlyStoresTheBudget)
{
    startConnected();
    session.conserveEnergy = true;
    runSync(calls->syncBoundary());
    EXPECT_TRUE(rooms.tracks.empty());
    EXPECT_TRUE(calls->transport().conserveEnergy());

    runSync(calls->controls().toggleCamera());
    ASSERT_EQ(rooms.tracks.size(), 1u);
    EXPECT_EQ(rooms.tracks[0]->capture().width, 320);
    session.conserveEnergy = false;
    runSync(calls->syncBoundary());
    ASSERT_EQ(rooms.tracks.size(), 2u);
    EXPECT_EQ(rooms.tracks[1]->capture().width, 640);
    EXPECT_TRUE(rooms.tracks[0]->stopped);
    EXPECT_TRUE(calls->controls().cameraEnabled());
}

TEST_F(GroupCallControls, AFailedCaptureBudgetTurnsTheCameraOffAndKeepsTheCall)
{
    startConnected();
    runSync(calls->controls().toggleCamera());
    rooms.failCamera = true;
    session.conserveEnergy = true;
    runSync(calls->syncBoundary());
    EXPECT_EQ(calls->phase(), GroupCallPhase::connected);
    EXPECT_FALSE(calls->controls().cameraEnabled());
    EXPECT_EQ(calls->failureCode(), QStringLiteral("capture_budget_unavailable"));
}

TEST_F(GroupCallControls, OnThisPlatformTheCameraIsRefusedThroughTheMissingChannel)
{
    // The platform's own requests: the notifications channel has no native side here.
    GroupCallCollaborators platform = collaborators();
    platform.requestPermission = {};
    platform.notifications = missingNotificationsChannel();
    runSync(calls->close());
    calls = std::make_unique<kavo::GroupCallController>(clock, rooms, std::move(platform));
    startConnected();
    runSync(calls->controls().toggleCamera());
    EXPECT_FALSE(calls->controls().cameraEnabled());
    EXPECT_EQ(calls->failureCode(), QStringLiteral("media_permission_or_device_unavailable"));
    EXPECT_EQ(calls->phase(), GroupCallPhase::connected);
}

} // namespace
} // namespace kavo::test
