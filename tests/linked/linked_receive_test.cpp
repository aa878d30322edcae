// The receive loop: copies opened, stored and acknowledged, edits and recalls, the long poll, renewal.
#include "base/async.h"
#include "linked/linked_device_strings.h"
#include "model/media_attachment.h"
#include "platform/folders.h"
#include "platform/secret_store.h"
#include "session/secure_store_keys.h"
#include "tests/linked/linked_fixture.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Feeds copies, edits, recalls and refusals to the controller and checks what it stores,
// acknowledges and asks for next. Some tests run single rounds with syncDevices; others start the
// background loop with ensureDesktopLoop and steer it by clock and server. Records queued in
// routes stay there until they are acknowledged, so an emptied list shows that the controller is
// done with them. Tests of the loop hold a request or wait for its pause to reach an exact point,
// and end the session to stop it.
const QString kRelay1 = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kRelay2 = QStringLiteral("22222222-2222-4222-8222-222222222222");

class LinkedReceive : public LinkedTest {
protected:
    // A copy of a file from the peer's phone whose manifest names "media-1" with this hash and size.
    Json fileCopy(const QString& relayId, const QString& messageId, const QString& sha256, qint64 size)
    {
        // The ordinary text copy supplies the record's other fields. Type, media id and ciphertext
        // are then replaced, because an envelope sealed for a text does not fit a record that says
        // file.
        Json copy = copyFrom(peerPhone, kPeer, QStringLiteral("p"), relayId, messageId, QString());
        MediaAttachment media;
        media.mediaId = QStringLiteral("media-1");
        media.kind = MessageKind::file;
        media.key = toBase64(QByteArray(32, 'k'));
        media.noncePrefix = toBase64(QByteArray(8, 'n'));
        media.plaintextSize = 10;
        // Size and hash describe the encrypted bytes as the server delivers them, not the
        // plaintext. A test can therefore spoil the hash and leave the size right.
        media.encryptedSize = size;
        media.encryptedSha256 = sha256;
        crypto::DeviceEnvelopeBinding binding;
        binding.messageId = QStringLiteral("c-") + messageId;
        binding.senderId = kPeer;
        binding.senderEndpoint = QStringLiteral("p");
        binding.recipientId = kMe;
        binding.recipientEndpoint = QStringLiteral("d:") + kSession;
        binding.peerId = kPeer;
        // The type is sealed into the envelope and also stands in the record as message_type, so
        // both have to say file.
        binding.type = QStringLiteral("file");
        copy["message_type"] = "file";
        copy["media_id"] = "media-1";
        copy["ciphertext"] = crypto::DeviceEnvelopeCipher::sealNow(peerPhone.secretWith(ownKey), binding,
                                                                   dumpJsonText(media.toJson()), std::nullopt,
                                                                   crypto::secureRandomSource())
                                 .toStdString();
        return copy;
    }
};

// Builds an edit as the peer's phone would send it. The envelope is bound to the message's own id
// with the kind edit, whereas the file copy above is bound to "c-" plus that id. The version
// travels beside the sealed text, in the record. Sender and endpoint are fixed, so the device
// passed in has to be the peer's phone.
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
    // The relay id is not a UUID. Such a copy is passed over: it is neither stored nor listed in
    // the acknowledgement checked below.
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"), QStringLiteral("NOT-A-UUID"),
                                     QStringLiteral("m-2"), QStringLiteral("skipped")));
    runSync(controller->syncDevices());
    const store::MessageRecord message = stored(QStringLiteral("m-1"));
    ASSERT_TRUE(message);
    // One round both stores the copy and applies the edit that was waiting, so the message ends up
    // with the edited text and version 1.
    EXPECT_EQ(message->body(), QStringLiteral("edited"));
    EXPECT_EQ(message->editVersion, 1);
    EXPECT_FALSE(message->fromMe);
    EXPECT_EQ(message->peerId, kPeer);
    EXPECT_EQ(arrived, QStringList{QStringLiteral("m-1")});
    ASSERT_EQ(routes.acks.size(), 1u);
    // A copy is acknowledged by its relay id, an edit by message id and version. Both go out
    // together in one request.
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

    // This one names the message's real author and its receiver, so it is the first that may
    // remove it.
    routes.recalls.push_back(Json{{"message_id", "m-1"}, {"sender_id", "peer"}, {"receiver_id", "me"}});
    runSync(controller->syncDevices());
    EXPECT_FALSE(stored(QStringLiteral("m-1")));

    // A recall before its copy: the copy that follows is acknowledged and dropped.
    routes.recalls.push_back(Json{{"message_id", "m-9"}, {"sender_id", "peer"}, {"receiver_id", "me"}});
    // The round runs before the copy is queued, so the recall has to be remembered from one round
    // to the next.
    runSync(controller->syncDevices());
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"), kRelay2, QStringLiteral("m-9"),
                                     QStringLiteral("taken back")));
    runSync(controller->syncDevices());
    EXPECT_FALSE(stored(QStringLiteral("m-9")));
    // Dropping the copy without acknowledging it would leave it in the queue, to be delivered
    // again in later rounds.
    EXPECT_TRUE(routes.copies.empty());
}

TEST_F(LinkedReceive, AWrongMediaHashIsRefusedAndTheFileDeleted)
{
    signIn();
    const QByteArray bytes("encrypted bytes");
    // Sixty-four characters make a well-formed SHA-256 in hex and the size is correct, so the
    // refusal can only come from comparing the hash with the downloaded bytes.
    routes.copies.push_back(fileCopy(kRelay1, QStringLiteral("m-1"), QString(64, QLatin1Char('a')), bytes.size()));
    routes.addMedia(QStringLiteral("media-1"), bytes);
    runSync(controller->syncDevices());
    EXPECT_FALSE(stored(QStringLiteral("m-1")));
    ASSERT_EQ(routes.acks.size(), 1u); // rejected copies are acknowledged and dropped
    EXPECT_FALSE(QFile::exists(QDir(folders().documents()).filePath(QStringLiteral("media_encrypted/m-1.kavo"))));
}

TEST_F(LinkedReceive, AReceivedFileIsKeptUnderASafeNameInsideTheMediaFolder)
{
    signIn();
    const QByteArray bytes("encrypted bytes");
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    routes.addMedia(QStringLiteral("media-1"), bytes);
    const QDir folder(QDir(folders().documents()).filePath(QStringLiteral("media_encrypted")));
    // States the naming rule once more for the comparison: an id that is unfit as a file name is
    // replaced by the SHA-256 of its UTF-8 bytes in hex. A plain id such as "m-1" is kept as it
    // is.
    const auto hashed = [](const QString& id) {
        return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
    };
    const struct {
        QString messageId, stem;
    } cases[] = {
        {QStringLiteral("m-1"), QStringLiteral("m-1")},
        {QStringLiteral("../../outside"), hashed(QStringLiteral("../../outside"))},
        {QStringLiteral("a b/c"), hashed(QStringLiteral("a b/c"))},
    };
    int relay = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messageId.toStdString());
        // Gives each case its own relay id in UUID form: the first is
        // 00000001-0000-4000-8000-000000000000.
        const QString relayId = QStringLiteral("%1-0000-4000-8000-000000000000").arg(++relay, 8, 10, QLatin1Char('0'));
        routes.copies.push_back(fileCopy(relayId, c.messageId, sha, bytes.size()));
        runSync(controller->syncDevices());
        const store::MessageRecord message = stored(c.messageId);
        ASSERT_TRUE(message);
        ASSERT_TRUE(message->media.has_value());
        EXPECT_EQ(message->media->encryptedLocalPath, folder.filePath(c.stem + QStringLiteral(".kavo")));
        EXPECT_TRUE(QFile::exists(folder.filePath(c.stem + QStringLiteral(".kavo"))));
    }
    // This is where "../../outside" would have landed if it had been joined to the media folder
    // unchanged: two levels up, beside the documents folder.
    EXPECT_FALSE(QFile::exists(QDir(folders().documents()).filePath(QStringLiteral("../outside.kavo"))));
    // Three files for three messages also means that no partial download was left in the folder.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 3);
}

TEST_F(LinkedReceive, CopiesOfASenderWhoseDirectoryCouldNotBeFetchedWaitUnacknowledged)
{
    signIn();
    // The cache is empty after the sign-in, and the directory request fails once.
    routes.directoryFailures = 1;
    for (const auto& [relayId, id] : {std::pair{kRelay1, QStringLiteral("m-1")}, std::pair{kRelay2, QStringLiteral("m-2")}})
        routes.copies.push_back(copyFrom(phone, kMe, QStringLiteral("p"), relayId, id, QStringLiteral("from my phone"),
                                         QStringLiteral("self")));
    runSync(controller->syncDevices());
    EXPECT_TRUE(routes.acks.empty());
    // Both copies wait although only one request was set to fail. Had the second copy caused
    // another fetch in the same round, that fetch would have succeeded and m-2 would have been
    // stored ahead of m-1.
    EXPECT_EQ(routes.copies.size(), 2u);
    EXPECT_FALSE(stored(QStringLiteral("m-1")));
    EXPECT_FALSE(stored(QStringLiteral("m-2")));

    // The failure is not remembered: the next round asks for the directory again and takes both
    // copies.
    runSync(controller->syncDevices());
    ASSERT_TRUE(stored(QStringLiteral("m-1")));
    ASSERT_TRUE(stored(QStringLiteral("m-2")));
    EXPECT_TRUE(stored(QStringLiteral("m-2"))->fromMe);
    EXPECT_TRUE(routes.copies.empty());
}

TEST_F(LinkedReceive, AcknowledgementsGoInChunksOfTwoHundredPerList)
{
    signIn();
    // Records that are refused before anything is opened: every one is acknowledged.
    for (int i = 0; i < 450; ++i)
        routes.copies.push_back(Json{{"id", QStringLiteral("%1-0000-4000-8000-000000000000").arg(i, 8, 10, QLatin1Char('0')).toStdString()}});
    for (int i = 0; i < 10; ++i) routes.edits.push_back(Json{{"message_id", "e-" + std::to_string(i)}, {"version", 1}});
    runSync(controller->syncDevices());
    ASSERT_EQ(routes.acks.size(), 3u);
    // Each request takes up to 200 entries from either list. The 450 copies need three requests,
    // and the 10 edits all fit into the first.
    const std::pair<std::size_t, std::size_t> sizes[] = {{200, 10}, {200, 0}, {50, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(routes.acks[i]["ids"].size(), sizes[i].first) << i;
        EXPECT_EQ(routes.acks[i]["edits"].size(), sizes[i].second) << i;
    }
    // The last entry is number 449, which shows that the order is kept across the chunks.
    EXPECT_EQ(routes.acks[2]["ids"].back(), "00000449-0000-4000-8000-000000000000");
    EXPECT_TRUE(routes.copies.empty());
    EXPECT_TRUE(routes.edits.empty());
}

TEST_F(LinkedReceive, FailedRoundsBackOffTwoFourEightSixteenThenThirtySecondsAndASuccessStartsAgain)
{
    signIn();
    routes.syncRefusal = FakeReply::json(R"({"detail":"Relay unavailable"})", 503);
    controller->ensureDesktopLoop();
    std::vector<std::int64_t> pauses;
    for (int failures = 1; failures <= 6; ++failures) {
        ASSERT_TRUE(pumpUntil([&] { return int(diagnostics.size()) == failures; }));
        EXPECT_TRUE(diagnostics.back().startsWith(QStringLiteral("sync-error failures=%1 ").arg(failures)))
            << diagnostics.back().toStdString();
        // The sixth round is answered.
        if (failures == 6) routes.syncRefusal.reset();
        pauses.push_back(secondsToNextTimer());
    }
    // The pause doubles from 2 to 16, and the 32 that would follow is cut to 30. The last entry is
    // the pause after the sixth failure, before the round that succeeds.
    EXPECT_EQ(pauses, (std::vector<std::int64_t>{2, 4, 8, 16, 30, 30}));

    // After a good round the loop waits out its second; the next failure backs off from the start.
    ASSERT_TRUE(pumpUntil([&] {
        // Seven requests are the six refused ones and the good one. With no poll in flight, the
        // single timer left is the pause between rounds, so the wait read below is that pause and
        // not a request's time-out.
        return server.count("GET", QStringLiteral("/devices/sync")) == 7 && !controller->longPollInFlight()
               && clock.pendingTimers() == 1;
    }));
    routes.syncRefusal = FakeReply::json(R"({"detail":"Relay unavailable"})", 503);
    EXPECT_EQ(secondsToNextTimer(), 1);
    ASSERT_TRUE(pumpUntil([&] { return diagnostics.size() == 7; }));
    EXPECT_TRUE(diagnostics.back().startsWith(QStringLiteral("sync-error failures=1 "))) << diagnostics.back().toStdString();
    EXPECT_EQ(secondsToNextTimer(), 2);
    runSync(controller->endSession());
}

TEST_F(LinkedReceive, A401FromTheRelayClearsTheSessionWithItsTextAndEndsTheLoop)
{
    signIn();
    // The token is put into the store by hand, so finding the store empty later shows that it was
    // removed.
    secrets->write(secure_keys::token, token);
    routes.syncRefusal = FakeReply::json(R"({"detail":"Linked device signed out"})", 401);
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return !controller->loopRunning(); }));
    EXPECT_FALSE(state_->session().token.has_value());
    EXPECT_FALSE(secrets->read(secure_keys::token).has_value());
    EXPECT_EQ(state_->status(), linkedDeviceTextFor(AppLanguage::en, QStringLiteral("desktopSignedOutRemote")));
    // A 401 is final: it leads to no second request, unlike the 503, which is retried after a
    // pause.
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/sync")), 1);
    EXPECT_EQ(diagnostics.size(), 1);
}

TEST_F(LinkedReceive, AfterASignOutAndANewSignInTheLoopStartsAtOnce)
{
    signIn();
    routes.retryAfter = Json(300);
    controller->ensureDesktopLoop();
    // Waits until the first round is over and only the 300-second pause is pending; signing out
    // earlier would test an open request instead.
    ASSERT_TRUE(pumpUntil([&] {
        return server.count("GET", QStringLiteral("/devices/sync")) == 1 && !controller->longPollInFlight()
               && clock.pendingTimers() == 1;
    }));
    // The loop sits in the server's pause when the user signs out and in again.
    runSync(lifecycle->clearSession(QString()));
    EXPECT_FALSE(controller->loopRunning());
    routes.retryAfter.reset();
    signIn(29 * 86400);
    controller->ensureDesktopLoop();
    // The clock is not moved here, so the second request can only come from a new loop that did
    // not take over the old one's pause.
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices/sync")) == 2; }));
    runSync(controller->endSession());
}

TEST_F(LinkedReceive, ARenewalAnsweredAfterTheSessionEndedWritesNothing)
{
    // Three days of remaining life are few enough for the loop to ask for a renewal.
    signIn(3 * 86400);
    secrets->write(secure_keys::token, token);
    routes.renewedToken = linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    server.hold("POST", QStringLiteral("/auth/devices/refresh"));
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    // The session ends while the renewal is out; the clear that ends it has not dropped the token yet.
    runSync(controller->endSession());
    server.releaseHeld();
    // All three conditions are needed: the renewal was answered, its reply is delivered and the
    // loop has run out. Checked earlier, the unchanged token would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return routes.refreshes == 1 && server.openHeld() == 0 && !controller->loopRunning(); }));
    EXPECT_EQ(secrets->read(secure_keys::token), token);
    EXPECT_EQ(state_->session().token, token);
    // The renewal comes before the first sync of a loop, so a loop that ends during the renewal
    // never gets to ask for copies.
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/sync")), 0);
}

TEST_F(LinkedReceive, ASignOutWhileTheRenewedTokenIsWrittenLeavesNoTokenBehind)
{
    signIn(3 * 86400);
    // This write has to come before the hook is set, or it would trigger the sign-out itself.
    secrets->write(secure_keys::token, token);
    routes.renewedToken = linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    bool signedOut = false;
    secrets->beforeWrite = [&](const QString& key) {
        if (key != secure_keys::token || signedOut) return;
        // The flag is set before the sign-out starts, so a further write of the token cannot start
        // a second one.
        signedOut = true;
        // The hook runs in the middle of a write, so the sign-out is only started here and
        // finishes while the renewal is still under way.
        fireAndForget(lifecycle->clearSession(QString()), "the sign-out");
    };
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return signedOut && !state_->session().token && !controller->loopRunning(); }));
    // The write that was under way must not outlast the sign-out: a token left in the store would
    // outlive the session it belonged to.
    EXPECT_FALSE(secrets->read(secure_keys::token).has_value());
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/sync")), 0);
}

TEST_F(LinkedReceive, AHeldLongPollEndsWithTheSessionWithoutWaitingForTheServer)
{
    signIn();
    server.hold("GET", QStringLiteral("/devices/sync"));
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(controller->longPollInFlight());
    EXPECT_TRUE(server.requests().back().query.contains(QStringLiteral("wait=25")));
    // The server still holds the request, so this returning at all shows that ending the session
    // does not wait for the reply.
    runSync(controller->endSession());
    EXPECT_FALSE(controller->loopRunning());
    // The abandoned request ends by its own time-out; nothing follows from it.
    clock.advance(std::chrono::seconds(41));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 0; }));
    EXPECT_FALSE(controller->loopRunning());
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/sync")), 1);
}

// The long poll ends after its owner has gone (here by its reply; a time-out or a transport that goes
// ends it the same way): nothing of the freed controller is touched (the address sanitizer sees any use).
TEST_F(LinkedReceive, AControllerDestroyedDuringTheLongPollIsNotResumedInto)
{
    signIn();
    server.hold("GET", QStringLiteral("/devices/sync"));
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1 && controller->longPollInFlight(); }));
    // Gives the held reply something to deliver. A controller resumed by mistake would store the
    // copy and acknowledge it, which the checks below would notice.
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"), kRelay1, QStringLiteral("m-1"), QStringLiteral("hi")));
    controller.reset();
    // The port keeps a plain pointer to the controller, which would dangle after the reset.
    port->controller = nullptr;
    QCoreApplication::processEvents();
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 0; }));
    // A minute is longer than the loop's longest back-off of 30 seconds, so a retry that had
    // survived the controller would show up as a second request.
    clock.advance(std::chrono::seconds(60));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("GET", QStringLiteral("/devices/sync")), 1);
    EXPECT_EQ(server.count("POST", QStringLiteral("/devices/ack")), 0);
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(diagnostics.isEmpty());
}

TEST_F(LinkedReceive, AHugeRetryAfterIsClampedToFiveMinutes)
{
    signIn();
    // A year, in seconds. Taken literally, it would keep the loop from asking again for that long.
    routes.retryAfter = Json(86400 * 365);
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices/sync")) == 1 && !controller->longPollInFlight(); }));
    // At 299 seconds the pause still holds; two more make 301, just past the limit of 300.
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
    // The refused offer does not stop the round: the sync still goes out, and the renewal has been
    // asked for once.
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
    // endSession stopped the loop but left the token in the state, so the loop can start again
    // without a new sign-in.
    controller->ensureDesktopLoop();
    ASSERT_TRUE(pumpUntil([&] { return state_->session().token == renewed; }));
    EXPECT_EQ(secrets->read(secure_keys::token), renewed);
    // Two in all: the offer that was refused and the one that was taken.
    EXPECT_EQ(routes.refreshes, 2);
    runSync(controller->endSession());
}

} // namespace
} // namespace kavo::test
