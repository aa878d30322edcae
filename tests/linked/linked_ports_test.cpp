// The messaging relay and the linked-key view over a signed-in controller: calls reach the controller,
// its answers and errors come back as they are.
#include "base/api_exception.h"
#include "base/json.h"
#include "linked/linked_delivery_relay.h"
#include "linked/linked_key_directory.h"
#include "tests/linked/linked_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Puts the relay and the key view over the fixture's controller and checks that plans, replies and
// refusals pass through unaltered. A send needs a plan fetched from the relay beforehand, which
// the caller hands back without looking inside. The key view's plain calls answer from directories
// fetched earlier, so a refresh comes before them.
class LinkedPorts : public LinkedTest {
protected:
    static RelayTextSend text(const QString& body)
    {
        RelayTextSend request;
        request.body = body;
        request.clientMessageId = QStringLiteral("client-1");
        request.messageType = QStringLiteral("text");
        request.receiverId = kPeer;
        request.primaryCopy = []() -> QCoro::Task<QString> { co_return QStringLiteral("v1-envelope"); };
        return request;
    }
};

// It carries no data; its type alone must make the relay refuse it.
class ForeignPlan final : public RelayPlan {};

TEST_F(LinkedPorts, TheRelaySendsOneCopyPerDeviceAndKeepsTheControllersErrors)
{
    signIn();
    LinkedDeliveryRelay relay(*controller);
    const std::shared_ptr<const RelayPlan> plan = runSync(relay.deliveryPlan(kPeer));
    ASSERT_TRUE(plan);
    const Json reply = runSync(relay.send(text(QStringLiteral("hello")), plan));
    EXPECT_EQ(reply.value("message_id", std::string()), "m1");
    ASSERT_EQ(routes.sends.size(), 1u);
    EXPECT_EQ(routes.sends.front()["envelopes"].size(), 3u);
    // The caller's own primary copy goes first and unchanged.
    EXPECT_EQ(routes.sends.front()["envelopes"][0]["ciphertext"], "v1-envelope");

    // A plan the controller did not make is refused before anything is posted.
    EXPECT_THROW(runSync(relay.send(text(QStringLiteral("x")), std::make_shared<ForeignPlan>())), StateError);
    EXPECT_THROW(runSync(relay.send(text(QStringLiteral("x")), nullptr)), StateError);

    // A peer whose program cannot take copies: the controller's refusal reaches the engine unchanged.
    publishDirectories(false);
    clock.advance(std::chrono::seconds(16));
    // A plan is still handed out for such a peer; the refusal comes only from the send.
    const std::shared_ptr<const RelayPlan> stale = runSync(relay.deliveryPlan(kPeer));
    ASSERT_TRUE(stale);
    try {
        runSync(relay.send(text(QStringLiteral("x")), stale));
        FAIL() << "sent";
    } catch (const ApiException& refusal) {
        EXPECT_EQ(refusal.message(), "peer_update_required");
    }
    // The count is still one, so none of the three refused sends was posted.
    EXPECT_EQ(routes.sends.size(), 1u);
}

TEST_F(LinkedPorts, TheRelayHasNoPlanBeforeSignIn)
{
    LinkedDeliveryRelay relay(*controller);
    // Being signed out gives an empty plan here, not an exception.
    EXPECT_FALSE(runSync(relay.deliveryPlan(kPeer)));
}

TEST_F(LinkedPorts, TheKeyViewAnswersFromTheControllersDirectories)
{
    signIn();
    LinkedKeyDirectory keys(*controller);
    runSync(keys.refreshForSafetyCode(kPeer));
    EXPECT_EQ(keys.safetyCodeComputers(kPeer), controller->safetyCodeComputers(kPeer));
    EXPECT_GT(keys.safetyCodeComputers(kPeer), 0);
    EXPECT_FALSE(keys.safetyCodePeerOutdated(kPeer));
    EXPECT_TRUE(runSync(keys.isLinkedKeyOf(kPeer, peerComputer.publicKey())));
    // A newly made device has a key that is in no directory of the peer.
    EXPECT_FALSE(runSync(keys.isLinkedKeyOf(kPeer, TestDevice().publicKey())));
    const QString peerKey = peerPhone.publicKey();
    EXPECT_EQ(keys.safetyCodeFor(ownKey, kPeer, peerKey), controller->safetyCodeFor(ownKey, kPeer, peerKey));
    // Two empty results would also be equal, so the code must exist as well.
    EXPECT_TRUE(keys.safetyCodeFor(ownKey, kPeer, peerKey).has_value());
}

} // namespace
} // namespace kavo::test
