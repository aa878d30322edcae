// The room transport of a group call over the scriptable room client: what connect refuses before it
// creates anything, the media check (participants, encryption, sources, subscriptions), publishing and
// its clean-up, the camera presets, and a disconnect whose every step runs.
#include "calls/group_call_transport.h"

#include "base/errors.h"
#include "calls/group_call_crypto.h"
#include "tests/support/fake_room_client.h"
#include "tests/support/gate.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Runs the real transport against a scriptable room client that records keys, rooms, tracks and
// subscriptions. A test connects first, then lets the room add participants or report events, or
// turns media on and off, and compares the transport's state with those records. Failures show in
// two ways: an operation that fails throws, which failureOf turns into text, while trouble coming
// from the room sets failureCode. A new connect starts again without the earlier code, so one test
// can go through several calls.
class GroupCallTransport : public ::testing::Test {
protected:
    VirtualClock clock;
    FakeRoomClient client;
    // Declared after the client it refers to, so it is destroyed first.
    LiveKitGroupCallTransport transport{client};

    // Each call builds a new object with the same content, expiring ten minutes ahead of the
    // virtual clock (600,000,000 microseconds). Tests can therefore compare against
    // key()->sdkKey() even after the transport has cleared the key it was given.
    std::shared_ptr<GroupCallKey> key()
    {
        return std::make_shared<GroupCallKey>(QStringLiteral("gc-1"), QStringLiteral("g1"), 2, QStringLiteral("me"),
                                              QStringLiteral("gk-1"), clock.now().plusMicros(600'000'000),
                                              QByteArray(32, 'k'));
    }
    std::string connectFailure(QString url = QStringLiteral("wss://rooms.test"), QSet<QString> members = {})
    {
        // An empty set means the usual three members, so a call with no members at all cannot be
        // expressed through this helper.
        if (members.isEmpty()) members = {QStringLiteral("me"), QStringLiteral("bob"), QStringLiteral("cat")};
        return failureOf(transport.connect(key(), false, members, QStringLiteral("token"), std::move(url)));
    }
    // ASSERT macros need a void function and leave only that function, so a failed connect is
    // recorded but the calling test runs on.
    void connectWell() { ASSERT_EQ(connectFailure(), "no failure"); }
    static RoomParticipant member(const QString& id, QList<RoomPublication> publications = {})
    {
        return RoomParticipant{id, QString(), false, std::move(publications)};
    }
};

TEST_F(GroupCallTransport, WithoutFrameEncryptionOrOverPlainWebSocketsConnectCreatesNothing)
{
    client.setSupportsE2ee(false);
    EXPECT_EQ(connectFailure(), "StateError: E2EE unavailable");
    client.setSupportsE2ee(true);
    EXPECT_EQ(connectFailure(QStringLiteral("ws://rooms.test")), "StateError: E2EE unavailable");
    // Both refusals carry the same message, so the empty logs are what prove that the check came
    // before any key or room was created.
    EXPECT_TRUE(client.keyLogs.empty());
    EXPECT_TRUE(client.roomLogs.empty());

    // The production client of this platform is the unavailable one.
    EXPECT_FALSE(unavailableRoomClient()->supportsE2ee());
    EXPECT_FALSE(platformSupportsRoomE2ee());
}

TEST_F(GroupCallTransport, AConnectHandsTheSharedKeyAndTheRoomOptionsAndPublishesNothing)
{
    connectWell();
    const auto room = client.lastRoom();
    EXPECT_EQ(client.lastKey()->sharedKey, key()->sdkKey());
    EXPECT_EQ(room->url, QStringLiteral("wss://rooms.test"));
    EXPECT_EQ(room->token, QStringLiteral("token"));
    EXPECT_TRUE(room->e2eeEnabled);
    EXPECT_EQ(room->options.encryption, RoomEncryptionType::gcm);
    EXPECT_TRUE(room->options.adaptiveStream && room->options.dynacast && room->options.simulcast);
    EXPECT_TRUE(room->options.audioDtx && room->options.audioRed);
    EXPECT_EQ(room->options.camera.width, 640);
    EXPECT_EQ(room->options.videoEncoding.maxBitrate, 450'000);
    // Connecting turns no media on; camera and microphone are separate calls. The only peer so far
    // is the local one.
    EXPECT_TRUE(room->published.isEmpty());
    ASSERT_EQ(transport.peers().size(), 1);
    EXPECT_TRUE(transport.peers()[0].local);
}

TEST_F(GroupCallTransport, ATenthParticipantIsUnexpectedEvenAsAMember)
{
    // The set holds ten members, "me" and m1 to m9, so membership cannot be what refuses the last
    // one.
    QSet<QString> members{QStringLiteral("me")};
    for (int index = 1; index <= 9; ++index) members.insert(QStringLiteral("m%1").arg(index));
    ASSERT_EQ(connectFailure(QStringLiteral("wss://rooms.test"), members), "no failure");
    // Eight joins plus the local user make nine participants, the largest call accepted; m9 would
    // be the tenth.
    for (int index = 1; index <= 8; ++index) client.room()->join(member(QStringLiteral("m%1").arg(index)));
    EXPECT_FALSE(transport.failureCode());
    client.room()->join(member(QStringLiteral("m9")));
    EXPECT_EQ(transport.failureCode(), QStringLiteral("unexpected_participant"));
}

TEST_F(GroupCallTransport, AStrangerAScreenShareOrAnUnencryptedTrackFailTheCall)
{
    struct Case {
        const char* name;
        RoomParticipant participant;
        const char* code;
    };
    RoomPublication screen = FakeRoom::cameraPublication(QStringLiteral("t-screen"));
    // Only the source differs from a camera publication that would pass, so the source alone
    // causes the failure, although the code reads unencrypted_track.
    screen.source = RoomTrackSource::screenShare;
    const std::vector<Case> cases = {
        {"stranger", member(QStringLiteral("eve")), "unexpected_participant"},
        {"screen share", member(QStringLiteral("bob"), {screen}), "unencrypted_track"},
        {"no encryption", member(QStringLiteral("bob"), {FakeRoom::cameraPublication(QStringLiteral("t1"), RoomEncryptionType::none)}),
         "unencrypted_track"},
        {"no track info", member(QStringLiteral("bob"), {FakeRoom::cameraPublication(QStringLiteral("t1"), std::nullopt)}),
         "unencrypted_track"},
    };
    for (const Case& c : cases) {
        connectWell();
        // The stranger publishes nothing: being in the room is enough to fail the call.
        client.room()->join(c.participant);
        EXPECT_EQ(transport.failureCode(), QString::fromLatin1(c.code)) << c.name;
        // The check comes before any subscription, so no media of a refused participant is
        // requested.
        EXPECT_TRUE(client.lastRoom()->subscriptions.isEmpty()) << c.name;
    }
}

TEST_F(GroupCallTransport, EachPublicationIsSubscribedOnceAndARefusalFailsTheCall)
{
    connectWell();
    client.room()->join(member(QStringLiteral("bob"), {FakeRoom::cameraPublication(QStringLiteral("t1")),
                                                       FakeRoom::microphonePublication(QStringLiteral("t2"))}));
    // One entry for each track, in the order of publication; a second subscription to the same
    // track would show here as a duplicate.
    EXPECT_EQ(client.lastRoom()->subscriptions, (QStringList{QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_FALSE(transport.failureCode());
    const QList<GroupCallPeer> peers = transport.peers();
    ASSERT_EQ(peers.size(), 2);
    // The participant joined with an empty name, so the id takes its place. Index 0 is the local
    // user.
    EXPECT_EQ(peers[1].name, QStringLiteral("bob"));
    EXPECT_TRUE(peers[1].cameraEnabled);
    ASSERT_TRUE(peers[1].videoTrack);

    // Set only after bob's tracks went through, so that cat's is the first to be refused.
    client.failSubscribe = true;
    client.room()->join(member(QStringLiteral("cat"), {FakeRoom::microphonePublication(QStringLiteral("t3"))}));
    EXPECT_EQ(transport.failureCode(), QStringLiteral("subscription_failed"));
}

TEST_F(GroupCallTransport, EncryptionAndDisconnectEventsSetTheirCodesAndStopTheMedia)
{
    connectWell();
    // A ratcheted key is an ordinary event of an encrypted room and must not end the call.
    client.room()->reportEncryption(RoomEncryptionState::keyRatcheted);
    EXPECT_FALSE(transport.failureCode());
    client.room()->reportDisconnected();
    EXPECT_EQ(transport.failureCode(), QStringLiteral("room_disconnected"));
    EXPECT_EQ(failureOf(transport.camera(true)), "StateError: No encrypted call");
    // The first code wins: a later decryption error does not replace the reason the call failed.
    client.room()->reportEncryption(RoomEncryptionState::decryptionFailed);
    EXPECT_EQ(transport.failureCode(), QStringLiteral("room_disconnected"));

    connectWell();
    client.room()->reportEncryption(RoomEncryptionState::missingKey);
    EXPECT_EQ(transport.failureCode(), QStringLiteral("media_encryption_failed"));
}

TEST_F(GroupCallTransport, TheCameraTwicePublishesOneTrackAndOffWithdrawsIt)
{
    connectWell();
    runSync(transport.camera(true));
    // The second request finds the camera on and publishes nothing more.
    runSync(transport.camera(true));
    EXPECT_EQ(client.lastRoom()->published.size(), 1);
    EXPECT_EQ(transport.ownedTrackCount(), 1u);
    EXPECT_TRUE(transport.peers()[0].cameraEnabled);
    runSync(transport.camera(false));
    EXPECT_EQ(transport.ownedTrackCount(), 0u);
    EXPECT_TRUE(client.tracks.back()->stopped);
    // Turning off a camera that is already off must be harmless, and the microphone must still
    // work afterwards.
    runSync(transport.camera(false));
    runSync(transport.microphone(true));
    EXPECT_TRUE(transport.peers()[0].microphoneEnabled);
}

TEST_F(GroupCallTransport, ADisconnectDuringCameraCaptureCancelsItAndLeavesNoTrack)
{
    connectWell();
    Gate gate;
    client.cameraGate = &gate;
    // The task runs at once up to the closed gate, so the capture is under way when the disconnect
    // begins.
    auto capturing = transport.camera(true);
    auto leaving = transport.disconnect();
    // The disconnect has to finish while the gate is still closed; if it waited for the capture,
    // the two would block each other.
    runSync(std::move(leaving));
    gate.open();
    EXPECT_EQ(failureOf(std::move(capturing)), "StateError: Capture canceled");
    EXPECT_EQ(transport.ownedTrackCount(), 0u);
    // The capture still yields a track once the gate opens. Nobody else owns it by then, so the
    // canceled call itself has to stop and dispose it.
    ASSERT_EQ(client.tracks.size(), 1u);
    EXPECT_TRUE(client.tracks[0]->stopped && client.tracks[0]->disposed);
}

TEST_F(GroupCallTransport, AFailedPublishReleasesTheTrackAndReportsTheFailure)
{
    connectWell();
    // Capture succeeds and only the publish fails, so there is a real track to release before the
    // error is passed on.
    client.failPublish = true;
    EXPECT_EQ(failureOf(transport.microphone(true)), "StateError: Publish refused");
    EXPECT_EQ(transport.ownedTrackCount(), 0u);
    EXPECT_TRUE(client.tracks[0]->stopped && client.tracks[0]->disposed);
}

TEST_F(GroupCallTransport, AFailingRoomDisconnectStillReleasesEverythingThenReports)
{
    connectWell();
    runSync(transport.camera(true));
    client.failDisconnect = true;
    // The room's error is reported only after the remaining steps have run; stopping at the first
    // failure would leave the camera on and the key in memory.
    EXPECT_EQ(failureOf(transport.disconnect()), "StateError: Room disconnect failed");
    EXPECT_TRUE(client.lastRoom()->disposed);
    EXPECT_TRUE(client.tracks[0]->stopped && client.tracks[0]->disposed);
    EXPECT_TRUE(client.lastKey()->zeroed && client.lastKey()->disposed);
    EXPECT_NE(client.lastKey()->sharedKey, key()->sdkKey());
    EXPECT_EQ(transport.ownedTrackCount(), 0u);
}

TEST_F(GroupCallTransport, TheEnergyBudgetAndTheCameraSwitchReplaceOnlyAPublishedCamera)
{
    connectWell();
    // Without a camera the budget is only remembered and applies to the next capture, which is
    // then 320 wide. The switch is not remembered: the front camera stays selected.
    runSync(transport.captureBudget(true));
    runSync(transport.switchCamera());
    EXPECT_TRUE(client.tracks.empty());
    EXPECT_FALSE(transport.useBackCamera());

    runSync(transport.camera(true));
    EXPECT_EQ(client.tracks.back()->capture().width, 320);
    // Changing the budget with a camera on replaces the track, so the old one must be stopped.
    runSync(transport.captureBudget(false));
    ASSERT_EQ(client.tracks.size(), 2u);
    EXPECT_TRUE(client.tracks[0]->stopped);
    EXPECT_EQ(client.tracks[1]->capture().width, 640);
    EXPECT_EQ(client.tracks[1]->capture().maxFrameRate, 15);
    runSync(transport.switchCamera());
    EXPECT_TRUE(client.tracks.back()->capture().backCamera);
    // The list counts every publish: 320 wide, 640 wide, then the back camera. Only the last track
    // is still owned.
    EXPECT_EQ(client.lastRoom()->published.size(), 3);
    EXPECT_EQ(transport.ownedTrackCount(), 1u);

    const GroupCallCameraPreset saving = groupCallCameraPreset(true, false);
    EXPECT_EQ(saving.capture.height, 180);
    // The encoder's limit of 15 frames stays above the 10 that the saving preset captures.
    EXPECT_EQ(saving.encoding.maxFrameRate, 15);
    EXPECT_EQ(saving.encoding.maxBitrate, 160'000);
    EXPECT_EQ(saving.capture.maxFrameRate, 10);
}

} // namespace
} // namespace kavo::test
