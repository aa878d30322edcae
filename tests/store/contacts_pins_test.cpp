// Stored contacts with pinned keys and warnings, conversation and shared pins, and conversation previews.
#include "base/errors.h"
#include "base/json.h"
#include "model/chat_message.h"
#include "store/conversation_preview.h"
#include "store/iso_text.h"
#include "store/shared_message_pins.h"
#include "tests/store/history_fixture.h"

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::HistoryTest;

namespace {

// Drives the contact, pin and preview repositories of a LocalStore selected for alice and reads
// the outcome back through their loaders or plain SQL. Calls return tasks; runSync finishes one
// before the next step, while the two tests about an account that was left start several tasks
// first and wait afterwards, so there the order of the starts is what matters. Contacts are handed
// over as whole lists, and what a list changes depends on the pins and notes kept from earlier
// ones. Shared pins build on messages saved beforehand, and previews on rows whose text the fake
// cipher opens.
Contact contact(const QString& id, const QString& key, const QString& note = {})
{
    Contact c;
    c.id = id;
    // The id doubles as the name, so the expected order can be read from the ids.
    c.username = id;
    c.publicKey = key;
    c.note = note;
    return c;
}

class ContactsTest : public HistoryTest {
protected:
    void replace(std::vector<Contact> list) { runSync(store_->contacts().replaceContacts(std::move(list))); }
};

TEST_F(ContactsTest, TrustOnFirstUseThenWarnings)
{
    // No pin exists yet, so K1 is pinned without a warning.
    replace({contact(QStringLiteral("u1"), QStringLiteral("K1"))});
    EXPECT_EQ(runSync(store_->contacts().loadContactPublicKey(QStringLiteral("u1"))), QStringLiteral("K1"));
    EXPECT_TRUE(runSync(store_->contacts().loadKeyWarnings()).empty());

    // A different key does not replace the pin: K2 lands in the warning and the contact goes on
    // showing K1.
    replace({contact(QStringLiteral("u1"), QStringLiteral("K2"))});
    auto warnings = runSync(store_->contacts().loadKeyWarnings());
    ASSERT_EQ(warnings.size(), 1u);
    // The new key comes first, the pinned one second.
    EXPECT_EQ(warnings[QStringLiteral("u1")], (KeyWarning{QStringLiteral("K2"), QStringLiteral("K1")}));
    EXPECT_EQ(runSync(store_->contacts().loadContacts()).front().publicKey, QStringLiteral("K1"));

    replace({contact(QStringLiteral("u1"), QString())}); // an empty key leaves the warning
    EXPECT_EQ(runSync(store_->contacts().loadKeyWarnings()).size(), 1u);
    // Getting the pinned key again withdraws the warning.
    replace({contact(QStringLiteral("u1"), QStringLiteral("K1"))});
    EXPECT_TRUE(runSync(store_->contacts().loadKeyWarnings()).empty());

    replace({}); // gone: row and warning go, the pin stays
    EXPECT_TRUE(runSync(store_->contacts().loadContacts()).empty());
    // K3 is measured against the pin that outlived the row. Were the pin dropped with the contact,
    // removing and adding it again would count as a first use and K3 would be accepted silently.
    replace({contact(QStringLiteral("u1"), QStringLiteral("K3"))});
    EXPECT_EQ(runSync(store_->contacts().loadKeyWarnings())[QStringLiteral("u1")].previous, QStringLiteral("K1"));
}

// Contacts sort by their note where they have one, otherwise by name: Alice, then zed as carl,
// then bob as mine. By name alone bob would come second.
TEST_F(ContactsTest, OrderAndNotes)
{
    replace({contact(QStringLiteral("bob"), QString()), contact(QStringLiteral("Alice"), QString()),
             contact(QStringLiteral("zed"), QString(), QStringLiteral("  carl "))});
    runSync(store_->contacts().updateContactNote(QStringLiteral("bob"), QStringLiteral(" mine ")));
    // Notes already stored win over those in a later list, so server and other are both ignored;
    // carl and mine come back without the blanks around them.
    replace({contact(QStringLiteral("bob"), QString(), QStringLiteral("server")), contact(QStringLiteral("Alice"), QString()),
             contact(QStringLiteral("zed"), QString(), QStringLiteral("other"))});
    const auto contacts = runSync(store_->contacts().loadContacts());
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0].id, QStringLiteral("Alice"));
    EXPECT_EQ(contacts[1].id, QStringLiteral("zed"));
    EXPECT_EQ(contacts[1].note, QStringLiteral("carl"));
    EXPECT_EQ(contacts[2].note, QStringLiteral("mine"));
}

TEST_F(ContactsTest, TrustKeepsEightRetiredKeys)
{
    replace({contact(QStringLiteral("u1"), QStringLiteral("K0"))});
    // Trusting a key needs a recorded warning, and a warning needs the key that is really pinned
    // as its previous one. No warning exists yet and X is not the pin, so both calls return false.
    EXPECT_FALSE(runSync(store_->contacts().trustContactPublicKey(QStringLiteral("u1"), QStringLiteral("K0"), QStringLiteral("K1"))));
    EXPECT_FALSE(runSync(store_->contacts().recordKeyWarning(QStringLiteral("u1"), QStringLiteral("K1"), QStringLiteral("X"))));
    for (int i = 1; i <= 10; ++i) {
        const QString previous = QStringLiteral("K%1").arg(i - 1);
        const QString next = QStringLiteral("K%1").arg(i);
        // A second between rounds gives the retired keys distinct ages, so which eight are the
        // newest is unambiguous.
        clock_.advance(std::chrono::seconds(1));
        // The two calls take the keys in opposite order: new then previous here, previous then new
        // for the trust.
        ASSERT_TRUE(runSync(store_->contacts().recordKeyWarning(QStringLiteral("u1"), next, previous)));
        ASSERT_TRUE(runSync(store_->contacts().trustContactPublicKey(QStringLiteral("u1"), previous, next)));
    }
    EXPECT_EQ(runSync(store_->contacts().loadContactPublicKey(QStringLiteral("u1"))), QStringLiteral("K10"));
    EXPECT_EQ(runSync(store_->contacts().loadContacts()).front().publicKey, QStringLiteral("K10"));
    // Ten rounds retire K0 to K9. With eight kept, K2 to K9 remain, which is why K9 is still known
    // as retired and K1 no longer is.
    EXPECT_EQ(rows(QStringLiteral("SELECT public_key FROM pinned_key_history")).size(), 8u);
    EXPECT_TRUE(runSync(store_->contacts().isRetiredContactKey(QStringLiteral("u1"), QStringLiteral("K9"))));
    EXPECT_FALSE(runSync(store_->contacts().isRetiredContactKey(QStringLiteral("u1"), QStringLiteral("K1"))));
    EXPECT_TRUE(runSync(store_->contacts().loadKeyWarnings()).empty());
}

TEST_F(ContactsTest, ContactsOfTheAccountLeftAreNotWritten)
{
    // The write is started first and not awaited, so it belongs to alice when the switch to dave
    // begins.
    auto replacing = store_->contacts().replaceContacts({contact(QStringLiteral("u1"), QStringLiteral("K1"))});
    auto switching = store_->selectAccount(QStringLiteral("dave"), false);
    // The switch overtakes the open this write was waiting for; the write is refused, not redirected.
    EXPECT_THROW(runSync(std::move(replacing)), StateError);
    runSync(std::move(switching));
    // Back on alice's file, both the row and the pin must be missing: a refused write may not
    // leave half of its work.
    runSync(store_->selectAccount(QStringLiteral("alice"), false));
    EXPECT_TRUE(runSync(store_->contacts().loadContacts()).empty());
    EXPECT_EQ(runSync(store_->contacts().loadContactPublicKey(QStringLiteral("u1"))), std::nullopt);
}

class PinsTest : public HistoryTest {
protected:
    void SetUp() override
    {
        // The base creates store_ and selects alice, so it has to run before messages can be
        // saved.
        HistoryTest::SetUp();
        for (const char* id : {"m1", "m2"})
            runSync(store_->messages().saveMessage(ChatMessage(QString::fromLatin1(id), QStringLiteral("bob"), true, QStringLiteral("x"),
                                                    Timestamp::fromMillis(1000), QStringLiteral("sent"), false)));
    }
    PinRepository& pinStore() { return store_->pins(); }
    // With full set the list is a complete snapshot: a conversation absent from it loses its pin.
    void apply(std::vector<SharedMessagePin> pins, bool full = false)
    {
        runSync(pinStore().applySharedMessagePins(QStringLiteral("me"), std::move(pins), full));
    }
    std::map<QString, QString> shown() { return runSync(store_->pins().loadConversationPins(QStringLiteral("me"))); }
};

TEST_F(PinsTest, RevisionsConflictsAndDeletedMessages)
{
    apply({{QStringLiteral("bob"), QStringLiteral("m1"), 2, false}});
    EXPECT_EQ(shown()[QStringLiteral("bob")], QStringLiteral("m1"));
    apply({{QStringLiteral("bob"), QStringLiteral("m2"), 1, false}}); // stale
    EXPECT_EQ(shown()[QStringLiteral("bob")], QStringLiteral("m1"));
    // Revision 2 already names m1. The same revision with another message is a contradiction, not
    // an update, and is refused instead of letting the later arrival win.
    EXPECT_THROW(apply({{QStringLiteral("bob"), QStringLiteral("m2"), 2, false}}), FormatError);
    apply({}, true); // a snapshot without the conversation
    EXPECT_TRUE(shown().empty());
    apply({{QStringLiteral("bob"), QStringLiteral("m1"), 3, false}});
    // Pins are cleared by message id here, without naming the conversation.
    runSync(store_->pins().clearConversationPinsForMessages({QStringLiteral("m1")}));
    EXPECT_TRUE(shown().empty());
}

TEST_F(PinsTest, RecalledMessageIsNoTargetAndQueuesOneWithdrawal)
{
    // Recalled by status alone, the way saves mark it.
    exec(QStringLiteral("UPDATE messages SET status = 'recalled' WHERE id = 'm2'"));
    EXPECT_TRUE(runSync(pinStore().isSharedPinTarget(QStringLiteral("bob"), QStringLiteral("m1"))));
    EXPECT_FALSE(runSync(pinStore().isSharedPinTarget(QStringLiteral("bob"), QStringLiteral("m2"))));
    apply({{QStringLiteral("bob"), QStringLiteral("m2"), 1, false}});
    // Repeating a pin with the same revision and message is no conflict, and it must not queue a
    // second withdrawal.
    apply({{QStringLiteral("bob"), QStringLiteral("m2"), 1, false}});
    EXPECT_TRUE(shown().empty());
    const auto pending = runSync(pinStore().pendingSharedPinCleanup(QStringLiteral("me")));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(pending.front().operationId.startsWith(u"pin-cleanup-"));
    // The withdrawal is acknowledged by its operation id, so the id has to come from the pending
    // entry.
    runSync(pinStore().acknowledgeSharedPinCleanup(QStringLiteral("me"), pending.front().operationId));
    EXPECT_TRUE(runSync(pinStore().pendingSharedPinCleanup(QStringLiteral("me"))).empty());
}

TEST_F(PinsTest, ReadOnceDeadlinesCompareAsTimes)
{
    // A deadline on a whole millisecond is written without microseconds; 400 microseconds later it has passed.
    const Timestamp deadline = Timestamp::fromMillis(clock_.now().millis());
    // Compared as text the deadline would seem to lie ahead: with 09.123Z against a clock at
    // 09.123400Z, the digit 4 sorts before Z, so the clock would come out earlier.
    clock_.setWallTime(deadline.plusMicros(400));
    exec(QStringLiteral("INSERT INTO read_delete_deadlines (message_id, delete_at) VALUES ('m1', ?)"),
         {standardIsoText(deadline)});
    EXPECT_FALSE(runSync(pinStore().isSharedPinTarget(QStringLiteral("bob"), QStringLiteral("m1"))));
    // A pin on an expired message is taken without an error but not shown.
    apply({{QStringLiteral("bob"), QStringLiteral("m1"), 1, false}});
    EXPECT_TRUE(shown().empty());

    // The same deadline written in another zone's text has passed too; before it the message is a target.
    exec(QStringLiteral("UPDATE read_delete_deadlines SET delete_at = ? WHERE message_id = 'm1'"),
         {deadline.toDateTime().toOffsetFromUtc(3600).toString(Qt::ISODateWithMs)});
    // At an offset of one hour 10:00Z is written as 11:00+01:00, which as text looks an hour later
    // than the clock.
    EXPECT_FALSE(runSync(pinStore().isSharedPinTarget(QStringLiteral("bob"), QStringLiteral("m1"))));
    // The clock goes back to 400 microseconds before the deadline while the row keeps its offset
    // form.
    clock_.setWallTime(deadline.plusMicros(-400));
    EXPECT_TRUE(runSync(pinStore().isSharedPinTarget(QStringLiteral("bob"), QStringLiteral("m1"))));
}

TEST_F(PinsTest, ParseRefusesWhatIsOutOfRange)
{
    EXPECT_EQ(SharedMessagePin::parse(parseJson(QStringLiteral(R"({"peer_id":"bob","message_id":"m1","revision":3,"pending_delivery":false})"))).revision, 3);
    // Refused are, in order, an empty peer, revision 0 with a message, a negative revision and a
    // missing pending_delivery.
    for (const char* bad : {R"({"peer_id":"","revision":1,"pending_delivery":false})",
                            R"({"peer_id":"bob","message_id":"m1","revision":0,"pending_delivery":false})",
                            R"({"peer_id":"bob","revision":-1,"pending_delivery":false})",
                            R"({"peer_id":"bob","revision":1})"})
        EXPECT_THROW((void)SharedMessagePin::parse(parseJson(QString::fromLatin1(bad))), FormatError) << bad;
}

// Adds nothing to the fixture; TEST_F takes the suite name from the class.
class PreviewsTest : public HistoryTest {};

TEST_F(PreviewsTest, PreviewsHintsAndTheCache)
{
    // These are not from the user, so they count as unread; the second decides which one is
    // newest.
    const auto incoming = [](const QString& id, const QString& peer, std::int64_t second) {
        return ChatMessage(id, peer, false, QStringLiteral("hello ") + id, Timestamp::fromMillis(second * 1000),
                           QStringLiteral("sent"), false);
    };
    runSync(store_->messages().saveMessage(incoming(QStringLiteral("a1"), QStringLiteral("ann"), 1)));
    runSync(store_->messages().saveMessage(incoming(QStringLiteral("a2"), QStringLiteral("ann"), 2)));
    auto gone = incoming(QStringLiteral("r1"), QStringLiteral("rex"), 3);
    // A recalled message gives rex no hint and no preview, yet its time still counts as activity.
    gone.status = QStringLiteral("recalled");
    runSync(store_->messages().saveMessage(gone));
    // Written by SQL because saving would seal the text; without the sealed: prefix the fake
    // cipher throws on it.
    exec(QStringLiteral("INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status) VALUES "
                        "('b1', 'bea', 0, 'broken', '1970-01-01T00:00:05.000000Z', 'sent')"));

    const auto snapshot = runSync(store_->previews().loadContactMessageHints());
    ASSERT_NE(snapshot.find(QStringLiteral("ann")), nullptr);
    EXPECT_EQ(snapshot.find(QStringLiteral("ann"))->unreadCount, 2);
    EXPECT_EQ(snapshot.find(QStringLiteral("rex")), nullptr);
    EXPECT_EQ(snapshot.activity().at(QStringLiteral("rex")), Timestamp::fromMillis(3000));
    EXPECT_EQ(snapshot.previews().count(QStringLiteral("rex")), 0u);
    EXPECT_EQ(snapshot.previews().count(QStringLiteral("bea")), 0u); // only that preview is lost
    ASSERT_EQ(snapshot.previews().count(QStringLiteral("ann")), 1u);
    const auto& preview = snapshot.previews().at(QStringLiteral("ann"));
    EXPECT_EQ(preview.message->id, QStringLiteral("a2"));
    EXPECT_TRUE(preview.unread);

    // The fake adds to opened after a whole batch has opened, so bea's failing retry leaves the
    // count alone, and an equal count means ann's preview was not opened again.
    const qsizetype opened = cipher_.opened;
    const auto again = runSync(store_->previews().loadContactMessageHints());
    EXPECT_EQ(cipher_.opened, opened); // bea's broken row is retried, nothing else
    EXPECT_TRUE(again.previews().at(QStringLiteral("ann")).sameAs(preview));
}

TEST_F(PreviewsTest, HintsOfTheAccountLeftAreNotAnswered)
{
    exec(QStringLiteral("INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status) VALUES "
                        "('a1', 'ann', 0, 'sealed', '1970-01-01T00:00:01.000000Z', 'sent')"));
    // The read is held behind other work, so that the switch surely starts while it is in flight.
    kavo::test::Gate release;
    // Takes alice's database before the hints are asked for. Opening the gate before the switch
    // has started would let the read finish first.
    auto holding = holdDatabase(release);
    auto loading = store_->previews().loadContactMessageHints();
    auto switching = store_->selectAccount(QStringLiteral("dave"), false);
    release.open();
    runSync(std::move(holding));
    // The store lives on, but the hints read belong to alice: the new account must not see them.
    EXPECT_THROW(runSync(std::move(loading)), KavoError);
    runSync(std::move(switching));
    EXPECT_EQ(runSync(store_->previews().loadContactMessageHints()).find(QStringLiteral("ann")), nullptr);
}

} // namespace
