// Sign-in by pairing: the login, the code, the phone's approval and the session it installs; revocation.
#include "base/api_exception.h"
#include "platform/secret_store.h"
#include "session/secure_store_keys.h"
#include "tests/linked/linked_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class LinkedPairing : public LinkedTest {
protected:
    Json meJson() const { return Json{{"id", "me"}, {"username", "mia"}}; }
};

TEST_F(LinkedPairing, TheWholeRoadFromLoginToSelfRevocation)
{
    runSync(controller->startDesktopLogin(QStringLiteral(" mia "), QStringLiteral("secret"), QStringLiteral("\u200B")));
    ASSERT_TRUE(routes.loginBody.has_value());
    EXPECT_EQ((*routes.loginBody)["username"], "mia");
    EXPECT_EQ((*routes.loginBody)["device_name"], "desk");
    EXPECT_EQ((*routes.loginBody)["platform"], "windows");
    ASSERT_TRUE(controller->pairing().has_value());
    EXPECT_EQ(controller->pairing()->pairingCode, QStringLiteral("123456"));

    // Still waiting: the next poll keeps the pairing.
    ASSERT_TRUE(advanceAndSettle(std::chrono::seconds(2)));
    EXPECT_EQ(server.count("GET", QStringLiteral("/auth/devices/status")), 1);
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::waiting);

    const QString sessionToken = linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    routes.me = meJson();
    routes.approvePending(sessionToken, meJson());
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return state_->session().token == sessionToken; }));
    EXPECT_FALSE(controller->pairing().has_value());
    EXPECT_EQ(secrets->read(secure_keys::token), sessionToken);
    EXPECT_TRUE(secrets->read(secure_keys::linkedDeviceSession)->contains(QStringLiteral("\"device\"")));
    EXPECT_EQ(controller->endpoint(), QStringLiteral("d:") + kSession);
    EXPECT_TRUE(controller->mediaPath(QStringLiteral("a b")).startsWith(QStringLiteral("/devices/media/a%20b")));
    // The receive loop started with the session.
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices/sync")) >= 1; }));

    // A send is sealed once per device of both users; the own phone opens its copy.
    ownKey = runSync(cryptoService->ensurePublicKey());
    publishDirectories();
    const std::optional<DeliveryPlan> plan = runSync(controller->deliveryPlan(kPeer));
    ASSERT_TRUE(plan.has_value());
    RelayedMessage outgoing;
    outgoing.body = QStringLiteral("hi from the desk");
    outgoing.clientMessageId = QStringLiteral("client-1");
    outgoing.messageType = QStringLiteral("text");
    outgoing.receiverId = kPeer;
    auto primary = []() -> QCoro::Task<QString> { co_return QStringLiteral("v1-envelope"); };
    runSync(controller->send(outgoing, primary, *plan));
    ASSERT_EQ(routes.sends.size(), 1u);
    const Json& copies = routes.sends.front()["envelopes"];
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(openAsPhone(copies[2], QStringLiteral("client-1")).body, QStringLiteral("hi from the desk"));

    // A copy from the peer's phone arrives with the loop's next round, is stored and acknowledged.
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"),
                                     QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("m-1"),
                                     QStringLiteral("hello desk")));
    ASSERT_TRUE(pumpUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return routes.copies.empty();
    }));
    ASSERT_TRUE(stored(QStringLiteral("m-1")));
    EXPECT_EQ(stored(QStringLiteral("m-1"))->body(), QStringLiteral("hello desk"));
    EXPECT_EQ(arrived, QStringList{QStringLiteral("m-1")});

    routes.routeDevice(kSession);
    runSync(lifecycle->logout());
    EXPECT_EQ(routes.revoked, QStringList{kSession});
    EXPECT_FALSE(state_->session().token.has_value());
    EXPECT_FALSE(secrets->read(secure_keys::token).has_value());
}

TEST_F(LinkedPairing, SignInsOfOneInstallationSendOneDeviceIdUntilTheStoreIsEmptied)
{
    const auto sentDeviceId = [&] {
        runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("desk")));
        return QString::fromStdString((*routes.loginBody)["device_id"].get<std::string>());
    };
    const QString first = sentDeviceId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^device-%1-\\d+$").arg(clock.now().millis())).match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(secrets->read(QStringLiteral("device_id")), first);
    EXPECT_EQ(sentDeviceId(), first);
    // The wipe empties the secure store; the next sign-in makes a new id.
    secrets->removeAll();
    clock.advance(std::chrono::seconds(1));
    const QString next = sentDeviceId();
    EXPECT_NE(next, first);
    EXPECT_EQ(secrets->read(QStringLiteral("device_id")), next);
}

TEST_F(LinkedPairing, AnApprovalForAnotherUserEndsAsFailedAndInstallsNothing)
{
    runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("Desk")));
    routes.approvePending(linkedTestToken(QStringLiteral("someone"), kSession, 4'000'000'000), meJson());
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return controller->pairing()->status != DesktopPairingStatus::waiting; }));
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::failed);
    EXPECT_EQ(controller->pairing()->message, QStringLiteral("The code expired. Sign in again."));
    EXPECT_FALSE(state_->session().token.has_value());
    EXPECT_FALSE(secrets->read(secure_keys::token).has_value());
}

TEST_F(LinkedPairing, TheLocalExpiryCountsFromReceiptOnTheMonotonicClock)
{
    runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("Desk")));
    // Setting the wall clock far ahead does not end the pairing: only elapsed time does.
    clock.setWallTime(clock.now().plusMicros(3'600'000'000));
    ASSERT_TRUE(advanceAndSettle(std::chrono::seconds(2)));
    EXPECT_EQ(server.count("GET", QStringLiteral("/auth/devices/status")), 1);
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::waiting);
    routes.rejectPending();
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return controller->pairing()->status == DesktopPairingStatus::rejected; }));
}

TEST_F(LinkedPairing, ThePasswordIsNotSentToAPlainRemoteOrigin)
{
    state_->saveConfig(AppConfig(QStringLiteral("http://example.com"), AppLanguage::en));
    EXPECT_THROW(runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QString())),
                 StateError);
    EXPECT_FALSE(routes.loginBody.has_value());
    EXPECT_FALSE(controller->pairing().has_value());
}

} // namespace
} // namespace kavo::test
