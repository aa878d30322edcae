// The development server's primary road serves the messenger between its accounts: a text one user sends
// reaches the other's sync once, a picture's bytes go up and come down, groups list their members with
// keys, call signals are relayed, tasks, circle posts, showcases and group calls pass between users, each
// keeps a profile, the operator's peers send sealed texts and pictures, and a route it does not serve is
// told to the operator once.
#include "tests/devserver/primary_dev_server.h"

#include "base/bytes.h"
#include "crypto/crypto_primitives.h"
#include "crypto/peer_envelope.h"
#include "model/media_attachment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace kavo::test {
namespace {

// Starts each test with two signed-in accounts that hold real X25519 key pairs. Most tests pass
// plain words as ciphertext, since the server hands them on unread; the tests of the operator's
// peers open real envelopes with the private keys.
class DevServerMessenger : public PrimaryDevServer {
protected:
    // The base goes first because signIn talks to the server it prepares. Ana signs in before ben,
    // and each account is given the public half of its key.
    void SetUp() override
    {
        PrimaryDevServer::SetUp();
        ana = signIn(QStringLiteral("ana"), toBase64(crypto::x25519PublicKey(anaKey)));
        ben = signIn(QStringLiteral("ben"), toBase64(crypto::x25519PublicKey(benKey)));
    }
    // Gives only the messages of a sync; edits and shared pins travel in the same answer and are
    // read separately. An answer without the list yields null, which has size 0 and counts as
    // empty.
    Json synced(const SignedIn& user) { return call("GET", QStringLiteral("/messages/sync"), user.token).body["messages"]; }

    // Fixed bytes give the same keys in every run, and different fills keep the two apart. 32
    // bytes is the length of an X25519 private key, and clamping sets the bits that the curve
    // requires.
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
    // A missing id becomes an empty string here, which the next check reports; comparing two
    // missing ids below would otherwise succeed.
    const std::string messageId = sent.body.value("message_id", "");
    ASSERT_FALSE(messageId.empty());
    // A send repeated after a lost answer is the same message.
    EXPECT_EQ(call("POST", QStringLiteral("/messages/send"), ana.token, text).body.value("message_id", ""), messageId);

    const Json messages = synced(ben);
    // One message after two posts: the client_message_id they share makes the second a repeat.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["sender_id"], ana.id.toStdString());
    EXPECT_EQ(messages[0]["ciphertext"], "sealed-hello");
    // The sender's key travels with the message, so the receiver can open it without asking for
    // the key first.
    EXPECT_EQ(messages[0]["sender_public_key"], toBase64(crypto::x25519PublicKey(anaKey)).toStdString());
    EXPECT_TRUE(synced(ana).empty());
    // The inner braces around a single id make an array of one, which is the form the route takes.
    ASSERT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token, Json{{"message_ids", {messageId}}}).status, 200);
    // Consuming is what takes a message off the list.
    EXPECT_TRUE(synced(ben).empty());
}

TEST_F(DevServerMessenger, AnEditReachesThePeersSyncAndARecallLeavesARecalledItemInItsPlace)
{
    // Sends under the given client id and returns the server's id for the message, or an empty
    // string when there is none.
    const auto send = [&](const char* clientId) {
        const Json text{{"receiver_id", ben.id}, {"client_message_id", clientId}, {"ciphertext", "sealed"}, {"message_type", "text"}};
        return jsonString(call("POST", QStringLiteral("/messages/send"), ana.token, text).body["message_id"]).value_or(QString());
    };
    const QString first = send("c-1");
    const Answer edited = call("POST", QStringLiteral("/messages/edit"), ana.token,
                               Json{{"message_id", first}, {"peer_id", ben.id}, {"ciphertext", "sealed-again"}});
    ASSERT_EQ(edited.status, 200);
    // The first edit is version 1. The acknowledgement below has to name the version, not just the
    // message.
    EXPECT_EQ(edited.body["version"], 1);
    // An edit comes in a list of its own beside the messages, with the sender's key again, as the
    // new text is sealed like the old one.
    const Json edits = call("GET", QStringLiteral("/messages/sync"), ben.token).body["edits"];
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["message_id"], first.toStdString());
    EXPECT_EQ(edits[0]["sender_id"], ana.id.toStdString());
    EXPECT_EQ(edits[0]["ciphertext"], "sealed-again");
    EXPECT_EQ(edits[0]["sender_public_key"], toBase64(crypto::x25519PublicKey(anaKey)).toStdString());
    // The receiver is given the same time the editor was told, so both sides can show the same
    // one.
    EXPECT_EQ(edits[0]["edited_at"], edited.body["edited_at"]);
    // Edits are acknowledged apart from messages: consuming goes by id alone, this by id and
    // version.
    ASSERT_EQ(call("POST", QStringLiteral("/messages/edits/ack"), ben.token,
                   Json{{"edits", Json::array({Json{{"message_id", first}, {"version", 1}}})}}).status, 200);
    EXPECT_TRUE(call("GET", QStringLiteral("/messages/sync"), ben.token).body["edits"].empty());

    // Consumed, or synced and not yet consumed, then recalled: the peer's next sync says so in its place.
    ASSERT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token, Json{{"message_ids", {first}}}).status, 200);
    const QString second = send("c-2");
    // A size of one confirms that the first is off the list before it is recalled.
    ASSERT_EQ(synced(ben).size(), 1u);
    for (const QString& id : {first, second})
        ASSERT_EQ(call("POST", QStringLiteral("/messages/recall"), ana.token, Json{{"message_id", id}, {"peer_id", ben.id}}).status, 200);
    // The recall brings the consumed message back to the list as a recalled item, and turns the
    // waiting one into the same. They come in the order they were sent.
    const Json messages = synced(ben);
    ASSERT_EQ(messages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(messages[i]["id"], (i == 0 ? first : second).toStdString());
        EXPECT_TRUE(messages[i].contains("recalled_at"));
        // The sealed text is gone from the item, so a peer that had not read it yet no longer can.
        EXPECT_FALSE(messages[i].contains("ciphertext"));
    }
    EXPECT_EQ(call("POST", QStringLiteral("/messages/delete-peer"), ana.token, Json{{"peer_id", ben.id}}).status, 200);
}

TEST_F(DevServerMessenger, ATextToSomeoneWhoBlockedTheSenderIsRefusedAndReachesThemAgainAfterTheRestore)
{
    // Returns the whole answer, not just an id, because the refusal's status and wording are
    // checked too.
    const auto send = [&](const char* clientId) {
        const Json text{{"receiver_id", ben.id}, {"client_message_id", clientId}, {"ciphertext", "sealed"}, {"message_type", "text"}};
        return call("POST", QStringLiteral("/messages/send"), ana.token, text);
    };
    // The path names the one who is blocked and the token the one who blocks: here ben blocks ana.
    ASSERT_EQ(call("POST", QStringLiteral("/blocks/") + ana.id, ben.token, Json::object()).status, 200);
    const Answer refused = send("c-1");
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body.value("detail", ""), "Message is blocked");
    EXPECT_TRUE(synced(ben).empty());
    // The one who blocked cannot write to the blocked one either.
    const Json back{{"receiver_id", ana.id}, {"client_message_id", "c-2"}, {"ciphertext", "sealed"}, {"message_type", "text"}};
    EXPECT_EQ(call("POST", QStringLiteral("/messages/send"), ben.token, back).status, 403);
    EXPECT_TRUE(synced(ana).empty());

    ASSERT_EQ(call("POST", QStringLiteral("/blocks/") + ana.id + QStringLiteral("/restore"), ben.token, Json::object()).status, 200);
    ASSERT_EQ(send("c-3").status, 200);
    const Json messages = synced(ben);
    // One message and not two: c-1, refused during the block, is not delivered late once the block
    // is lifted.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["sender_id"], ana.id.toStdString());
}

TEST_F(DevServerMessenger, AContactsNameAndPictureAreListedAsTheyChangedThem)
{
    ASSERT_EQ(call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"display_name", "Ana B"}}).status, 200);
    // Sent without a name, so the name set just before has to survive a change of picture.
    ASSERT_EQ(call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"avatar_preset", 3}, {"avatar_image", "cGljdHVyZQ=="}}).status, 200);
    const Json contacts = call("GET", QStringLiteral("/contacts"), ben.token).body["contacts"];
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]["id"], ana.id.toStdString());
    EXPECT_EQ(contacts[0]["username"], "ana");
    // Reading with a default keeps a missing field from throwing; the comparison then fails with
    // the empty value shown.
    EXPECT_EQ(contacts[0].value("display_name", ""), "Ana B");
    EXPECT_EQ(contacts[0].value("avatar_preset", 0), 3);
    EXPECT_EQ(contacts[0].value("avatar_image", ""), "cGljdHVyZQ==");
    // One who changed nothing is listed without a name or picture of their own.
    const Json other = call("GET", QStringLiteral("/contacts"), ana.token).body["contacts"];
    ASSERT_EQ(other.size(), 1u);
    // The default covers both ways of saying nothing: a field that is absent and a field that is
    // null both compare equal to null.
    EXPECT_EQ(other[0].value("display_name", Json()), Json());
    EXPECT_EQ(other[0].value("avatar_image", Json()), Json());
}

TEST_F(DevServerMessenger, AGroupListsEachMembersPictureAsTheySetIt)
{
    ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-pic"}, {"title", "Pictures"}}).status, 200);
    // Ben is invited but does not accept here; the invitation alone is enough for the group to be
    // on his list.
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-pic/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"avatar_preset", 3}, {"avatar_image", "cGljdHVyZQ=="}}).status, 200);
    const Json groups = call("GET", QStringLiteral("/groups"), ben.token).body["groups"];
    ASSERT_EQ(groups.size(), 1u);
    // Finds a member by id and returns a copy, since members come in no order this test relies on.
    // For an id not listed it returns null, and reading a field of that throws, so a missing
    // member fails the test.
    const auto member = [&](const QString& id) {
        for (const Json& each : groups[0]["members"])
            if (each.value("id", "") == id.toStdString()) return each;
        return Json();
    };
    EXPECT_EQ(member(ana.id).value("avatar_preset", 0), 3);
    EXPECT_EQ(member(ana.id).value("avatar_image", ""), "cGljdHVyZQ==");
    // One who set nothing keeps the preset their contacts see.
    const Json contacts = call("GET", QStringLiteral("/contacts"), ana.token).body["contacts"];
    ASSERT_EQ(contacts.size(), 1u);
    // Compared with what the contacts list says and not with a number, so the preset given by
    // default may change as long as both places agree.
    EXPECT_EQ(member(ben.id).value("avatar_preset", Json()), contacts[0].value("avatar_preset", Json()));
}

TEST_F(DevServerMessenger, EveryoneIsEveryonesContactAndEachListsTheComputersTheySignedInOn)
{
    const Json contacts = call("GET", QStringLiteral("/contacts"), ana.token).body["contacts"];
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]["id"], ben.id.toStdString());
    EXPECT_EQ(contacts[0]["public_key"], toBase64(crypto::x25519PublicKey(benKey)).toStdString());

    // Lists the computers of the one who asks, not those of the contacts: one entry although two
    // accounts are signed in.
    const Json devices = call("GET", QStringLiteral("/devices"), ana.token).body["devices"];
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]["device_name"], "ana desk");
    EXPECT_EQ(devices[0]["platform"], "windows");
    EXPECT_EQ(devices[0]["status"], "approved");
    const QString id = jsonString(devices[0]["id"]).value_or(QString());
    // Someone else's computer is answered as if it did not exist. Ben has to try before ana
    // revokes it, or the 404 would prove nothing.
    EXPECT_EQ(call("POST", QStringLiteral("/devices/") + id + QStringLiteral("/revoke"), ben.token).status, 404);
    ASSERT_EQ(call("POST", QStringLiteral("/devices/") + id + QStringLiteral("/revoke"), ana.token).status, 200);
    EXPECT_TRUE(call("GET", QStringLiteral("/devices"), ana.token).body["devices"].empty());
    // The revocation took ana's computer and left ben's.
    EXPECT_EQ(call("GET", QStringLiteral("/devices"), ben.token).body["devices"].size(), 1u);
}

TEST_F(DevServerMessenger, APinOfOneSideIsTheConversationsPinOnBothAndRidesInTheirSync)
{
    // A pin's path names the other side, so the same conversation is ben's id for ana and ana's id
    // for ben.
    const QString anaPins = QStringLiteral("/messages/pins/") + ben.id;
    // Revision 0 stands for a conversation not pinned yet; the accepted change makes it 1.
    ASSERT_EQ(call("POST", anaPins, ana.token, Json{{"message_id", "srv-1"}, {"revision", 0}, {"operation_id", "op-1"}}).status, 200);
    // A change on a revision read before it is stale.
    EXPECT_EQ(call("POST", anaPins, ana.token, Json{{"message_id", "srv-2"}, {"revision", 0}, {"operation_id", "op-2"}}).status, 409);
    const Json pin = call("GET", QStringLiteral("/messages/pins/") + ana.id, ben.token).body["pin"];
    // The answer is turned towards the reader: ana made the pin, yet ben sees her as the peer.
    EXPECT_EQ(pin["peer_id"], ana.id.toStdString());
    EXPECT_EQ(pin["message_id"], "srv-1");
    EXPECT_EQ(pin["revision"], 1);
    const Json snapshot = call("GET", QStringLiteral("/messages/sync"), ben.token).body["shared_pins"];
    ASSERT_EQ(snapshot["pins"].size(), 1u);
    // The sync must carry the very same object as the pin's own route, so a client can treat both
    // alike.
    EXPECT_EQ(snapshot["pins"][0], pin);
    EXPECT_TRUE(snapshot["next"].is_null());

    // The clean-up of a message gone from the conversation clears the pin for both.
    ASSERT_EQ(call("POST", QStringLiteral("/messages/pins/") + ana.id, ben.token,
                   Json{{"message_id", nullptr}, {"expected_message_id", "srv-1"}, {"operation_id", "op-3"}}).status, 200);
    EXPECT_TRUE(call("GET", anaPins, ana.token).body["pin"]["message_id"].is_null());
}

TEST_F(DevServerMessenger, APicturesBytesGoUpAndTheReceiverFindsThemByItsMediaId)
{
    // Stands for the sealed picture; the server is told its size and digest and is not asked to
    // look inside.
    const QByteArray object(70'000, '\x5a');
    const Json announced{{"client_media_id", "cm-1"}, {"receiver_id", ben.id}, {"media_type", "image"},
                         {"encrypted_size", object.size()},
                         {"encrypted_sha256", QCryptographicHash::hash(object, QCryptographicHash::Sha256).toHex().toStdString()}};
    // The order matters: prepare gives the media id, the upload puts the bytes under it, and only
    // then does a message name it.
    const Answer prepared = call("POST", QStringLiteral("/media/prepare"), ana.token, announced);
    ASSERT_EQ(prepared.status, 200);
    const QString mediaId = jsonString(prepared.body["media_id"]).value_or(QString());
    // A Json string holds the bytes. The fill is plain ASCII, so it is valid UTF-8 too; arbitrary
    // sealed bytes would not be.
    ASSERT_EQ(call("PUT", QStringLiteral("/media/") + mediaId, ana.token, Json(object.toStdString())).status, 200);
    const Json send{{"receiver_id", ben.id}, {"client_message_id", "c-2"}, {"ciphertext", "sealed-manifest"},
                    {"message_type", "image"}, {"media_id", mediaId}};
    ASSERT_EQ(call("POST", QStringLiteral("/messages/send"), ana.token, send).status, 200);

    const Json messages = synced(ben);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["message_type"], "image");
    // The receiver learns the media id from the message itself and needs nothing from the sender's
    // side to download.
    EXPECT_EQ(messages[0]["media_id"], mediaId.toStdString());
    // A request of its own, since the answer is raw bytes to be compared one for one and not a
    // Json document. It carries ben's token, as he is the one to fetch it.
    QNetworkRequest download(QUrl(server.origin() + QStringLiteral("/media/") + mediaId));
    download.setRawHeader("Authorization", "Bearer " + ben.token.toUtf8());
    // The caller owns a reply from QNetworkAccessManager; the pointer deletes it also when an
    // assertion leaves the test early.
    std::unique_ptr<QNetworkReply> reply(http.get(download));
    ASSERT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), object);
}

TEST_F(DevServerMessenger, EachSessionKeepsItsUnreadBadgeUnderARevisionThatItsConsumptionsCarry)
{
    const QString badge = QStringLiteral("/push/local-unread");
    // Before the first publication a session reads as revision 0 with a count of 0.
    EXPECT_EQ(call("GET", badge, ben.token).body, (Json{{"revision", 0}, {"count", 0}}));
    ASSERT_EQ(call("POST", badge, ben.token, Json{{"revision", 1}, {"count", 2}}).status, 200);
    // A publication on a stale revision is refused; the other session's badge is its own.
    EXPECT_EQ(call("POST", badge, ben.token, Json{{"revision", 1}, {"count", 5}}).status, 409);
    EXPECT_EQ(call("GET", badge, ana.token).body, (Json{{"revision", 0}, {"count", 0}}));

    const Json text{{"receiver_id", ben.id}, {"client_message_id", "c-1"}, {"ciphertext", "sealed"}, {"message_type", "text"}};
    const std::string id = call("POST", QStringLiteral("/messages/send"), ana.token, text).body.value("message_id", "");
    // The consumption carries the badge along under revision 1, which is taken. The refusal covers
    // the request as a whole, and the next check shows that the message was not consumed either.
    EXPECT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token,
                   Json{{"message_ids", {id}}, {"local_unread_revision", 1}, {"local_unread_count", 0}}).status, 409);
    EXPECT_EQ(synced(ben).size(), 1u);
    // Revision 2 is newer than 1, so the same consumption now goes through and sets the badge in
    // one step.
    ASSERT_EQ(call("POST", QStringLiteral("/messages/consume"), ben.token,
                   Json{{"message_ids", {id}}, {"local_unread_revision", 2}, {"local_unread_count", 1}}).status, 200);
    EXPECT_TRUE(synced(ben).empty());
    // The count is the one the client sent, not one the server worked out: nothing waits in ben's
    // sync, yet it stays 1.
    EXPECT_EQ(call("GET", badge, ben.token).body, (Json{{"revision", 2}, {"count", 1}}));
    EXPECT_EQ(call("POST", QStringLiteral("/push/register-token"), ben.token, Json{{"token", "t"}, {"platform", "windows"}}).status, 200);
}

TEST_F(DevServerMessenger, AGroupListsItsInvitedMemberWithTheMembersKeyAndEachMembersAccountName)
{
    ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Trip"}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    // The group named in the path and ben's token are all that accepting needs.
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 200);
    const Json groups = call("GET", QStringLiteral("/groups"), ben.token).body["groups"];
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]["title"], "Trip");
    // Without this flag the loop would pass silently if ben were not on the list at all.
    bool listed = false;
    for (const Json& member : groups[0]["members"])
        if (member.value("id", "") == ben.id.toStdString()) {
            listed = true;
            EXPECT_EQ(member["public_key"], toBase64(crypto::x25519PublicKey(benKey)).toStdString());
        }
    EXPECT_TRUE(listed);
    // Each member is named by the account's name, never by its id.
    for (const Json& member : groups[0]["members"]) {
        // The group has just these two, so whoever is not ben must be ana.
        const std::string name = member.value("id", "") == ben.id.toStdString() ? "ben" : "ana";
        EXPECT_EQ(member["display_name"], name);
        EXPECT_EQ(member["username"], name);
    }
}

TEST_F(DevServerMessenger, AGroupPostAndItsRecallCarryTheServersTime)
{
    ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Trip"}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 200);
    // Read after ben accepted, so the members, their keys and the revision are the ones the post
    // has to match.
    const Json group = call("GET", QStringLiteral("/groups"), ana.token).body["groups"][0];
    // A group text is sealed once for each member: one envelope for every entry on the list, ana's
    // own included, each naming the key it was sealed for.
    Json envelopes = Json::array();
    for (const Json& member : group["members"])
        envelopes.push_back(Json{{"receiver_id", member["id"]}, {"receiver_public_key", member["public_key"]}, {"ciphertext", "sealed"}});
    // A second of slack on either side allows for times written with less precision. At
    // 12:00:00.700 the lower bound is 11:59:59.700, so a time cut to 12:00:00 still passes.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Answer sent = call("POST", QStringLiteral("/groups/g-1/send"), ana.token,
                             Json{{"message_id", "gm-1"}, {"revision", group["revision"]}, {"envelopes", envelopes}});
    ASSERT_EQ(sent.status, 200);
    // A missing or malformed time parses to an invalid QDateTime, which the next check catches
    // before the comparisons.
    const auto sentAt = QDateTime::fromString(QString::fromStdString(sent.body.value("sent_at", "")), Qt::ISODateWithMs);
    ASSERT_TRUE(sentAt.isValid());
    EXPECT_GE(sentAt, before);
    EXPECT_LE(sentAt, QDateTime::currentDateTimeUtc().addSecs(1));

    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/recall"), ana.token, Json{{"message_id", "gm-1"}}).status, 200);
    const Json items = synced(ben);
    // Needed before back() below, which must not be called on an empty array.
    ASSERT_FALSE(items.empty());
    const auto recalledAt = QDateTime::fromString(QString::fromStdString(items.back().value("recalled_at", "")), Qt::ISODateWithMs);
    ASSERT_TRUE(recalledAt.isValid());
    // Equal is allowed, as both steps may fall within the smallest unit of time written.
    EXPECT_GE(recalledAt, sentAt);
}

TEST_F(DevServerMessenger, ACallSignalIsRelayedToItsReceiver)
{
    const Json offer{{"receiver_id", ben.id}, {"call_id", "call-1"}, {"signal_type", "offer"}, {"ciphertext", "sealed-offer"}};
    ASSERT_EQ(call("POST", QStringLiteral("/calls/signal"), ana.token, offer).status, 200);
    // Call signals wait in a sync of their own and do not appear among the messages.
    const Json relayed = call("GET", QStringLiteral("/calls/sync"), ben.token).body["signals"];
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0]["sender_id"], ana.id.toStdString());
    EXPECT_EQ(relayed[0]["signal_type"], "offer");
    EXPECT_EQ(call("GET", QStringLiteral("/calls/config"), ben.token).status, 200);
}

TEST_F(DevServerMessenger, ATaskOneUserGivesAnotherIsOnBothListsAndItsCardReachesTheAssignee)
{
    const std::string anaPublic = toBase64(crypto::x25519PublicKey(anaKey)).toStdString();
    const std::string benPublic = toBase64(crypto::x25519PublicKey(benKey)).toStdString();
    const QString path = QStringLiteral("/collaboration/direct/") + ben.id + QStringLiteral("/tasks");
    // Read first for the membership_revision, which the task and its later changes have to carry.
    const Json list = call("GET", path, ana.token).body;
    // One delivery per person in the conversation, the creator included. Each holds two sealed
    // texts: ciphertext for that person's task list and card_ciphertext for the card in the
    // conversation.
    const Json task{{"operation_id", "op-t1"}, {"task_id", "t-1"}, {"assignee_id", ben.id}, {"author_public_key", anaPublic},
                    {"membership_revision", list["membership_revision"]},
                    {"deliveries", Json::array({Json{{"recipient_id", ana.id}, {"recipient_public_key", anaPublic}, {"ciphertext", "for-ana"}, {"card_ciphertext", "card-ana"}},
                                                Json{{"recipient_id", ben.id}, {"recipient_public_key", benPublic}, {"ciphertext", "for-ben"}, {"card_ciphertext", "card-ben"}}})}};
    ASSERT_EQ(call("POST", path, ana.token, task).status, 200);

    // Ben names the same conversation by ana's id and reads his own copy.
    const Json bens = call("GET", QStringLiteral("/collaboration/direct/") + ana.id + QStringLiteral("/tasks"), ben.token).body["tasks"];
    ASSERT_EQ(bens.size(), 1u);
    EXPECT_EQ(bens[0]["ciphertext"], "for-ben");
    EXPECT_EQ(bens[0]["assignee_id"], ben.id.toStdString());
    // The same task reads differently for each side, because each is handed the copy sealed for
    // them.
    EXPECT_EQ(call("GET", path, ana.token).body["tasks"][0]["ciphertext"], "for-ana");
    const Json cards = synced(ben);
    // Just the one card: ana's copy is not put into ben's sync.
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]["ciphertext"], "card-ben");
    // The assignee moves it on; the creator sees the new status.
    const Json status{{"operation_id", "op-t2"}, {"action", "status"}, {"status", "doing"}, {"revision", 1},
                      {"membership_revision", list["membership_revision"]}};
    ASSERT_EQ(call("POST", QStringLiteral("/collaboration/direct/") + ana.id + QStringLiteral("/tasks/t-1"), ben.token, status).status, 200);
    EXPECT_EQ(call("GET", path, ana.token).body["tasks"][0]["status"], "doing");
}

TEST_F(DevServerMessenger, ATaskCardAndItsEchoCarryTheServersTime)
{
    // A card dated apart from the conversation's other messages would stand before them, under a day of its own.
    const std::string anaPublic = toBase64(crypto::x25519PublicKey(anaKey)).toStdString();
    const std::string benPublic = toBase64(crypto::x25519PublicKey(benKey)).toStdString();
    const QString path = QStringLiteral("/collaboration/direct/") + ben.id + QStringLiteral("/tasks");
    const Json list = call("GET", path, ana.token).body;
    // A second early, so that a time written with less precision does not fall before it.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Json task{{"operation_id", "op-t1"}, {"task_id", "t-1"}, {"assignee_id", ben.id}, {"author_public_key", anaPublic},
                    {"membership_revision", list["membership_revision"]},
                    {"deliveries", Json::array({Json{{"recipient_id", ana.id}, {"recipient_public_key", anaPublic}, {"ciphertext", "for-ana"}, {"card_ciphertext", "card-ana"}},
                                                Json{{"recipient_id", ben.id}, {"recipient_public_key", benPublic}, {"ciphertext", "for-ben"}, {"card_ciphertext", "card-ben"}}})}};
    ASSERT_EQ(call("POST", path, ana.token, task).status, 200);
    // Taken right after the post and before the sync, so that the bounds enclose the moment of
    // posting and not that of reading.
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    const Json cards = synced(ben);
    ASSERT_EQ(cards.size(), 1u);
    // The creator's own card does not come with the messages but as an echo, on a route of its
    // own.
    const Json echoes = call("GET", QStringLiteral("/collaboration/cards/echoes"), ana.token).body["echoes"];
    ASSERT_EQ(echoes.size(), 1u);
    // The assignee's card and the creator's echo are held to the same bounds.
    for (const Json& timed : {cards[0], echoes[0]}) {
        const auto sentAt = QDateTime::fromString(QString::fromStdString(timed.value("sent_at", "")), Qt::ISODateWithMs);
        ASSERT_TRUE(sentAt.isValid());
        EXPECT_GE(sentAt, before);
        EXPECT_LE(sentAt, after);
    }
}

TEST_F(DevServerMessenger, ACirclePostReachesOnlyItsAudienceAndACommentOnItTellsTheAuthor)
{
    // Ana and ben have each used a code in SetUp; a third account needs another, added before it
    // signs in.
    codes << QStringLiteral("333333");
    // Cat borrows ben's public key. That does no harm, as nothing in this test is sealed or
    // opened.
    const SignedIn cat = signIn(QStringLiteral("cat"), toBase64(crypto::x25519PublicKey(benKey)));
    // Answers with ana's own circle, whose space id is what the posts are addressed to.
    const std::string space = call("POST", QStringLiteral("/social/circles"), ana.token).body["space"].value("id", "");
    ASSERT_FALSE(space.empty());
    const QString posts = QStringLiteral("/social/spaces/%1/posts").arg(QString::fromStdString(space));
    // The visibility "include" restricts the post to the ids listed: ben, and not cat, though she
    // is ana's contact as well.
    const Answer posted = call("POST", posts, ana.token,
                               Json{{"operation_id", "op-1"}, {"body", "just for ben"}, {"visibility", "include"}, {"audience_ids", {ben.id}}});
    ASSERT_EQ(posted.status, 200);
    const std::string postId = posted.body["post"].value("id", "");
    // Asks anew at each call and returns a copy, so nothing refers into the answer once it is
    // gone.
    const auto feedOf = [&](const SignedIn& user) { return call("GET", QStringLiteral("/social/circles/feed"), user.token).body["posts"]; };
    ASSERT_EQ(feedOf(ben).size(), 1u);
    EXPECT_EQ(feedOf(ben)[0]["body"], "just for ben");
    EXPECT_TRUE(feedOf(cat).empty());

    // A comment is a post of kind "reply" to the same space, tied to the first by parent_id.
    ASSERT_EQ(call("POST", posts, ben.token, Json{{"operation_id", "op-2"}, {"kind", "reply"}, {"parent_id", postId}, {"body", "thanks"}}).status, 200);
    // Cat outside the audience cannot comment on it.
    EXPECT_EQ(call("POST", posts, cat.token, Json{{"operation_id", "op-3"}, {"kind", "reply"}, {"parent_id", postId}, {"body", "hi"}}).status, 404);
    const Json activity = call("GET", QStringLiteral("/social/activity"), ana.token).body;
    // Exactly one event: cat's refused comment must not have told ana anything.
    ASSERT_EQ(activity["events"].size(), 1u);
    EXPECT_EQ(activity["events"][0]["kind"], "reply");
    EXPECT_EQ(activity["events"][0]["actor_id"], ben.id.toStdString());
    EXPECT_EQ(activity["unread"], 1);
    // The one who comments is not told of their own comment.
    EXPECT_TRUE(call("GET", QStringLiteral("/social/activity"), ben.token).body["events"].empty());
    const std::string eventId = activity["events"][0].value("id", "");
    ASSERT_EQ(call("POST", QStringLiteral("/social/activity/%1/read").arg(QString::fromStdString(eventId)), ana.token).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/social/activity"), ana.token).body["unread"], 0);
}

TEST_F(DevServerMessenger, APublishedPhotoIsOnTheOwnersShowcaseAndAnUpdateForEachContactUntilRead)
{
    // Image and thumbnail are given separately: the showcase lists the small one, and the full
    // picture is fetched by the photo's id.
    const Json photo{{"id", "ph-1"}, {"image", "ZnVsbA=="}, {"thumbnail", "dGh1bWI="}, {"caption", "dunes"}, {"visibility", "signed_in_users"}};
    ASSERT_EQ(call("POST", QStringLiteral("/showcase/photos"), ana.token, photo).status, 200);
    const Json shown = call("GET", QStringLiteral("/showcase/users/") + ana.id, ben.token).body;
    ASSERT_EQ(shown["items"].size(), 1u);
    EXPECT_EQ(shown["items"][0]["caption"], "dunes");
    EXPECT_EQ(shown["items"][0]["thumbnail"], "dGh1bWI=");
    // Ana has set no name of her own, so the account's name stands in for it.
    EXPECT_EQ(shown["profile"]["display_name"], "ana");
    EXPECT_EQ(shown["revision"], 1);
    EXPECT_EQ(call("GET", QStringLiteral("/showcase/photos/ph-1"), ben.token).body["image"], "ZnVsbA==");

    // Showcase updates ride in the contacts answer. Compared as whole arrays, so an extra entry
    // would fail too.
    const auto updatesOf = [&](const SignedIn& user) { return call("GET", QStringLiteral("/contacts"), user.token).body["showcase_updates"]; };
    EXPECT_EQ(updatesOf(ben), Json::array({Json{{"owner_id", ana.id}, {"revision", 1}}}));
    // The owner gets no update about her own photo.
    EXPECT_EQ(updatesOf(ana), Json::array());
    // Reading is recorded up to a revision: ben has now seen 1, and whatever comes later counts as
    // new.
    ASSERT_EQ(call("POST", QStringLiteral("/showcase/users/") + ana.id + QStringLiteral("/read"), ben.token, Json{{"revision", 1}}).status, 200);
    EXPECT_EQ(updatesOf(ben), Json::array());

    // Only the owner takes a photo back, and that is a new revision again.
    ASSERT_EQ(call("DELETE", QStringLiteral("/showcase/photos/ph-1"), ben.token).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/showcase/users/") + ana.id, ben.token).body["items"].size(), 1u);
    ASSERT_EQ(call("DELETE", QStringLiteral("/showcase/photos/ph-1"), ana.token).status, 200);
    EXPECT_TRUE(call("GET", QStringLiteral("/showcase/users/") + ana.id, ben.token).body["items"].empty());
    // Taking the photo back raises the revision to 2, past the 1 ben has read, so the update shows
    // again though there is less to see.
    EXPECT_EQ(updatesOf(ben), Json::array({Json{{"owner_id", ana.id}, {"revision", 2}}}));
    EXPECT_EQ(call("GET", QStringLiteral("/showcase/photos/ph-1"), ben.token).status, 404);
}

TEST_F(DevServerMessenger, AGroupCallInvitesTheMembersItsCreateSealedForAndEndsForAll)
{
    ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Trip"}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/group-calls/capability"), ben.token).body["available"], true);
    // The call's key is sealed for each person to be invited. The envelopes decide who gets an
    // invitation, and here ben is the only one named.
    const Json create{{"call_id", "gc-1"}, {"group_id", "g-1"}, {"revision", 2}, {"key_id", "k-1"}, {"expires_at", 1'800'000'600},
                      {"envelopes", Json::array({Json{{"receiver_id", ben.id}, {"ciphertext", "key-for-ben"}}})}};
    ASSERT_EQ(call("POST", QStringLiteral("/group-calls"), ana.token, create).status, 200);
    const Json invited = call("GET", QStringLiteral("/group-calls/invitations"), ben.token).body["invitations"];
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0]["call_id"], "gc-1");
    EXPECT_EQ(invited[0]["owner_id"], ana.id.toStdString());
    // The invitation brings the owner's key along, which ben needs to open the call's key.
    EXPECT_EQ(invited[0]["owner_public_key"], toBase64(crypto::x25519PublicKey(anaKey)).toStdString());
    EXPECT_EQ(invited[0]["ciphertext"], "key-for-ben");
    // Ana owns the call and sealed nothing for herself, so she has no invitation waiting.
    EXPECT_TRUE(call("GET", QStringLiteral("/group-calls/invitations"), ana.token).body["invitations"].empty());

    const Answer joined = call("POST", QStringLiteral("/group-calls/gc-1/join"), ben.token);
    ASSERT_EQ(joined.status, 200);
    // A participant goes by the account's id, so others can match them with the group's members.
    EXPECT_EQ(joined.body["participant_id"], ben.id.toStdString());
    EXPECT_EQ(joined.body["group_id"], "g-1");
    ASSERT_EQ(call("POST", QStringLiteral("/group-calls/gc-1/end"), ana.token).status, 200);
    EXPECT_TRUE(call("GET", QStringLiteral("/group-calls/invitations"), ben.token).body["invitations"].empty());
    // Once ended, the call is answered as unknown even to one who had joined it.
    EXPECT_EQ(call("POST", QStringLiteral("/group-calls/gc-1/join"), ben.token).status, 404);
}

TEST_F(DevServerMessenger, AProfileAndNotificationChoicesAreKeptAndEveryUserTakesVoiceMessages)
{
    // The spaces around the name are cut off: what is kept, and returned, is "Ana B".
    const Answer named = call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"display_name", "  Ana B  "}});
    ASSERT_EQ(named.status, 200);
    EXPECT_EQ(named.body["display_name_updated"], true);
    EXPECT_EQ(named.body["user"]["display_name"], "Ana B");
    EXPECT_EQ(named.body["user"]["username"], "ana");
    const Answer pictured = call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"avatar_preset", 3}, {"avatar_image", "cGljdHVyZQ=="}});
    EXPECT_EQ(pictured.body["user"]["avatar_preset"], 3);
    EXPECT_EQ(pictured.body["user"]["avatar_image"], "cGljdHVyZQ==");
    // Nothing is left of this name after trimming, and an empty name is refused instead of
    // clearing the old one.
    EXPECT_EQ(call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"display_name", "   "}}).status, 400);
    const Json details{{"age", 30}, {"gender", "female"}, {"country", "Japan"}, {"city", "Osaka"}};
    const Answer detailed = call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"personal_details", details}});
    ASSERT_EQ(detailed.status, 200);
    // The answer marks what was changed with a flag for each kind of field, beside the user as
    // they now are.
    EXPECT_EQ(detailed.body["personal_details_updated"], true);
    EXPECT_EQ(detailed.body["user"]["personal_details"], details);
    const Answer signed_ = call("POST", QStringLiteral("/users/profile"), ana.token, Json{{"profile_signature", " Tea first "}});
    // Trimmed like the name.
    EXPECT_EQ(signed_.body["profile_signature_updated"], true);
    EXPECT_EQ(signed_.body["user"]["profile_signature"], "Tea first");
    // A refused change keeps every field as it was, the name sent with it too.
    for (const Json& refused : {Json{{"personal_details", Json{{"age", 121}}}}, Json{{"personal_details", Json{{"mood", "fine"}}}},
                                Json{{"personal_details", "Osaka"}}, Json{{"profile_signature", std::string(161, 'a')}},
                                Json{{"display_name", "Other"}, {"profile_signature", "two\nlines"}}})
        EXPECT_EQ(call("POST", QStringLiteral("/users/profile"), ana.token, refused).status, 400) << refused.dump();
    // The last choice is a word and not a boolean. It does not fail the request: it is passed
    // over, and showcase_updates stays true while the others are taken.
    const Answer chosen = call("POST", QStringLiteral("/users/notification-preferences"), ana.token,
                               Json{{"group_messages", false}, {"audio_calls", true}, {"video_calls", true}, {"showcase_updates", "no"}});
    ASSERT_EQ(chosen.status, 200);
    EXPECT_EQ(chosen.body["notification_preferences"],
              (Json{{"group_messages", false}, {"audio_calls", true}, {"video_calls", true}, {"showcase_updates", true}}));

    const Json me = call("GET", QStringLiteral("/users/me"), ana.token).body["user"];
    // One of the refused requests above paired the valid name "Other" with a signature of two
    // lines. The old name still being here shows that a request is checked in full before any of
    // it is kept.
    EXPECT_EQ(me["display_name"], "Ana B");
    EXPECT_EQ(me["personal_details"], details);
    EXPECT_EQ(me["profile_signature"], "Tea first");
    EXPECT_EQ(me["notification_preferences"]["group_messages"], false);
    EXPECT_EQ(me["public_key"], toBase64(crypto::x25519PublicKey(anaKey)).toStdString());
    // A user who chose no display name has null here, where a showcase would give the account's
    // name.
    EXPECT_TRUE(call("GET", QStringLiteral("/users/me"), ben.token).body["user"]["display_name"].is_null());
    EXPECT_EQ(call("GET", QStringLiteral("/contacts/") + ben.id + QStringLiteral("/capabilities"), ana.token).body["voice"], true);
    EXPECT_EQ(call("GET", QStringLiteral("/contacts/nobody/capabilities"), ana.token).status, 404);
}

TEST_F(DevServerMessenger, APeerOfTheOperatorSendsATextSealedForEachSignedInUser)
{
    // The word after the command is the peer's name and the rest of the line the text. The peer
    // need not sign in beforehand.
    server.command(QStringLiteral("from cleo see you at noon"));
    // Each user opens the message with their own private key, so one envelope copied to both could
    // not pass.
    for (const auto& [user, key] : {std::pair{ana, anaKey}, std::pair{ben, benKey}}) {
        const Json messages = synced(user);
        ASSERT_EQ(messages.size(), 1u);
        const QString peerKey = jsonString(messages[0]["sender_public_key"]).value_or(QString());
        // X25519 gives both sides the same secret: the user's private key with the peer's public
        // key equals the peer's private key with the user's public one.
        const QByteArray secret = crypto::x25519SharedSecret(key, fromBase64(peerKey));
        const crypto::OpenedPeerEnvelope opened =
            crypto::openPeerEnvelope(secret, crypto::parsePeerEnvelope(jsonString(messages[0]["ciphertext"]).value_or(QString())));
        EXPECT_EQ(opened.plaintext, QStringLiteral("see you at noon"));
        // The peer is everyone's contact with that key.
        bool known = false;
        // Kept in a variable of its own, because a loop directly over a part of the temporary
        // answer would outlive it.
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
    // A new QImage has undefined pixels, so it is filled before it is saved.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    // The format follows from the file's suffix.
    ASSERT_TRUE(picture.save(file));
    // The path is passed without quotes: everything after the peer's name counts as the path,
    // which is how the space survives.
    server.command(QStringLiteral("photo cleo ") + file);
    const Json messages = synced(ana);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["message_type"], "image");
    const QByteArray secret = crypto::x25519SharedSecret(anaKey, fromBase64(jsonString(messages[0]["sender_public_key"]).value_or(QString())));
    const QString manifestText =
        crypto::openPeerEnvelope(secret, crypto::parsePeerEnvelope(jsonString(messages[0]["ciphertext"]).value_or(QString()))).plaintext;
    // The sealed plaintext of a picture is a manifest in Json, read here with the client's own
    // parser.
    const MediaAttachment manifest = MediaAttachment::fromJson(parseJson(manifestText.toUtf8()));
    // The id stands twice, once outside for the server and once sealed for the receiver, and both
    // must name the same bytes.
    EXPECT_EQ(manifest.mediaId.toStdString(), messages[0].value("media_id", ""));
    QNetworkRequest download(QUrl(server.origin() + QStringLiteral("/media/") + manifest.mediaId));
    download.setRawHeader("Authorization", "Bearer " + ana.token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(http.get(download));
    ASSERT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
    // Checked before the size, since an error's answer could have a body too.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_GT(reply->readAll().size(), 0);
}

TEST_F(DevServerMessenger, ARouteItDoesNotServeIsToldToTheOperatorOnce)
{
    EXPECT_EQ(call("GET", QStringLiteral("/nowhere/yet"), ana.token).status, 404);
    // The same path from another user: the operator is told once per route and not once per user,
    // while both requests still get their 404.
    EXPECT_EQ(call("GET", QStringLiteral("/nowhere/yet"), ben.token).status, 404);
    EXPECT_EQ(log.filter(QStringLiteral("not served")).size(), 1);
}

} // namespace
} // namespace kavo::test
