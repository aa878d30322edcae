// The receive loop: copies opened, stored and acknowledged, edits and recalls, the long poll, renewal.
#include "model/media_attachment.h"
#include "platform/folders.h"
#include "platform/secret_store.h"
#include "session/secure_store_keys.h"
#include "tests/linked/linked_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

const QString kRelay1 = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kRelay2 = QStringLiteral("22222222-2222-4222-8222-222222222222");

using LinkedReceive = LinkedTest;

Json editFrom(const TestDevice& device, const QString& ownKey, const QString& sessionEndpoint, const QString& messageId,
              const QString& text, int version)
{
    crypto::DeviceEnvelopeBinding binding;
    binding.kind = crypto::DeviceEnvelopeKind::edit;
    binding.messageId = messageId;
    binding.senderId = QStringLiteral("peer");
    binding.senderEndpoint = QStringLiteral("p");
    binding.recipientId = QStringLiteral("me");
    binding.recipientEndpoint = sessionEndpoint;
    binding.peerId = QStringLiteral("peer");
    binding.type = QStringLiteral("text");
    const QString envelope = crypto::DeviceEnvelopeCipher::sealNow(device.secretWith(ownKey), binding, text,
                                                                   std::nullopt, crypto::secureRandomSource());
    return Json{{"message_id", messageId.toStdString()}, {"version", version},  {"sender_id", "peer"},
                {"receiver_id", "me"},                   {"sender_endpoint", "p"}, {"ciphertext", envelope.toStdString()},
                {"edited_at", "2026-01-01T00:00:09Z"},   {"sender_public_key", device.publicKey().toStdString()}};
}

TEST_F(LinkedReceive, ACopyFromThePhoneIsOpenedStoredAndAcknowledgedAndAnEarlyEditWaitsForIt)
{
    signIn();
    const QString endpoint = QStringLiteral("d:") + kSession;
    // The edit arrives first: it is held, not acknowledged as a duplicate.
    routes.edits.push_back(editFrom(peerPhone, ownKey, endpoint, QStringLiteral("m-1"), QStringLiteral("edited"), 1));
    runSync(controller->syncDevices());
    EXPECT_TRUE(routes.acks.empty());
    ASSERT_EQ(routes.edits.size(), 1u);

    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"), kRelay1, QStringLiteral("m-1"),
                                     QStringLiteral("hello")));
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"), QStringLiteral("NOT-A-UUID"),
                                     QStringLiteral("m-2"), QStringLiteral("skipped")));
    runSync(controller->syncDevices());
    const store::MessageRecord message = stored(QStringLiteral("m-1"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->body(), QStringLiteral("edited"));
    EXPECT_EQ(message->editVersion, 1);
    EXPECT_FALSE(message->fromMe);
    EXPECT_EQ(message->peerId, kPeer);
    EXPECT_EQ(arrived, QStringList{QStringLiteral("m-1")});
    ASSERT_EQ(routes.acks.size(), 1u);
    EXPECT_EQ(routes.acks[0]["ids"], Json::array({kRelay1.toStdString()}));
    EXPECT_EQ(routes.acks[0]["edits"], (Json::array({Json{{"message_id", "m-1"}, {"version", 1}}})));
    EXPECT_FALSE(stored(QStringLiteral("m-2")));
}

TEST_F(LinkedReceive, ARecallTakesBackOnlyTheAuthorsMessageAndDropsALaterCopy)
{
    signIn();
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"), kRelay1, QStringLiteral("m-1"),
                                     QStringLiteral("hello")));
    runSync(controller->syncDevices());
    ASSERT_TRUE(stored(QStringLiteral("m-1")));

    // Someone else's recall of it, and one in another conversation, change nothing.
    routes.recalls.push_back(Json{{"message_id", "m-1"}, {"sender_id", "me"}, {"receiver_id", "stranger"}});
    routes.recalls.push_back(Json{{"message_id", "m-1"}, {"sender_id", "stranger"}, {"receiver_id", "me"}});
    runSync(controller->syncDevices());
    EXPECT_TRUE(stored(QStringLiteral("m-1")));

    routes.recalls.push_back(Json{{"message_id", "m-1"}, {"sender_id", "peer"}, {"receiver_id", "me"}});
    runSync(controller->syncDevices());
    EXPECT_FALSE(stored(QStringLiteral("m-1")));

    // A recall before its copy: the copy that follows is acknowledged and dropped.
    routes.recalls.push_back(Json{{"message_id", "m-9"}, {"sender_id", "peer"}, {"receiver_id", "me"}});
    runSync(controller->syncDevices());
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"), kRelay2, QStringLiteral("m-9"),
                                     QStringLiteral("taken back")));
    runSync(controller->syncDevices());
    EXPECT_FALSE(stored(QStringLiteral("m-9")));
    EXPECT_TRUE(routes.copies.empty());
}

TEST_F(LinkedReceive, AWrongMediaHashIsRefusedAndTheFileDeleted)
{
    signIn();
    Json copy = copyFrom(peerPhone, kPeer, QStringLiteral("p"), kRelay1, QStringLiteral("m-1"), QString());
    const QByteArray bytes("encrypted bytes");
    MediaAttachment media;
    media.mediaId = QStringLiteral("media-1");
    media.kind = MessageKind::file;
    media.key = toBase64(QByteArray(32, 'k'));
    media.noncePrefix = toBase64(QByteArray(8, 'n'));
    media.plaintextSize = 10;
    media.encryptedSize = bytes.size();
    media.encryptedSha256 = QString(64, QLatin1Char('a'));
    const Json manifest = media.toJson();
    crypto::DeviceEnvelopeBinding binding;
    binding.messageId = QStringLiteral("c-m-1");
    binding.senderId = kPeer;
    binding.senderEndpoint = QStringLiteral("p");
    binding.recipientId = kMe;
    binding.recipientEndpoint = QStringLiteral("d:") + kSession;
    binding.peerId = kPeer;
    binding.type = QStringLiteral("file");
    copy["message_type"] = "file";
    copy["media_id"] = "media-1";
    copy["ciphertext"] = crypto::DeviceEnvelopeCipher::sealNow(peerPhone.secretWith(ownKey), binding,
                                                               dumpJsonText(manifest), std::nullopt,
                                                               crypto::secureRandomSource())
                             .toStdString();
    routes.copies.push_back(copy);
    routes.addMedia(QStringLiteral("media-1"), bytes);
    runSync(controller->syncDevices());
    EXPECT_FALSE(stored(QStringLiteral("m-1")));
    ASSERT_EQ(routes.acks.size(), 1u); // rejected copies are acknowledged and dropped
    EXPECT_FALSE(QFile::exists(QDir(StandardFolders::documents()).filePath(QStringLiteral("media_encrypted/m-1.kavo"))));
}

TEST_F(LinkedReceive, AHeldLongPollEndsWithTheSessionWithoutWaitingForTheServer)
{
    signIn();
    server.hold("GET", QStringLiteral("/devices/sync"));
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(controller->longPollInFlight());
    EXPECT_TRUE(server.requests().back().query.contains(QStringLiteral("wait=25")));
    runSync(controller->endSession());
    EXPECT_FALSE(controller->loopRunning());
    // The abandoned request ends by its own time-out; nothing follows from it.
    clock.advance(std::chrono::seconds(41));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 0; }));
    EXPECT_FALSE(controller->loopRunning());
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/sync")), 1);
}

TEST_F(LinkedReceive, AHugeRetryAfterIsClampedToFiveMinutes)
{
    signIn();
    routes.retryAfter = Json(86400 * 365);
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices/sync")) == 1 && !controller->longPollInFlight(); }));
    clock.advance(std::chrono::seconds(299));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/sync")), 1);
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices/sync")) == 2; }));
    runSync(controller->endSession());
}

TEST_F(LinkedReceive, ATokenNearItsEndIsRenewedOnceAndOnlyForALaterExpiry)
{
    signIn(3 * 86400);
    const std::int64_t nowSeconds = clock.now().micros() / 1'000'000;
    // The server hands out a token that does not last longer: it is not taken.
    routes.renewedToken = linkedTestToken(kMe, kSession, nowSeconds + 3 * 86400 - 10);
    routes.retryAfter = Json(1);
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices/sync")) >= 1; }));
    EXPECT_EQ(routes.refreshes, 1);
    EXPECT_EQ(state_->session().token, token);
    // A loop parked in its pause between rounds ends when the pause is over.
    runSync(controller->endSession());
    ASSERT_TRUE(pumpUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return !controller->loopRunning();
    }));

    // A later expiry replaces the session token and the stored one; the loop goes on with it.
    const QString renewed = linkedTestToken(kMe, kSession, nowSeconds + 30 * 86400);
    routes.renewedToken = renewed;
    clock.advance(std::chrono::hours(2));
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return state_->session().token == renewed; }));
    EXPECT_EQ(secrets->read(secure_keys::token), renewed);
    EXPECT_EQ(routes.refreshes, 2);
    runSync(controller->endSession());
}

} // namespace
} // namespace kavo::test
