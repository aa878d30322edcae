// Saving again, media paths and transport-ready files of stored messages, shared-pin withdrawals for
// messages, and clearing a key warning.
#include "model/chat_message.h"
#include "store/shared_message_pins.h"
#include "tests/store/history_fixture.h"
#include "tests/store/stored_messages.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::HistoryTest;
using kavo::store::test::StoredMessage;
using kavo::store::test::stored;

namespace {

// Peer, time and status are the same on each call, so two messages with one id differ in nothing
// but the body. The test that saves twice relies on this to tell an updated row from an ignored
// save.
ChatMessage incoming(const QString& id, const QString& body = QStringLiteral("hello"))
{
    return ChatMessage(id, QStringLiteral("bob"), false, body, Timestamp::fromMillis(1'700'000'000'000),
                       QStringLiteral("received"), false);
}

// The builder changes in place: the result of `draft.outgoing()` is dropped, and the later
// `message()` call still sees it.
ChatMessage picture(const QString& id, bool fromMe)
{
    StoredMessage draft = stored(id).kind(MessageKind::image);
    if (fromMe) draft.outgoing();
    return draft.message();
}

// Each step runs to its end through `runSync` before the next begins, so a raw SQL check sees what
// the repository call before it wrote. The last test departs from this on purpose and keeps a save
// pending.
class MessageSaveTest : public HistoryTest {
protected:
    void save(const ChatMessage& message) { runSync(store_->messages().saveMessage(message)); }
    // The query must name its number `n` and give at least one row, because the first row is read
    // unasked. `COUNT(*)` meets this even when nothing matches.
    std::optional<std::int64_t> count(const QString& sql) { return rows(sql).front().integer(u"n"); }
    // The file is closed when `out` leaves scope, so the bytes are on disk before a caller uses
    // the path. The open is checked with `EXPECT_TRUE` because an `ASSERT` cannot be used in a
    // function that returns a value.
    QString writeFile(const QString& name)
    {
        const QString path = file(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("ready bytes");
        return path;
    }
};

TEST_F(MessageSaveTest, SavingTheSameIncomingMessageTwiceKeepsOneRowOneReceiptAndItsReadTime)
{
    save(incoming(QStringLiteral("m1")));
    // Marking takes records, so the saved row is loaded back instead of passing the message that
    // was built.
    const MessageRecord first = runSync(store_->messages().loadMessageById(QStringLiteral("m1")));
    ASSERT_TRUE(first);
    runSync(store_->readState().markMessagesRead({first}));
    const auto readAt = rows(QStringLiteral("SELECT read_at FROM messages WHERE id = 'm1'")).front().text(u"read_at");
    // Without a read time here, the comparison after the second save would hold between two absent
    // values and prove nothing.
    ASSERT_TRUE(readAt);

    // The changed body shows that the second save does write the row; the read time must survive
    // that same write.
    save(incoming(QStringLiteral("m1"), QStringLiteral("hello again")));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM messages WHERE id = 'm1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM unread_badge_receipts WHERE message_id = 'm1'")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT read_at FROM messages WHERE id = 'm1'")).front().text(u"read_at"), readAt);
    EXPECT_EQ(runSync(store_->messages().loadMessageById(QStringLiteral("m1")))->body(), QStringLiteral("hello again"));
}

// The calls run from refused to accepted, so the receipt is still at 0 when the first valid file
// arrives. If a refused call did set it, the later check for 1 could not tell which call was
// responsible.
TEST_F(MessageSaveTest, AReceivedMediumIsTransportReadyOnlyWithItsFile)
{
    save(picture(QStringLiteral("in"), false));
    save(picture(QStringLiteral("out"), true));
    // A real file is used for the outgoing and unknown ids below, so their refusal comes from the
    // message and not from the path.
    const QString ready = writeFile(QStringLiteral("in.png"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ready FROM unread_badge_receipts WHERE message_id = 'in'")).front().integer(u"ready"), 0);

    EXPECT_FALSE(runSync(store_->messages().markMediaTransportReady(QStringLiteral("in"), file(QStringLiteral("missing.png")))));
    EXPECT_FALSE(runSync(store_->messages().markMediaTransportReady(QStringLiteral("out"), ready))) << "own media need no receipt";
    EXPECT_FALSE(runSync(store_->messages().markMediaTransportReady(QStringLiteral("nowhere"), ready)));
    EXPECT_TRUE(runSync(store_->messages().markMediaTransportReady(QStringLiteral("in"), ready)));
    EXPECT_TRUE(runSync(store_->messages().markMediaTransportReady(QStringLiteral("in"), ready))) << "again: known, still true";

    EXPECT_EQ(rows(QStringLiteral("SELECT transport_ready_path AS p FROM messages WHERE id = 'in'")).front().text(u"p"), ready);
    EXPECT_EQ(rows(QStringLiteral("SELECT ready FROM unread_badge_receipts WHERE message_id = 'in'")).front().integer(u"ready"), 1);
    // The outgoing picture is absent from the pending list, although it was saved in the same way.
    EXPECT_EQ(runSync(store_->receipts().pendingUnreadBadgeReceipts()), QStringList{QStringLiteral("in")});
}

// The returned flag tells whether a message with that id was there to change. The same existing
// path serves both calls, so the id alone decides the result.
TEST_F(MessageSaveTest, TheMediaPathOfAStoredMessageChangesAndAMissingOneReportsFalse)
{
    save(picture(QStringLiteral("p1"), false));
    const QString path = writeFile(QStringLiteral("p1.kavo"));
    EXPECT_TRUE(runSync(store_->messages().updateMessageMediaPath(QStringLiteral("p1"), path)));
    EXPECT_FALSE(runSync(store_->messages().updateMessageMediaPath(QStringLiteral("absent"), path)));
    const MessageRecord loaded = runSync(store_->messages().loadMessageById(QStringLiteral("p1")));
    // Both the record and its media are checked before the next line reads through them.
    ASSERT_TRUE(loaded && loaded->media);
    EXPECT_EQ(loaded->media->encryptedLocalPath, path);
}

TEST_F(MessageSaveTest, CancellingSharedPinsQueuesOneWithdrawalPerPinnedMessage)
{
    // Just s1 gets pinned, while s2 is stored without a pin, so the two cancellations below differ
    // in whether there is anything to withdraw.
    PinRepository& pins = store_->pins();
    for (const char* id : {"s1", "s2"})
        save(ChatMessage(QString::fromLatin1(id), QStringLiteral("bob"), true, QStringLiteral("x"),
                         Timestamp::fromMillis(1000), QStringLiteral("sent"), false));
    runSync(pins.applySharedMessagePins(QStringLiteral("me"), {{QStringLiteral("bob"), QStringLiteral("s1"), 1, false}}, false));
    // An empty id and an unpinned message may be in the list; neither queues anything.
    runSync(pins.cancelSharedPinsForMessages({QString(), QStringLiteral("s2")}));
    EXPECT_TRUE(runSync(pins.pendingSharedPinCleanup(QStringLiteral("me"))).empty()) << "s2 is pinned nowhere";
    // The id is given twice and must still count once. The queue was empty just before, so the one
    // entry found comes from this call.
    runSync(pins.cancelSharedPinsForMessages({QStringLiteral("s1"), QStringLiteral("s1")}));
    EXPECT_EQ(runSync(pins.pendingSharedPinCleanup(QStringLiteral("me"))).size(), 1u);
}

TEST_F(MessageSaveTest, ClearingAKeyWarningLeavesThePinnedKey)
{
    Contact bob;
    bob.id = QStringLiteral("bob");
    bob.username = QStringLiteral("bob");
    bob.publicKey = QStringLiteral("K1");
    // The contact is stored with K1 first, which gives the last check a key to find.
    runSync(store_->contacts().replaceContacts({bob}));
    EXPECT_TRUE(runSync(store_->contacts().recordKeyWarning(QStringLiteral("bob"), QStringLiteral("K2"), QStringLiteral("K1"))));
    // One warning must exist before clearing, or the empty list afterwards would say nothing about
    // the clearing.
    ASSERT_EQ(runSync(store_->contacts().loadKeyWarnings()).size(), 1u);
    runSync(store_->contacts().clearKeyWarning(QStringLiteral("bob")));
    // Clearing for an id without a contact or warning has to finish without an error.
    runSync(store_->contacts().clearKeyWarning(QStringLiteral("nobody")));
    EXPECT_TRUE(runSync(store_->contacts().loadKeyWarnings()).empty());
    EXPECT_EQ(runSync(store_->contacts().loadContactPublicKey(QStringLiteral("bob"))), QStringLiteral("K1"));
}

} // namespace

TEST_F(MessageSaveTest, ASaveWhoseStoreClosesWhileItWaitsEndsWithoutTouchingIt)
{
    ::kavo::test::Gate release;
    auto holding = holdDatabase(release); // the save's transaction queues behind this one
    auto saving = store_->messages().saveMessage(incoming(QStringLiteral("m1")));
    // Gives the save a chance to run up to its wait. It must still be pending afterwards, or the
    // store would close after the work rather than during it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(saving.isReady());
    // The order matters: the store goes first and the gate opens second, so the save resumes when
    // the store no longer exists.
    store_.reset();
    release.open();
    runSync(std::move(holding));
    // Stale work: it rolls back and ends quietly, before it reaches the store's memory.
    EXPECT_NO_THROW(runSync(std::move(saving)));
}
