// The development server's primary road serves the messenger between its accounts: a text one user sends
// reaches the other's sync once, a picture's bytes go up and come down, groups list their members with
// keys, call signals are relayed, the operator's peers send sealed texts and pictures, and a route it does
// not serve is told to the operator once.
#include "tests/devserver/primary_dev_server.h"

#include "base/bytes.h"
#include "crypto/crypto_primitives.h"
#include "crypto/peer_envelope.h"
#include "model/media_attachment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace kavo::test {
namespace {

class DevServerMessenger : public PrimaryDevServer {
protected:
    void SetUp() override
    {
        PrimaryDevServer::SetUp();
        ana = signIn(QStringLiteral("ana"), toBase64(crypto::x25519PublicKey(anaKey)));
        ben = signIn(QStringLiteral("ben"), toBase64(crypto::x25519PublicKey(benKey)));
    }
    Json synced(const SignedIn& user) { return call("GET", QStringLiteral("/messages/sync"), user.token).body["messages"]; }

    const QByteArray anaKey = crypto::x25519ClampPrivateKey(QByteArray(32, '\x11'));
    const QByteArray benKey = crypto::x25519ClampPrivateKey(QByteArray(32, '\x22'));
    SignedIn ana;
    SignedIn ben;
};

TEST_F(DevServerMessenger, ATextReachesTheReceiversSyncOnceUntilConsumed)
{
    const Json text{{"receiver_id", ben.id}, {"client_message_id", "c-1"}, {"ciphertext", "sealed-hello"}, {"message_type", "text"}};
    const Answer sent = call("POST", QStringLiteral("/messages/send"), ana.token, text);
    ASSERT_EQ(sent.status, 200);
    const std::string messageId = sent.body.value("message_id", "");
    ASSERT_FALSE(messageId.empty());
    // A send repeated after a lost answer is the same message.
    EXPECT_EQ(call("POST", QStringLiteral("/messages/send"), ana.token, text).body.value("message_id", ""), messageId);

    const Json messages = synced(ben);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["sender_id"], ana.id.toStdString());
    EXPECT_EQ(messages[0]["ciphertext"], "sealed-hello");
    EXPECT_EQ(messages[0]["sender_public_key"], toBase64(crypto::x25519PublicKey(anaKey)).toStdString());
    EXPECT_TRUE(synced(ana).empty());
    ASSERT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token, Json{{"message_ids", {messageId}}}).status, 200);
    EXPECT_TRUE(synced(ben).empty());
}

TEST_F(DevServerMessenger, AnEditReachesThePeersSyncAndARecallLeavesARecalledItemInItsPlace)
{
    const auto send = [&](const char* clientId) {
        const Json text{{"receiver_id", ben.id}, {"client_message_id", clientId}, {"ciphertext", "sealed"}, {"message_type", "text"}};
        return jsonString(call("POST", QStringLiteral("/messages/send"), ana.token, text).body["message_id"]).value_or(QString());
    };
    const QString first = send("c-1");
    const Answer edited = call("POST", QStringLiteral("/messages/edit"), ana.token,
                               Json{{"message_id", first}, {"peer_id", ben.id}, {"ciphertext", "sealed-again"}});
    ASSERT_EQ(edited.status, 200);
    EXPECT_EQ(edited.body["version"], 1);
    const Json edits = call("GET", QStringLiteral("/messages/sync"), ben.token).body["edits"];
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["message_id"], first.toStdString());
    EXPECT_EQ(edits[0]["sender_id"], ana.id.toStdString());
    EXPECT_EQ(edits[0]["ciphertext"], "sealed-again");
    EXPECT_EQ(edits[0]["sender_public_key"], toBase64(crypto::x25519PublicKey(anaKey)).toStdString());
    EXPECT_EQ(edits[0]["edited_at"], edited.body["edited_at"]);
    ASSERT_EQ(call("POST", QStringLiteral("/messages/edits/ack"), ben.token,
                   Json{{"edits", Json::array({Json{{"message_id", first}, {"version", 1}}})}}).status, 200);
    EXPECT_TRUE(call("GET", QStringLiteral("/messages/sync"), ben.token).body["edits"].empty());

    // Consumed, or synced and not yet consumed, then recalled: the peer's next sync says so in its place.
    ASSERT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token, Json{{"message_ids", {first}}}).status, 200);
    const QString second = send("c-2");
    ASSERT_EQ(synced(ben).size(), 1u);
    for (const QString& id : {first, second})
        ASSERT_EQ(call("POST", QStringLiteral("/messages/recall"), ana.token, Json{{"message_id", id}, {"peer_id", ben.id}}).status, 200);
    const Json messages = synced(ben);
    ASSERT_EQ(messages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(messages[i]["id"], (i == 0 ? first : second).toStdString());
        EXPECT_TRUE(messages[i].contains("recalled_at"));
        EXPECT_FALSE(messages[i].contains("ciphertext"));
    }
    EXPECT_EQ(call("POST", QStringLiteral("/messages/delete-peer"), ana.token, Json{{"peer_id", ben.id}}).status, 200);
}

TEST_F(DevServerMessenger, EveryoneIsEveryonesContactAndEachListsTheComputersTheySignedInOn)
{
    const Json contacts = call("GET", QStringLiteral("/contacts"), ana.token).body["contacts"];
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]["id"], ben.id.toStdString());
    EXPECT_EQ(contacts[0]["public_key"], toBase64(crypto::x25519PublicKey(benKey)).toStdString());

    const Json devices = call("GET", QStringLiteral("/devices"), ana.token).body["devices"];
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]["device_name"], "ana desk");
    EXPECT_EQ(devices[0]["platform"], "windows");
    EXPECT_EQ(devices[0]["status"], "approved");
    const QString id = jsonString(devices[0]["id"]).value_or(QString());
    EXPECT_EQ(call("POST", QStringLiteral("/devices/") + id + QStringLiteral("/revoke"), ben.token).status, 404);
    ASSERT_EQ(call("POST", QStringLiteral("/devices/") + id + QStringLiteral("/revoke"), ana.token).status, 200);
    EXPECT_TRUE(call("GET", QStringLiteral("/devices"), ana.token).body["devices"].empty());
    EXPECT_EQ(call("GET", QStringLiteral("/devices"), ben.token).body["devices"].size(), 1u);
}

TEST_F(DevServerMessenger, APinOfOneSideIsTheConversationsPinOnBothAndRidesInTheirSync)
{
    const QString anaPins = QStringLiteral("/messages/pins/") + ben.id;
    ASSERT_EQ(call("POST", anaPins, ana.token, Json{{"message_id", "srv-1"}, {"revision", 0}, {"operation_id", "op-1"}}).status, 200);
    // A change on a revision read before it is stale.
    EXPECT_EQ(call("POST", anaPins, ana.token, Json{{"message_id", "srv-2"}, {"revision", 0}, {"operation_id", "op-2"}}).status, 409);
    const Json pin = call("GET", QStringLiteral("/messages/pins/") + ana.id, ben.token).body["pin"];
    EXPECT_EQ(pin["peer_id"], ana.id.toStdString());
    EXPECT_EQ(pin["message_id"], "srv-1");
    EXPECT_EQ(pin["revision"], 1);
    const Json snapshot = call("GET", QStringLiteral("/messages/sync"), ben.token).body["shared_pins"];
    ASSERT_EQ(snapshot["pins"].size(), 1u);
    EXPECT_EQ(snapshot["pins"][0], pin);
    EXPECT_TRUE(snapshot["next"].is_null());

    // The clean-up of a message gone from the conversation clears the pin for both.
    ASSERT_EQ(call("POST", QStringLiteral("/messages/pins/") + ana.id, ben.token,
                   Json{{"message_id", nullptr}, {"expected_message_id", "srv-1"}, {"operation_id", "op-3"}}).status, 200);
    EXPECT_TRUE(call("GET", anaPins, ana.token).body["pin"]["message_id"].is_null());
}

TEST_F(DevServerMessenger, APicturesBytesGoUpAndTheReceiverFindsThemByItsMediaId)
{
    const QByteArray object(70'000, '\x5a');
    const Json announced{{"client_media_id", "cm-1"}, {"receiver_id", ben.id}, {"media_type", "image"},
                         {"encrypted_size", object.size()},
                         {"encrypted_sha256", QCryptographicHash::hash(object, QCryptographicHash::Sha256).toHex().toStdString()}};
    const Answer prepared = call("POST", QStringLiteral("/media/prepare"), ana.token, announced);
    ASSERT_EQ(prepared.status, 200);
    const QString mediaId = jsonString(prepared.body["media_id"]).value_or(QString());
    ASSERT_EQ(call("PUT", QStringLiteral("/media/") + mediaId, ana.token, Json(object.toStdString())).status, 200);
    const Json send{{"receiver_id", ben.id}, {"client_message_id", "c-2"}, {"ciphertext", "sealed-manifest"},
                    {"message_type", "image"}, {"media_id", mediaId}};
    ASSERT_EQ(call("POST", QStringLiteral("/messages/send"), ana.token, send).status, 200);

    const Json messages = synced(ben);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["message_type"], "image");
    EXPECT_EQ(messages[0]["media_id"], mediaId.toStdString());
    QNetworkRequest download(QUrl(server.origin() + QStringLiteral("/media/") + mediaId));
    download.setRawHeader("Authorization", "Bearer " + ben.token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(http.get(download));
    ASSERT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), object);
}

TEST_F(DevServerMessenger, EachSessionKeepsItsUnreadBadgeUnderARevisionThatItsConsumptionsCarry)
{
    const QString badge = QStringLiteral("/push/local-unread");
    EXPECT_EQ(call("GET", badge, ben.token).body, (Json{{"revision", 0}, {"count", 0}}));
    ASSERT_EQ(call("POST", badge, ben.token, Json{{"revision", 1}, {"count", 2}}).status, 200);
    // A publication on a stale revision is refused; the other session's badge is its own.
    EXPECT_EQ(call("POST", badge, ben.token, Json{{"revision", 1}, {"count", 5}}).status, 409);
    EXPECT_EQ(call("GET", badge, ana.token).body, (Json{{"revision", 0}, {"count", 0}}));

    const Json text{{"receiver_id", ben.id}, {"client_message_id", "c-1"}, {"ciphertext", "sealed"}, {"message_type", "text"}};
    const std::string id = call("POST", QStringLiteral("/messages/send"), ana.token, text).body.value("message_id", "");
    EXPECT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token,
                   Json{{"message_ids", {id}}, {"local_unread_revision", 1}, {"local_unread_count", 0}}).status, 409);
    EXPECT_EQ(synced(ben).size(), 1u);
    ASSERT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token,
                   Json{{"message_ids", {id}}, {"local_unread_revision", 2}, {"local_unread_count", 1}}).status, 200);
    EXPECT_TRUE(synced(ben).empty());
    EXPECT_EQ(call("GET", badge, ben.token).body, (Json{{"revision", 2}, {"count", 1}}));
    EXPECT_EQ(call("POST", QStringLiteral("/push/register-token"), ben.token, Json{{"token", "t"}, {"platform", "windows"}}).status, 200);
}

TEST_F(DevServerMessenger, AGroupListsItsInvitedMemberWithTheMembersKey)
{
    ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Trip"}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 200);
    const Json groups = call("GET", QStringLiteral("/groups"), ben.token).body["groups"];
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]["title"], "Trip");
    bool listed = false;
    for (const Json& member : groups[0]["members"])
        if (member.value("id", "") == ben.id.toStdString()) {
            listed = true;
            EXPECT_EQ(member["public_key"], toBase64(crypto::x25519PublicKey(benKey)).toStdString());
        }
    EXPECT_TRUE(listed);
}

TEST_F(DevServerMessenger, ACallSignalIsRelayedToItsReceiver)
{
    const Json offer{{"receiver_id", ben.id}, {"call_id", "call-1"}, {"signal_type", "offer"}, {"ciphertext", "sealed-offer"}};
    ASSERT_EQ(call("POST", QStringLiteral("/calls/signal"), ana.token, offer).status, 200);
    const Json relayed = call("GET", QStringLiteral("/calls/sync"), ben.token).body["signals"];
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0]["sender_id"], ana.id.toStdString());
    EXPECT_EQ(relayed[0]["signal_type"], "offer");
    EXPECT_EQ(call("GET", QStringLiteral("/calls/config"), ben.token).status, 200);
}

TEST_F(DevServerMessenger, APeerOfTheOperatorSendsATextSealedForEachSignedInUser)
{
    server.command(QStringLiteral("from cleo see you at noon"));
    for (const auto& [user, key] : {std::pair{ana, anaKey}, std::pair{ben, benKey}}) {
        const Json messages = synced(user);
        ASSERT_EQ(messages.size(), 1u);
        const QString peerKey = jsonString(messages[0]["sender_public_key"]).value_or(QString());
        const QByteArray secret = crypto::x25519SharedSecret(key, fromBase64(peerKey));
        const crypto::OpenedPeerEnvelope opened =
            crypto::openPeerEnvelope(secret, crypto::parsePeerEnvelope(jsonString(messages[0]["ciphertext"]).value_or(QString())));
        EXPECT_EQ(opened.plaintext, QStringLiteral("see you at noon"));
        // The peer is everyone's contact with that key.
        bool known = false;
        const Json contacts = call("GET", QStringLiteral("/contacts"), user.token).body["contacts"];
        for (const Json& contact : contacts)
            known = known || (contact.value("id", "") == messages[0].value("sender_id", "") && contact.value("public_key", "") == peerKey.toStdString());
        EXPECT_TRUE(known);
    }
}

TEST_F(DevServerMessenger, APeersPictureIsServedUnderTheMediaIdItsManifestNames)
{
    QTemporaryDir folder;
    // A path with a space is one file.
    const QString file = QDir(folder.path()).filePath(QStringLiteral("dune sea.png"));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(file));
    server.command(QStringLiteral("photo cleo ") + file);
    const Json messages = synced(ana);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["message_type"], "image");
    const QByteArray secret = crypto::x25519SharedSecret(anaKey, fromBase64(jsonString(messages[0]["sender_public_key"]).value_or(QString())));
    const QString manifestText =
        crypto::openPeerEnvelope(secret, crypto::parsePeerEnvelope(jsonString(messages[0]["ciphertext"]).value_or(QString()))).plaintext;
    const MediaAttachment manifest = MediaAttachment::fromJson(parseJson(manifestText.toUtf8()));
    EXPECT_EQ(manifest.mediaId.toStdString(), messages[0].value("media_id", ""));
    QNetworkRequest download(QUrl(server.origin() + QStringLiteral("/media/") + manifest.mediaId));
    download.setRawHeader("Authorization", "Bearer " + ana.token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(http.get(download));
    ASSERT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_GT(reply->readAll().size(), 0);
}

TEST_F(DevServerMessenger, ARouteItDoesNotServeIsToldToTheOperatorOnce)
{
    EXPECT_EQ(call("GET", QStringLiteral("/nowhere/yet"), ana.token).status, 404);
    EXPECT_EQ(call("GET", QStringLiteral("/nowhere/yet"), ben.token).status, 404);
    EXPECT_EQ(log.filter(QStringLiteral("not served")).size(), 1);
}

} // namespace
} // namespace kavo::test
