// The media send to a group: the prepare's group fields, one sealed copy per member carrying the
// manifest, the revision and capability checks, and a retry after an accepted attempt.
#include "base/api_exception.h"
#include "base/json.h"
#include "groups/chat_group.h"
#include "groups/group_texts.h"
#include "model/incoming_checks.h"
#include "tests/groups/groups_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Sends media through the group state to fake group and media routes, then compares what the
// server kept as uploads, what the sealed envelopes hold and what the local store has. Each test
// adds its group to the routes and refreshes before it asks activeGroup for it. A
// MediaSendOperation carries its progress from one attempt to the next, so a repeated send can
// skip what is already done. runSync takes a coroutine to its end, while fireAndForget with
// waitFor lets a test act in the middle of one.
class GroupMediaSend : public GroupsTest {
protected:
    // Group "g1" whose members all run a client with group media.
    server::GroupRoutes::Group mediaGroup()
    {
        server::GroupRoutes::Group group = threeMembers();
        // Each member needs the value, since one member with none or with 2 is enough to stop the
        // send for the whole group.
        for (server::GroupRoutes::Member& member : group.members) member.mediaGeneration = 1;
        return group;
    }

    // The 2048 bytes are all 'p' and form no real image, so a test chooses how the file is treated
    // through mime and kind and not through its content. Each call returns a separate operation
    // with progress of its own.
    std::shared_ptr<MediaSendOperation> picture(const QString& mime = QStringLiteral("image/png"),
                                                MessageKind kind = MessageKind::image)
    {
        const QString source = file(QStringLiteral("picture.bin"));
        QFile out(source);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(2048, 'p'));
        // Closing writes out QFile's buffer, without which a reader of the path could find fewer
        // than 2048 bytes.
        out.close();
        return std::make_shared<MediaSendOperation>(false, kind, mime, QStringLiteral("picture.bin"), source);
    }

    // Turns the result of one send into text that a test can compare. Only KavoError is caught, so
    // an exception of another type fails the test by itself, and a send that goes through gives
    // "no failure", which matches no expected text.
    std::string failureOf(const ChatGroup& handed, std::shared_ptr<MediaSendOperation> media)
    {
        try {
            (void)runSync(groups->sendGroupMedia(handed, std::move(media)));
        } catch (const KavoError& error) {
            return error.message();
        }
        return "no failure";
    }
};

TEST_F(GroupMediaSend, APictureReachesEachMemberWithTheManifestAndARetryOnlyStoresIt)
{
    routes.addGroup(mediaGroup());
    runSync(groups->refreshGroups(true));
    const auto media = picture();
    const ChatMessage sent = runSync(groups->sendGroupMedia(*groups->activeGroup(QStringLiteral("g1")), media));

    // An ASSERT, because the next line dereferences begin(), which an empty map does not allow.
    ASSERT_EQ(mediaRoutes.uploads().size(), 1u);
    const server::MediaRoutes::Upload& upload = mediaRoutes.uploads().begin()->second;
    EXPECT_EQ(upload.groupId, QStringLiteral("g1"));
    EXPECT_EQ(upload.groupRevision, Json(1));
    // One upload serves the whole group, so it names the sender's own account as receiver, and the
    // group fields say where it belongs.
    EXPECT_EQ(upload.receiverId, QStringLiteral("a"));
    // The operation's own id stays in front, followed by the group's id and 1, the value the
    // revision has here.
    EXPECT_EQ(upload.clientMediaId, media->clientMediaId + QStringLiteral(":g1:1"));
    EXPECT_TRUE(upload.uploaded);
    EXPECT_FALSE(upload.isVoice);

    const std::vector<Json> forB = routes.deliveriesFor(QStringLiteral("b"));
    ASSERT_EQ(forB.size(), 1u);
    EXPECT_EQ(forB[0].value("message_type", std::string()), "image");
    // b's own crypto opens the copy with the sender's public key, which shows that it was sealed
    // for b. The manifest can only be checked after this step.
    const QString plain = runSync(bCrypto.decryptFrom(QString::fromStdString(forB[0].value("ciphertext", std::string())), ownKey));
    const Json copy = parseJson(plain.toUtf8());
    EXPECT_EQ(copy.value("type", std::string()), "image");
    // The sealed manifest must name the media id of the upload above, or b would hold a message
    // whose picture cannot be found.
    EXPECT_EQ(copy["attachment"].value("media_id", std::string()), upload.mediaId.toStdString());
    (void)validateGroupEnvelope(forB[0], plain);
    EXPECT_EQ(routes.deliveriesFor(QStringLiteral("c")).size(), 1u);

    EXPECT_EQ(sent.kind, MessageKind::image);
    // The local body leaves out the recipient, which belongs to a single member's copy, and the
    // attachment.
    EXPECT_FALSE(parseJson(sent.body().toUtf8()).contains("recipient_id"));
    EXPECT_FALSE(parseJson(sent.body().toUtf8()).contains("attachment"));
    ASSERT_EQ(storedGroupMessages().size(), 1u);

    // The stored copy went away; the retry of the accepted operation stores it again without a request.
    runSync(localStore->deletions().deleteMessage(sent.id));
    // With accepted still set and this flag cleared, the operation looks like one whose send
    // succeeded but whose save never happened.
    media->savedLocally = false;
    const int requests = static_cast<int>(server.requests().size());
    (void)runSync(groups->sendGroupMedia(*groups->activeGroup(QStringLiteral("g1")), media));
    EXPECT_EQ(static_cast<int>(server.requests().size()), requests);
    EXPECT_EQ(storedGroupMessages().size(), 1u);
}

// Covers the gap between the server's acceptance and the local save. The acceptance has to outlive
// the restart, or the retry would send the picture a second time.
TEST_F(GroupMediaSend, AnAcceptedPictureIsOnlyStoredAfterARestart)
{
    routes.addGroup(mediaGroup());
    runSync(groups->refreshGroups(true));
    // The server takes the picture, then the store refuses the message: the entry stays.
    cipher.failSeal = [](const QString& text) {
        // Refuses only the record of the group message, known by its start and by the field name
        // inside it. Other texts are still sealed as usual.
        return text.startsWith(QStringLiteral("{\"v\":2,")) && text.contains(QStringLiteral("group_envelope"));
    };
    const std::optional<OutboxGroup> group = ports_->activeGroup(QStringLiteral("g1"));
    // The conversation is named "group:" plus the group's id, the same form that
    // ChatGroup::peerId() gives.
    const auto entries = runSync(outbox->enqueueMedia(QStringLiteral("group:g1"), {picture()}, std::nullopt, false, group));
    ASSERT_EQ(entries.size(), 1u);
    // The key is kept and not the entry, because the restart below replaces the outbox and its
    // entries.
    const QString key = entries[0]->key();
    // The send request's own time limit is a timer too: wait for the acceptance, then for the pause.
    waitFor([&] {
        const auto entry = outbox->entry(key);
        return routes.sendRequests() == 1 && entry && entry->media && entry->media->accepted && clock.pendingTimers() > 0;
    });
    // The accepted state must be written before the outbox is disposed, otherwise the new one
    // could read an entry that still looks unsent.
    runSync(outbox->writesSettled());
    ASSERT_TRUE(outbox->entry(key) && outbox->entry(key)->media->accepted);

    // The program ends while the attempt waits to try again, and starts again.
    outbox->dispose();
    makeOutbox();
    // Lifted before the retry, so that the save which failed in the first run can now go through.
    cipher.failSeal = nullptr;
    ASSERT_NE(outbox->entry(key), nullptr);
    outbox->retry(key);
    waitFor([&] { return outbox->entry(key) == nullptr; });
    // Still the one request from before the restart, so the retry did no more than store the
    // message.
    EXPECT_EQ(routes.sendRequests(), 1);
    const std::vector<ChatMessage> stored = storedGroupMessages();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].kind, MessageKind::image);
    EXPECT_EQ(groupMessageData(stored[0]).value("type", std::string()), "image");
    // The media id came from the first run's upload, so it survived the restart together with the
    // acceptance.
    EXPECT_EQ(stored[0].media->mediaId, mediaRoutes.uploads().begin()->second.mediaId);
}

TEST_F(GroupMediaSend, RevisionAndCapabilityChecksFailBeforeAnyUpload)
{
    routes.addGroup(mediaGroup());
    runSync(groups->refreshGroups(true));
    const ChatGroup taken = *groups->activeGroup(QStringLiteral("g1"));
    // The server moves on to revision 2 while `taken` still holds 1, as when someone else changes
    // the group between opening it and sending.
    routes.group(QStringLiteral("g1")).revision = 2;
    // This line ties the error to the text table, and the next one fixes the English wording
    // itself.
    EXPECT_EQ(failureOf(taken, picture()), readGroupTexts()->mediaText(AppLanguage::en, QStringLiteral("changed")).toStdString());
    EXPECT_EQ(failureOf(taken, picture()), "The group changed. Check its members and retry.");

    struct Case {
        const char* name;
        // A Json and not a number, so that a null can stand for a member without the value.
        Json generation;
    };
    for (const Case& each : {Case{"missing", Json()}, Case{"other", Json(2)}}) {
        // Index 2 is c. The other two members keep generation 1, so the refusal is due to this one
        // member.
        routes.group(QStringLiteral("g1")).members[2].mediaGeneration = each.generation;
        clock.advance(std::chrono::seconds(5));
        runSync(groups->refreshGroups(true));
        EXPECT_EQ(failureOf(*groups->activeGroup(QStringLiteral("g1")), picture()),
                  "All group members must update to send photos and videos.")
            << each.name;
    }
    // Four sends were refused, two over the revision and two over the generation, and none of them
    // got as far as an upload.
    EXPECT_TRUE(mediaRoutes.uploads().empty());
    EXPECT_EQ(routes.sendRequests(), 0);
}

// A send that starts before a lock and goes on after the unlock must still go by the pinned keys,
// or it would seal c's copy to the key newly presented by the server.
TEST_F(GroupMediaSend, ASendAcrossALockSealsNothingToAKeyTheServerSwappedInAndTheStoredPinsStay)
{
    routes.addGroup(mediaGroup());
    server::GroupRoutes::Group other = mediaGroup();
    other.id = QStringLiteral("g2");
    // g2 is left with a and b, so the only pin expected for it below is g2:b.
    other.members.pop_back();
    routes.addGroup(other);
    runSync(groups->refreshGroups(true));
    // The pins have to be stored before the key is rotated, because the end of the test compares
    // the stored ones with the keys known at this point.
    runSync(groups->settle());
    MemorySecretStore swappedSecrets;
    crypto::CryptoService swapped(swappedSecrets);
    // A second crypto service with its own secret store gives a well-formed public key that
    // belongs to no member.
    const QString swappedKey = runSync(swapped.ensurePublicKey());

    // The server presents another key for c; the picture waits on the server's prepare while the app
    // locks and unlocks.
    routes.rotateKey(QStringLiteral("g1"), QStringLiteral("c"), swappedKey);
    // Holding this request stops the send at a known point, so that the lock falls in the middle
    // of it.
    server.hold("POST", QStringLiteral("/media/prepare"));
    auto sending = groups->sendGroupMedia(*groups->activeGroup(QStringLiteral("g1")), picture());
    // The coroutine writes to both variables through pointers, so they must outlive it. The test
    // waits for `done` before it goes on to its checks.
    std::string outcome;
    bool done = false;
    // The lambda captures nothing: parameters are kept in the coroutine's frame, while captures
    // would be gone with the temporary lambda at the end of this statement.
    fireAndForget([](QCoro::Task<ChatMessage> send, std::string* out, bool* finished) -> QCoro::Task<void> {
        try {
            (void)co_await std::move(send);
            *out = "sent";
        } catch (const KavoError& error) {
            *out = error.message();
        }
        *finished = true;
    }(std::move(sending), &outcome, &done),
                  "t");
    waitFor([&] { return server.openHeld() == 1; });
    lockWithPassword();
    unlock();
    // unhold lets later prepares pass, and releaseHeld then answers the one already waiting.
    server.unhold("POST", QStringLiteral("/media/prepare"));
    server.releaseHeld();
    waitFor([&] { return done; });
    runSync(groups->settle());

    // The send may end either way after the lock. What counts is that no envelope names the
    // swapped key, and the outcome is printed if one does.
    for (const Json& body : routes.sendBodies())
        for (const Json& envelope : body["envelopes"])
            EXPECT_NE(QString::fromStdString(envelope.value("receiver_public_key", std::string())), swappedKey) << outcome;
    const Json keys = parseJson(*secrets->read(QStringLiteral("groups:a")))["keys"];
    EXPECT_EQ(QString::fromStdString(keys.value("g1:c", std::string())), cKey);
    // g2 had no part in the send, so its pin shows that work on g1 does not drop another group's
    // pins.
    EXPECT_EQ(QString::fromStdString(keys.value("g2:b", std::string())), bKey);
}

TEST_F(GroupMediaSend, ASaveAfterALockLaysItsPinsOverTheStoredOnes)
{
    routes.addGroup(mediaGroup());
    server::GroupRoutes::Group other = mediaGroup();
    other.id = QStringLiteral("g2");
    routes.addGroup(other);
    runSync(groups->refreshGroups(true));
    // The lock clears the pins in memory, so they must have reached the store before it.
    runSync(groups->settle());
    // Locked and unlocked: the pins in memory are gone until the next refresh; trusting one group's keys
    // then saves only that group's pins.
    lockWithPassword();
    unlock();
    runSync(groups->trustGroupKeys(*groups->activeGroup(QStringLiteral("g1"))));
    const Json keys = parseJson(*secrets->read(QStringLiteral("groups:a")))["keys"];
    EXPECT_EQ(QString::fromStdString(keys.value("g1:b", std::string())), bKey);
    // Only g1 was trusted after the unlock, so the g2 pins must come from what was stored earlier.
    // Writing the memory's pins alone would have lost them.
    EXPECT_EQ(QString::fromStdString(keys.value("g2:b", std::string())), bKey);
    EXPECT_EQ(QString::fromStdString(keys.value("g2:c", std::string())), cKey);
}

// Both sends carry audio/mp4 and differ only in their kind, so the mime type alone does not make a
// voice message.
TEST_F(GroupMediaSend, OnlyAVoiceFileIsMarkedAsVoice)
{
    routes.addGroup(mediaGroup());
    runSync(groups->refreshGroups(true));
    (void)runSync(groups->sendGroupMedia(*groups->activeGroup(QStringLiteral("g1")),
                                         picture(QStringLiteral("audio/mp4"), MessageKind::file)));
    (void)runSync(groups->sendGroupMedia(*groups->activeGroup(QStringLiteral("g1")),
                                         picture(QStringLiteral("audio/mp4"), MessageKind::video)));
    ASSERT_EQ(routes.sendBodies().size(), 2u);
    EXPECT_EQ(routes.sendBodies()[0].value("is_voice", false), true);
    // For the video the field is absent and not sent as false.
    EXPECT_FALSE(routes.sendBodies()[1].contains("is_voice"));
    // The uploads are keyed by id, so the test counts the marks and does not rely on which upload
    // comes first.
    int voices = 0;
    for (const auto& [id, upload] : mediaRoutes.uploads()) voices += upload.isVoice ? 1 : 0;
    EXPECT_EQ(voices, 1);
}

} // namespace
} // namespace kavo::test
