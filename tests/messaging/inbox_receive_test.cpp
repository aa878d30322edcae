// The receive run against the fake inbox routes, with deliveries sealed by the real crypto.
#include "model/chat_message.h"
#include "tests/messaging/inbox_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Seals deliveries as bob, queues them on the fake routes, runs a pass with syncNow and compares
// what that pass left behind: messages in the local store, ids consumed on the server, items held
// back with a reason, and the passes reported to the badge. The receiver is u1, who reads with
// ownKey. The store, the routes and the held items live on between passes of one test, so a second
// syncNow shows how an item that stayed on the server is treated when it comes again. Tests that
// need a change in the middle of a pass start syncMessages themselves and hold the server's
// answer.
class InboxReceiveTest : public InboxTest {
protected:
    void SetUp() override
    {
        InboxTest::SetUp();
        // The pin is what lets bob's deliveries be opened. A delivery that names another key for
        // him is held as unconfirmedKey, as the k1 case further down shows.
        pinKey(QStringLiteral("bob"), bobKey);
    }

    // An incoming text already stored, as an earlier run left it.
    void storeIncoming(const QString& id, const QString& peer, const QString& body, bool fromMe = false)
    {
        // The peer is the other side of the conversation, not the author: with fromMe true the
        // message still belongs to bob's chat but counts as an own one, which recalls and edits
        // from bob must leave alone.
        ChatMessage message(id, peer, fromMe, body, Timestamp::fromMicros(500'000), QStringLiteral("received"), false);
        runSync(localStore->messages().saveMessage(message));
    }

    // What bob seals for u1 in group g1: the envelope binding the group message to this copy.
    static Json groupEnvelope(const QString& groupMessageId)
    {
        // Group, revision, sender, recipient and the read-once flag repeat the plain fields that
        // groupDelivery writes outside the seal. Change a value in both places, or the sealed copy
        // no longer agrees with its delivery.
        return Json{{"v", 1},           {"group_id", "g1"},   {"message_id", groupMessageId.toStdString()},
                    {"revision", 3},    {"sender_id", "bob"}, {"recipient_id", "u1"},
                    {"burn_after_read", false}, {"body", "hello group"}};
    }

    // Takes the plaintext ready made instead of building the envelope itself, so that a test can
    // seal text which no Json value was built for.
    Json groupDelivery(const QString& groupMessageId, const QString& plaintext, const char* messageType)
    {
        Json item = Json::object();
        // Each receiver gets a copy with its own id: group message gm1 becomes gm1:u1 here, and
        // that longer id is the one stored, held and consumed. Where Qt's string builder is
        // enabled, + yields a proxy type, so the explicit QString hands Json a real string.
        item["id"] = QString(groupMessageId + QStringLiteral(":u1"));
        item["group_id"] = "g1";
        item["group_message_id"] = groupMessageId;
        item["group_revision"] = 3;
        item["receiver_id"] = "u1";
        item["sender_id"] = "bob";
        item["sender_public_key"] = bobKey;
        // Sealed by bob for ownKey. Encryption is a coroutine, and runSync drives it to its end so
        // that the item is complete before it is queued.
        item["ciphertext"] = runSync(bobCrypto.encryptFor(plaintext, ownKey));
        item["message_type"] = messageType;
        item["burn_after_read"] = false;
        item["sent_at"] = "2026-01-01T00:00:00Z";
        return item;
    }

    // No recalled_at is set, so the blank ciphertext is all that can mark this item as a recall.
    // It holds two spaces and not an empty string, so text of spaces alone has to count as blank
    // too.
    static Json recall(const QString& id, const QString& sender)
    {
        return Json{{"id", id.toStdString()}, {"sender_id", sender.toStdString()}, {"ciphertext", "  "},
                    {"sent_at", "2026-01-01T00:00:00Z"}};
    }
};

TEST_F(InboxReceiveTest, StoresDeliveriesInOrderAndConsumesThem)
{
    routes.queue(fromBob(QStringLiteral("m1"), QStringLiteral("first"), Timestamp::fromMicros(1'000'000)));
    routes.queue(fromBob(QStringLiteral("m2"), QStringLiteral("second"), Timestamp::fromMicros(2'000'000)));
    // Set by hand so that the check after the pass proves the pass cleared it.
    sync->loop().inboxRefreshPending = true;
    int notified = 0;
    QObject::connect(&state(), &AppState::changed, [&] { ++notified; });

    syncNow();

    EXPECT_EQ(storedIds(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_EQ(stored(QStringLiteral("m2"))->body(), QStringLiteral("second"));
    EXPECT_EQ(stored(QStringLiteral("m1"))->peerId, QStringLiteral("bob"));
    EXPECT_EQ(routes.consumed(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_TRUE(routes.queued().empty());
    // Exactly one entry, and a true one: two deliveries still make a single successful pass.
    EXPECT_EQ(badge->passes, std::vector<bool>{true});
    EXPECT_FALSE(sync->loop().inboxRefreshPending);
    EXPECT_GT(notified, 0);
    // The prefetch is started once at the end of the run even though both deliveries are plain
    // text.
    EXPECT_EQ(media->prefetchStarts, 1);

    // The server's queue is empty now: a second run writes and consumes nothing.
    syncNow();
    // The list of consumed ids grows over the whole test, so an unchanged size of 2 means the
    // second run added none.
    EXPECT_EQ(routes.consumed().size(), 2);
}

TEST_F(InboxReceiveTest, ReadOnceFollowsTheDeliveryFlag)
{
    // A missing flag counts as read-once, and so does the string "false", which is not a JSON
    // boolean. Of these five cases only a real false and the number 0 turn it off.
    const std::vector<std::pair<std::optional<Json>, bool>> cases{
        {std::nullopt, true}, {Json(true), true}, {Json(false), false}, {Json(0), false}, {Json("false"), true}};
    int n = 0;
    for (const auto& [flag, readOnce] : cases) {
        const QString id = QStringLiteral("b%1").arg(++n);
        Json item = fromBob(id, QStringLiteral("text"));
        // An empty optional removes the key altogether, which is a different input from a key that
        // holds null.
        if (flag)
            item["burn_after_read"] = *flag;
        else
            item.erase("burn_after_read");
        routes.queue(item);
    }
    syncNow();
    // The second loop must count from b1 again to match each stored message with the case that
    // made it.
    n = 0;
    for (const auto& [flag, readOnce] : cases) {
        const auto message = stored(QStringLiteral("b%1").arg(++n));
        ASSERT_TRUE(message) << n;
        EXPECT_EQ(message->burnAfterRead, readOnce) << (flag ? flag->dump() : "absent");
    }
}

// Queues five items that differ in who sent them and in what is stored under their id. A recall
// deletes only if its sender is the peer of the stored message and that message is not an own one.
TEST_F(InboxReceiveTest, ARecallDeletesOnlyTheSendersOwnMessage)
{
    storeIncoming(QStringLiteral("r1"), QStringLiteral("bob"), QStringLiteral("bob's"));
    storeIncoming(QStringLiteral("r2"), QStringLiteral("bob"), QStringLiteral("bob's too"));
    storeIncoming(QStringLiteral("r3"), QStringLiteral("bob"), QStringLiteral("mine"), true);
    routes.queue(recall(QStringLiteral("r1"), QStringLiteral("bob")));
    routes.queue(recall(QStringLiteral("r2"), QStringLiteral("carol"))); // another sender
    routes.queue(recall(QStringLiteral("r3"), QStringLiteral("bob")));   // my own message
    routes.queue(recall(QStringLiteral("never-stored"), QStringLiteral("bob")));
    // This item has a real ciphertext and a recall time that cannot be read. It is taken as an
    // ordinary message, so a bad time alone deletes or hides nothing.
    Json unparsed = fromBob(QStringLiteral("r5"), QStringLiteral("still here"));
    unparsed["recalled_at"] = "not a time";
    routes.queue(unparsed);

    syncNow();

    EXPECT_FALSE(stored(QStringLiteral("r1")));
    EXPECT_TRUE(stored(QStringLiteral("r2")));
    EXPECT_TRUE(stored(QStringLiteral("r3")));
    ASSERT_TRUE(stored(QStringLiteral("r5")));
    EXPECT_EQ(stored(QStringLiteral("r5"))->body(), QStringLiteral("still here"));
    // Media work is told about the recall that was carried out, but not about r2, whose message
    // stays and whose media must stay usable.
    EXPECT_TRUE(media->invalidated.contains(QStringLiteral("r1")));
    EXPECT_FALSE(media->invalidated.contains(QStringLiteral("r2")));
    // Every recall leaves the server, the refused ones too, except one naming an own message: outgoing
    // messages get no receipt, so the badge never reports it.
    ASSERT_EQ(routes.queued().size(), 1u);
    // Of the five queued items four are gone: r1, r2, never-stored and r5.
    EXPECT_EQ(routes.queued()[0]["id"], "r3");
}

// The same id can be delivered again when an earlier run stored the message but its consumption
// did not reach the server. The stored body wins over the delivered one, and the id is still
// consumed so that the server can drop it.
TEST_F(InboxReceiveTest, AStoredTextIsConsumedAgainWithoutAWrite)
{
    storeIncoming(QStringLiteral("d1"), QStringLiteral("bob"), QStringLiteral("as stored"));
    routes.queue(fromBob(QStringLiteral("d1"), QStringLiteral("a different text")));
    syncNow();
    EXPECT_EQ(stored(QStringLiteral("d1"))->body(), QStringLiteral("as stored"));
    EXPECT_EQ(routes.consumed(), QStringList{QStringLiteral("d1")});
}

TEST_F(InboxReceiveTest, MediaDeliveriesWaitForTheirFileBeforeTheyAreConsumed)
{
    // The sealed manifest names the media "media-" plus the message id, while the plain media_id
    // comes from the caller. Passing another value makes the two disagree, as i2 does with
    // media-someone-else.
    const auto imageItem = [&](const QString& id, const QString& deliveredMediaId) {
        const MediaAttachment manifest = pictureManifest(QStringLiteral("media-") + id);
        Json item = fromBob(id, QString());
        // Replaces the ciphertext that fromBob made: for media the sealed text is the manifest,
        // and the stored message ends up with an empty body.
        item["ciphertext"] = runSync(bobCrypto.encryptFor(dumpJsonText(manifest.toJson()), ownKey));
        item["message_type"] = "image";
        item["media_id"] = deliveredMediaId;
        return item;
    };
    routes.queue(imageItem(QStringLiteral("i1"), QStringLiteral("media-i1")));
    routes.queue(imageItem(QStringLiteral("i2"), QStringLiteral("media-someone-else")));

    syncNow();
    ASSERT_TRUE(stored(QStringLiteral("i1")));
    EXPECT_EQ(stored(QStringLiteral("i1"))->media->mediaId, QStringLiteral("media-i1"));
    EXPECT_TRUE(stored(QStringLiteral("i1"))->body().isEmpty());
    EXPECT_FALSE(stored(QStringLiteral("i2")));
    EXPECT_EQ(sync->receive().heldReason(QStringLiteral("i2")), HeldInboxReason::mismatch);
    EXPECT_EQ(media->prefetch, QStringList{QStringLiteral("i1")});
    // Neither item is consumed, for different reasons: i1 is stored but its file has not arrived,
    // i2 was refused and is held. Consuming i1 now would give up the server's copy before the file
    // is here.
    EXPECT_TRUE(routes.consumed().isEmpty());
    EXPECT_EQ(badge->passes, std::vector<bool>{true});

    // Still on the server: the stored image only goes back to the prefetch.
    syncNow();
    // The fake appends each request, so i1 twice means once per pass. The held i2 is not handed
    // over in either pass.
    EXPECT_EQ(media->prefetch, (QStringList{QStringLiteral("i1"), QStringLiteral("i1")}));
    EXPECT_TRUE(routes.consumed().isEmpty());
}

TEST_F(InboxReceiveTest, AnUnreadableSendTimeIsSetAsideAndTheLaterItemsAreConsumed)
{
    Json broken = fromBob(QStringLiteral("t1"), QStringLiteral("when?"));
    broken["sent_at"] = "yesterday";
    routes.queue(broken);
    routes.queue(fromBob(QStringLiteral("t2"), QStringLiteral("later")));
    sync->loop().inboxRefreshPending = true;

    syncNow();

    EXPECT_FALSE(stored(QStringLiteral("t1")));
    EXPECT_TRUE(stored(QStringLiteral("t2")));
    EXPECT_EQ(routes.consumed(), QStringList{QStringLiteral("t2")});
    EXPECT_EQ(sync->receive().heldReason(QStringLiteral("t1")), HeldInboxReason::malformed);
    EXPECT_EQ(sync->receive().heldItemCount(), 1);
    EXPECT_EQ(badge->passes, std::vector<bool>{true});
    EXPECT_FALSE(sync->loop().inboxRefreshPending);
    // A malformed item is a matter of that item and not of the connection, so it must not slow the
    // loop down.
    EXPECT_EQ(sync->loop().syncFailureCount, 0);

    // It stays on the server, set aside: later deliveries keep being consumed.
    routes.queue(fromBob(QStringLiteral("t3"), QStringLiteral("even later")));
    syncNow();
    EXPECT_EQ(routes.consumed(), (QStringList{QStringLiteral("t2"), QStringLiteral("t3")}));
    EXPECT_EQ(badge->passes, (std::vector<bool>{true, true}));
    // The item was met in both passes but counts once: held items are kept by id, not by attempt.
    EXPECT_EQ(sync->receive().heldItemCount(), 1);
}

TEST_F(InboxReceiveTest, AReadOnceMessagePurgedAtItsDeadlineStaysGone)
{
    // Whether a bad item sits before it or its first consumption failed, the next passes must not
    // store it again as new and unread.
    for (const bool badItemFirst : {true, false}) {
        SCOPED_TRACE(badItemFirst ? "after a bad item" : "after a failed consumption");
        // Both rounds use the same store and the same server queue, so each needs an id of its
        // own.
        const QString id = badItemFirst ? QStringLiteral("once-a") : QStringLiteral("once-b");
        if (badItemFirst) {
            Json broken = fromBob(QStringLiteral("bad"), QStringLiteral("when?"));
            broken["sent_at"] = "yesterday";
            routes.queue(broken);
        } else {
            // The first pass can store the message but not consume it, so the server still offers
            // it after the purge. The refusals are lifted before the later passes.
            refusedConsumes = 10;
        }
        Json once = fromBob(id, QStringLiteral("read me once"), clock.now());
        once["burn_after_read"] = true;
        routes.queue(once);
        syncNow();
        const store::MessageRecord message = stored(id);
        ASSERT_TRUE(message);

        // The deadline is made with 10 and the clock then moves 11 seconds, so the purge finds it
        // expired by one second.
        const auto deadlines = runSync(localStore->readState().ensureReadDeleteDeadlines({message}, 10));
        ASSERT_EQ(deadlines.size(), 1u);
        clock.advance(std::chrono::seconds(11));
        EXPECT_EQ(runSync(localStore->readState().deleteExpiredReadDeleteMessages()), QStringList{id});
        refusedConsumes = 0;

        syncNow();
        syncNow();
        EXPECT_FALSE(stored(id)) << "purged, and stored again by a later pass";
        // By now the local row is gone, so the store alone cannot tell the pass that this id was
        // already received. It must be consumed all the same, or the server would go on offering
        // it.
        EXPECT_TRUE(routes.consumed().contains(id));
        EXPECT_FALSE(std::any_of(routes.queued().begin(), routes.queued().end(),
                                 [&](const Json& item) { return item["id"] == id.toStdString(); }));
    }
}

TEST_F(InboxReceiveTest, AnyFailureOfOneItemIsContainedAndTheOthersGoOn)
{
    // Carrying a group_id sends the item down the group path, where the groups fake raises its
    // fault. The item behind it has none and must still be stored.
    Json groupItem = fromBob(QStringLiteral("gx:u1"), QStringLiteral("x"));
    groupItem["group_id"] = "g1";
    groups->plainFailure = true; // a fault of a neighbour that is no KavoError
    routes.queue(groupItem);
    routes.queue(fromBob(QStringLiteral("after"), QStringLiteral("still stored")));

    syncNow();

    EXPECT_FALSE(stored(QStringLiteral("gx:u1")));
    EXPECT_TRUE(stored(QStringLiteral("after")));
    EXPECT_EQ(sync->loop().syncFailureCount, 0);
    // Only the number of passes is checked here: the run came to its end and told the badge once.
    EXPECT_EQ(badge->passes.size(), 1u);
}

TEST_F(InboxReceiveTest, UnopenedItemsStayOnTheServerAndAreCounted)
{
    // A second crypto service with its own secret store stands for a different key pair.
    MemorySecretStore otherSecrets;
    crypto::CryptoService other{otherSecrets};
    const QString otherKey = runSync(other.ensurePublicKey());
    // The item agrees with itself: it is sealed by the same pair whose key it names. What holds it
    // back is that this key is not the one pinned for bob.
    Json changedKey = fromBob(QStringLiteral("k1"), QStringLiteral("from a new key"));
    changedKey["sender_public_key"] = otherKey;
    changedKey["ciphertext"] = runSync(other.encryptFor(QStringLiteral("from a new key"), ownKey));
    Json garbled = fromBob(QStringLiteral("k2"), QStringLiteral("x"));
    // Here the sender key is the pinned one, but the text is sealed for otherKey, so u1 has no key
    // that opens it.
    garbled["ciphertext"] = runSync(bobCrypto.encryptFor(QStringLiteral("for someone else"), otherKey));
    routes.queue(changedKey);
    routes.queue(garbled);
    int notified = 0;
    QObject::connect(&state(), &AppState::changed, [&] { ++notified; });

    syncNow();

    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_TRUE(routes.consumed().isEmpty());
    EXPECT_EQ(sync->receive().heldItemCount(), 2);
    EXPECT_EQ(sync->receive().heldReason(QStringLiteral("k1")), HeldInboxReason::unconfirmedKey);
    EXPECT_EQ(sync->receive().heldReason(QStringLiteral("k2")), HeldInboxReason::undecryptable);
    EXPECT_EQ(badge->passes, std::vector<bool>{true}); // skipped items do not fail the pass
    EXPECT_GT(notified, 0);

    // Runs again: the count stays, nothing is stored; once the server drops an item it is forgotten.
    syncNow();
    EXPECT_EQ(sync->receive().heldItemCount(), 2);
    routes.remove(QStringLiteral("k2"));
    syncNow();
    // Held items follow the server's list: with k2 no longer offered, both its count and its
    // reason go, and k1 remains.
    EXPECT_EQ(sync->receive().heldItemCount(), 1);
    EXPECT_FALSE(sync->receive().heldReason(QStringLiteral("k2")));
}

TEST_F(InboxReceiveTest, AGroupDeliveryOpensOnlyWithTheMembersPinnedKey)
{
    const auto groupItem = [&](const QString& groupMessageId) {
        return groupDelivery(groupMessageId, dumpJsonText(groupEnvelope(groupMessageId)), "text");
    };
    // SetUp already pinned bob's real key as a contact, yet the delivery stays closed: for group
    // items the key pinned for the pair of group and member decides.
    groups->memberKeys[{QStringLiteral("g1"), QStringLiteral("bob")}] = QStringLiteral("bob's pinned member key");
    routes.queue(groupItem(QStringLiteral("gm1")));
    syncNow();
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_EQ(sync->receive().heldReason(QStringLiteral("gm1:u1")), HeldInboxReason::unconfirmedKey);

    groups->memberKeys[{QStringLiteral("g1"), QStringLiteral("bob")}] = bobKey;
    // The item is not queued again. It stayed on the server while held, so correcting the pin and
    // running another pass is enough to open it.
    syncNow();
    ASSERT_TRUE(stored(QStringLiteral("gm1:u1")));
    // The message belongs to the group's conversation, not to the direct chat with bob.
    EXPECT_EQ(stored(QStringLiteral("gm1:u1"))->peerId, QStringLiteral("group:g1"));
    EXPECT_EQ(sync->receive().heldItemCount(), 0);
}

TEST_F(InboxReceiveTest, AGroupMediaEnvelopeNestedTooDeepIsRefusedAndTheNextItemIsStored)
{
    // With the right member key and a matching media_id the usual grounds for refusal are gone,
    // which leaves the nesting.
    groups->memberKeys[{QStringLiteral("g1"), QStringLiteral("bob")}] = bobKey;
    Json envelope = groupEnvelope(QStringLiteral("gm1"));
    envelope["type"] = "image";
    envelope["attachment"] = pictureManifest(QStringLiteral("media-gm1")).toJson();
    // Valid JSON a member may seal: a pad 30,000 levels deep beside the attachment. Written as text, since
    // building the value here would recurse as deep.
    QString plaintext = dumpJsonText(envelope);
    // Drops the closing brace so that another member can be added as text. On a small scale
    // {"a":1} becomes {"a":1,"pad":[[]]}.
    plaintext.chop(1);
    plaintext += QStringLiteral(",\"pad\":") + QString(30'000, u'[') + QString(30'000, u']') + u'}';
    Json deep = groupDelivery(QStringLiteral("gm1"), plaintext, "image");
    deep["media_id"] = "media-gm1";
    routes.queue(deep);
    routes.queue(fromBob(QStringLiteral("after"), QStringLiteral("still here")));

    syncNow();

    EXPECT_FALSE(stored(QStringLiteral("gm1:u1")));
    ASSERT_TRUE(stored(QStringLiteral("after")));
    EXPECT_EQ(stored(QStringLiteral("after"))->body(), QStringLiteral("still here"));
}

TEST_F(InboxReceiveTest, EditsAreAppliedAndAcknowledgedByTheirRules)
{
    storeIncoming(QStringLiteral("e1"), QStringLiteral("bob"), QStringLiteral("old"));
    storeIncoming(QStringLiteral("e2"), QStringLiteral("bob"), QStringLiteral("same version"));
    storeIncoming(QStringLiteral("e3"), QStringLiteral("bob"), QStringLiteral("mine"), true);
    storeIncoming(QStringLiteral("e4"), QStringLiteral("group:g1"), QStringLiteral("group text"));
    // The message that edit e5 refers to is itself held as malformed, so it is on the server but
    // not in the store.
    Json unstorable = fromBob(QStringLiteral("e5"), QStringLiteral("arrives broken"));
    unstorable["sent_at"] = "never";
    routes.queue(unstorable);
    const auto edit = [&](const QString& id, int version, const QString& text) {
        return Json{{"message_id", id.toStdString()},
                    {"sender_id", "bob"},
                    {"version", version},
                    {"edited_at", "2026-01-02T00:00:00Z"},
                    {"sender_public_key", bobKey.toStdString()},
                    {"ciphertext", runSync(bobCrypto.encryptFor(text, ownKey)).toStdString()}};
    };
    routes.queueEdit(edit(QStringLiteral("e1"), 1, QStringLiteral("new")));
    // Version 0 brings nothing newer than what is stored. The text is left as it is, but the edit
    // is acknowledged because there is nothing more to do with it.
    routes.queueEdit(edit(QStringLiteral("e2"), 0, QStringLiteral("ignored")));
    routes.queueEdit(edit(QStringLiteral("e3"), 1, QStringLiteral("not bob's to edit")));
    routes.queueEdit(edit(QStringLiteral("e4"), 1, QStringLiteral("group edit")));
    routes.queueEdit(edit(QStringLiteral("e5"), 1, QStringLiteral("wait for the message")));
    routes.queueEdit(edit(QStringLiteral("gone"), 2, QStringLiteral("nowhere")));

    syncNow();

    EXPECT_EQ(stored(QStringLiteral("e1"))->body(), QStringLiteral("new"));
    EXPECT_EQ(stored(QStringLiteral("e1"))->editVersion, 1);
    EXPECT_EQ(stored(QStringLiteral("e2"))->body(), QStringLiteral("same version"));
    EXPECT_EQ(stored(QStringLiteral("e3"))->body(), QStringLiteral("mine"));
    EXPECT_EQ(stored(QStringLiteral("e4"))->body(), QStringLiteral("group text"));
    // Acknowledged are the applied edit, the outdated one and the one whose message exists
    // nowhere. Those for an own message, for a group message and for the held e5 are not: e5 may
    // still be needed once its message can be stored.
    EXPECT_EQ(routes.acknowledged(),
              (QStringList{QStringLiteral("e1@1"), QStringLiteral("e2@0"), QStringLiteral("gone@2")}));
}

TEST_F(InboxReceiveTest, LockingMidPassStopsWithoutStatusOrBackoffAndTheNextRunResumes)
{
    routes.queue(fromBob(QStringLiteral("l1"), QStringLiteral("after unlock")));
    server.hold("GET", QStringLiteral("/messages/sync"));
    // Started without waiting for its end, since the test has to act while the request is open.
    const SharedTask<void> running(sync->syncMessages());
    // Waiting for the held request places the lock exactly between the question and its answer.
    // Locking earlier would test a run that never asked.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    lock();
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return running.isDone(); }));

    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_TRUE(routes.consumed().isEmpty());
    EXPECT_EQ(sync->loop().syncFailureCount, 0);
    EXPECT_TRUE(state().status().isEmpty());

    unlock();
    // Without this the next sync request would be held as well and syncNow could not finish.
    server.unhold("GET", QStringLiteral("/messages/sync"));
    syncNow();
    EXPECT_EQ(storedIds(), QStringList{QStringLiteral("l1")});
}

TEST_F(InboxReceiveTest, FailuresRaiseTheBackoffAndOnlyALoudRunShowsThem)
{
    // Two refusals cover the first two runs, so the third one succeeds and clears both the count
    // and the status line.
    routes.refuseNext(500, "Server exploded", 2);
    syncNow(true);
    EXPECT_EQ(sync->loop().syncFailureCount, 1);
    EXPECT_TRUE(state().status().isEmpty());

    // A loud run first clears the back-off, then fails and counts again.
    syncNow(false);
    EXPECT_EQ(sync->loop().syncFailureCount, 1);
    EXPECT_FALSE(state().status().isEmpty());

    syncNow(false);
    EXPECT_EQ(sync->loop().syncFailureCount, 0);
    EXPECT_TRUE(state().status().isEmpty());
}

TEST_F(InboxReceiveTest, ARefusedTokenEndsTheSession)
{
    // The server now expects another token than the session sends. That ends the session at once
    // and is not counted as a failure to be retried with back-off.
    routes.setToken("another");
    syncNow();
    EXPECT_FALSE(state().session().token);
    EXPECT_EQ(sync->loop().syncFailureCount, 0);
}

// The check comes before any request: the server is not even asked, so the queued delivery stays
// where it is.
TEST_F(InboxReceiveTest, NothingRunsDuringADestructiveGroupAction)
{
    routes.queue(fromBob(QStringLiteral("g1"), QStringLiteral("later")));
    groups->destructive = true;
    syncNow();
    EXPECT_EQ(routes.syncRequests(), 0);
}

} // namespace
} // namespace kavo::test
