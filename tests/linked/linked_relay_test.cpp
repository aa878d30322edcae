// Device directories and relayed sends: one copy per device, resealed on directory changes.
#include "base/api_exception.h"
#include "model/contact.h"
#include "tests/linked/linked_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the linked-device controller against a scripted server and checks what it posts and when
// it fetches directories. A send takes two steps: `deliveryPlan` settles where the copies go, then
// `send` takes the message, a callback that yields the primary copy, and that plan. The tests set
// `routes` to shape the server's answers, read `routes.sends` for the posted bodies, and use
// `server.count` to tell a fetch from a cached directory. Each test signs in before it uses the
// controller.
class LinkedRelay : public LinkedTest {
protected:
    // A fixed text instead of a sealed envelope, so a test can recognise this copy among the
    // sealed ones in the posted body.
    QCoro::Task<QString> primaryCopy() { co_return QStringLiteral("v1-envelope"); }

    // Plans and sends in one go, so the plan is new for each call. The client id "client-1"
    // matters to callers: opening a sealed copy takes the same id again. "earlier" must come back
    // as the reply id of the opened copy.
    Json sendText(const QString& text)
    {
        const std::optional<DeliveryPlan> plan = runSync(controller->deliveryPlan(kPeer));
        EXPECT_TRUE(plan.has_value());
        RelayedMessage message;
        message.body = text;
        message.clientMessageId = QStringLiteral("client-1");
        message.messageType = QStringLiteral("text");
        message.receiverId = kPeer;
        message.replyTo = QStringLiteral("earlier");
        return runSync(controller->send(message, [this] { return primaryCopy(); }, *plan));
    }
};

TEST_F(LinkedRelay, ASendCarriesOneSealedCopyPerDeviceThatEachDeviceOpens)
{
    signIn();
    const Json reply = sendText(QStringLiteral("hello"));
    EXPECT_EQ(reply.value("message_id", std::string()), "m1");
    ASSERT_EQ(routes.sends.size(), 1u);
    const Json& body = routes.sends.front();
    EXPECT_EQ(body["directory_versions"], (Json{{"me", "v1"}, {"peer", "v7"}}));
    // For a text the key is left out altogether, not sent as false.
    EXPECT_FALSE(body.contains("is_voice"));
    const Json& copies = body["envelopes"];
    ASSERT_EQ(copies.size(), 3u);
    // The callback's text is posted unchanged. Endpoint "p" occurs twice in the list, for the peer
    // and for the own account, so the owner has to be compared as well.
    EXPECT_EQ(copies[0], (Json{{"endpoint", "p"}, {"owner", "peer"}, {"ciphertext", "v1-envelope"}}));
    EXPECT_EQ(copies[1]["endpoint"], kOtherComputer.toStdString());
    EXPECT_EQ(copies[2]["endpoint"], "p");
    EXPECT_EQ(copies[2]["owner"], "self");

    // The own phone opens its copy with its own key.
    const crypto::DeviceEnvelopeContent opened = openAsPhone(copies[2], QStringLiteral("client-1"));
    EXPECT_EQ(opened.body, QStringLiteral("hello"));
    EXPECT_EQ(opened.replyId, QStringLiteral("earlier"));

    // Fresh directories are not asked for again within 15 seconds; a forced call always asks.
    const int asked = server.count("GET", QStringLiteral("/devices/directory"));
    runSync(controller->ensureDirectories({kPeer}));
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/directory")), asked);
    runSync(controller->ensureDirectories({kPeer}, true));
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/directory")), asked + 1);
}

// With three refusals queued, the first send and its two retries use them up, and the last refusal
// reaches the caller as an exception. With two queued, the third attempt goes through, so both
// halves record three sends.
TEST_F(LinkedRelay, DirectoryChangedIsRetriedTwiceWithFreshCopiesThenFails)
{
    signIn();
    routes.directoryChangedLeft = 3;
    routes.changedDirectories = Json{{"me", routes.directories[kMe]}};
    EXPECT_THROW(sendText(QStringLiteral("hello")), ApiException);
    ASSERT_EQ(routes.sends.size(), 3u);
    // The same text sealed again gives another ciphertext, which shows that a retry seals anew and
    // does not repost the old body.
    EXPECT_NE(routes.sends[0]["envelopes"][1]["ciphertext"], routes.sends[1]["envelopes"][1]["ciphertext"]);

    // The record is emptied so that the count below covers the second message alone.
    routes.sends.clear();
    routes.directoryChangedLeft = 2;
    const Json reply = sendText(QStringLiteral("again"));
    EXPECT_EQ(routes.sends.size(), 3u);
    EXPECT_TRUE(reply.contains("message_id"));
}

TEST_F(LinkedRelay, APeerThatCannotTakeCopiesIsRefreshedOnceAndNothingIsSent)
{
    signIn();
    // Published after the sign-in, so the plan below is made from directories that cannot take
    // copies. A plan still comes back; the refusal is left to `send`.
    publishDirectories(false);
    const std::optional<DeliveryPlan> plan = runSync(controller->deliveryPlan(kPeer));
    ASSERT_TRUE(plan.has_value());
    EXPECT_TRUE(controller->peerNeedsUpdate(kPeer));
    // Counted after the plan is made, so its own fetches stay out of the comparison and the one
    // extra request belongs to `send`.
    const int asked = server.count("GET", QStringLiteral("/devices/directory"));
    RelayedMessage message;
    message.body = QStringLiteral("x");
    message.clientMessageId = QStringLiteral("c");
    message.messageType = QStringLiteral("text");
    message.receiverId = kPeer;
    try {
        runSync(controller->send(message, [this] { return primaryCopy(); }, *plan));
        FAIL() << "sent";
    } catch (const ApiException& refusal) {
        EXPECT_EQ(refusal.message(), "peer_update_required");
        EXPECT_EQ(refusal.statusCode(), 409);
    }
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/directory")), asked + 1);
    EXPECT_TRUE(routes.sends.empty());
}

TEST_F(LinkedRelay, AContactsNewComputerRaisesTheAddedNoticeAndARemovedOneTheRemovedNotice)
{
    signIn();
    runSync(controller->ensureDirectories({kPeer}, true));
    Contact peer;
    peer.id = kPeer;
    peer.username = QStringLiteral("pat");
    // Saving the seen devices may finish after the fetch returns, hence the wait. It makes the
    // present directory the baseline, which raises no notice, and the computer added next counts
    // as a change.
    ASSERT_TRUE(pumpUntil([&] { return state_->preferences()->contains(QStringLiteral("linked_devices_seen_v2:me")); }));
    EXPECT_FALSE(controller->deviceNoticeFor(peer).has_value());

    TestDevice second;
    routes.directories[kPeer]["endpoints"].push_back(
        endpointJson(QStringLiteral("d:2b7e7a4c-3c1d-4a2b-9f10-1234567890ab"), second.publicKey()));
    runSync(controller->ensureDirectories({kPeer}, true));
    ASSERT_TRUE(pumpUntil([&] { return controller->deviceNoticeFor(peer).has_value(); }));
    EXPECT_EQ(*controller->deviceNoticeFor(peer),
              QStringLiteral("pat signed in to Kavos on a computer. Your safety code with them changed."));
    EXPECT_EQ(controller->safetyCodeComputers(kPeer), 3);

    // The higher index goes first; erasing 1 before 2 would shift the later entry down.
    routes.directories[kPeer]["endpoints"].erase(2);
    routes.directories[kPeer]["endpoints"].erase(1);
    runSync(controller->ensureDirectories({kPeer}, true));
    // The added notice has not been dismissed, so the wait looks for its text to change, not for a
    // notice to appear.
    ASSERT_TRUE(pumpUntil([&] { return controller->deviceNoticeFor(peer)->contains(QStringLiteral("signed out")); }));
    runSync(controller->dismissDeviceNotice(kPeer));
    EXPECT_FALSE(controller->deviceNoticeFor(peer).has_value());
}

TEST_F(LinkedRelay, ADirectoryIsFreshForFifteenSecondsOfElapsedTimeWhateverTheWallClockSays)
{
    signIn();
    const auto asked = [&] { return server.count("GET", QStringLiteral("/devices/directory")); };
    runSync(controller->ensureDirectories({kPeer}));
    ASSERT_EQ(asked(), 1);
    // The system time is set an hour ahead: the directory fetched a moment ago is still fresh.
    clock.setWallTime(clock.now().plusMicros(3'600'000'000));
    clock.advance(std::chrono::seconds(1));
    runSync(controller->ensureDirectories({kPeer}));
    EXPECT_EQ(asked(), 1);
    // Set two hours back, it does not stay fresh once fifteen seconds have passed.
    clock.setWallTime(clock.now().plusMicros(-7'200'000'000));
    // One second passed before and fourteen pass now, 15 in all, and the directory is fetched
    // again: the limit itself no longer counts as fresh.
    clock.advance(std::chrono::seconds(14));
    runSync(controller->ensureDirectories({kPeer}));
    EXPECT_EQ(asked(), 2);
    // The fetch keeps the local time at which it was made.
    ASSERT_TRUE(controller->directories().find(kPeer));
    // Freshness follows elapsed time, but `fetchedAt` is wall time, so it matches the clock that
    // was just set back.
    EXPECT_EQ(controller->directories().find(kPeer)->fetchedAt.micros(), clock.now().micros());
}

} // namespace
} // namespace kavo::test
