// A conversation's queued sends as rows over the real outbox and the one-to-one thread: a row per entry that
// stays the same record while its entry is unchanged, a change told only when a row's look changed, a sent
// message that keeps its row's id and leaves the rows, and failed sends felt and told by the page's rule.
#include "base/api_exception.h"
#include "conversation/conversation_outbox_rows.h"
#include "conversation/direct_thread.h"
#include "messaging/send_operations.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "tests/conversation/chat_screen_fixture.h"

namespace kavo::test {
namespace {

// Runs ConversationOutboxRows over entries queued in the fixture's outbox and over outbox events
// emitted by hand, and records what it reports. A test usually queues an entry, calls make() to
// build the rows with callbacks that write into the members below, then emits a signal and
// compares counters, texts and rows. The constructor holds text sends first, so a queued entry is
// still "sending" when its row is looked at. The counters are shared by everything a test does and
// make() does not reset them, so a test zeroes them where an exact count matters.
class ConversationOutboxRowsTest : public ChatScreenTest {
protected:
    ConversationOutboxRowsTest() { holdTextSends(); }

    // Replaces any rows built before, so a reference returned by an earlier call must not be used
    // afterwards. The callbacks capture the fixture, not copies of its values, so a test may
    // change mayTell after this call and the next event sees it.
    ConversationOutboxRows& make(bool feel)
    {
        ConversationOutboxPage page;
        page.changed = [this] { ++changes; };
        // One string per sent message, the id and the local path with a space between: "s1
        // /pics/a.jpg", or "s1 -" when there is no path.
        page.sent = [this](ChatMessage message, std::optional<QString> localPath) {
            sent << message.id + u' ' + localPath.value_or(QStringLiteral("-"));
        };
        page.mayTell = [this] { return mayTell; };
        page.notice = [this](const QString& text) { notices << text; };
        page.keyChanged = [this](SafetyKeyChangedException) { ++keyChanges; };
        rows = std::make_unique<ConversationOutboxRows>(*state, thread, outbox.get(), ConversationOutboxRules{feel},
                                                        std::move(page));
        return *rows;
    }

    // Queues for "peer", the conversation the tests' own events name. The returned entry is shared
    // with the outbox, so a test can alter it in place, but must then emit changed() for the rows
    // to look at it again.
    std::shared_ptr<OutboxEntry> queue(const QString& body)
    {
        return outbox->enqueueText(QStringLiteral("peer"), std::make_shared<TextSendOperation>(body, false), peer);
    }

    // Declared before rows, which works over it, so that rows is destroyed first.
    DirectThread thread{*state, services_, peer};
    std::unique_ptr<ConversationOutboxRows> rows;
    int changes = 0;
    int keyChanges = 0;
    bool mayTell = true;
    QStringList sent;
    QStringList notices;
};

TEST_F(ConversationOutboxRowsTest, AnUnchangedEntryKeepsItsRecordAndOnlyAChangedLookIsTold)
{
    const auto first = queue(QStringLiteral("one"));
    ConversationOutboxRows& shown = make(true);
    ASSERT_EQ(shown.rows().size(), 1u);
    // Keeps the shared record itself. The later comparisons with it are by pointer, so a row
    // rebuilt with equal content would still fail them.
    const store::MessageRecord one = shown.rows().at(first->key());
    EXPECT_EQ(one->status, QStringLiteral("sending"));
    EXPECT_EQ(one->body(), QStringLiteral("one"));

    const std::uint64_t before = shown.version();
    // Drops whatever was reported while the rows were set up, so the count of 1 below belongs to
    // the second entry alone.
    changes = 0;
    const auto second = queue(QStringLiteral("two"));
    ASSERT_EQ(shown.rows().size(), 2u);
    EXPECT_EQ(changes, 1);
    EXPECT_GT(shown.version(), before);
    EXPECT_EQ(shown.rows().at(first->key()), one);

    // A notification that changes no row's look is no change; reading again keeps every record.
    const std::uint64_t settled = shown.version();
    emit outbox->changed();
    shown.read();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown.version(), settled);
    EXPECT_EQ(shown.rows().at(first->key()), one);

    // Setting the field notifies nobody; the emit on the next line makes the rows compare looks.
    // Only the second row differs, so changes goes from 1 to 2 and the first keeps its record.
    second->failed = true;
    emit outbox->changed();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(shown.rows().at(second->key())->status, QStringLiteral("failed"));
    EXPECT_EQ(shown.rows().at(first->key()), one);
}

TEST_F(ConversationOutboxRowsTest, ASentMessageKeepsItsRowIdAndLeavesTheRowsAndAnotherConversationsEventsChangeNothing)
{
    const auto entry = queue(QStringLiteral("one"));
    ConversationOutboxRows& shown = make(true);
    const ChatMessage message(QStringLiteral("s1"), QStringLiteral("peer"), true, QStringLiteral("one"), start, QStringLiteral("sent"), false);
    ChatMessage elsewhere = message;
    elsewhere.peerId = QStringLiteral("other");
    // Both foreign events carry the key of an entry that is shown here and differ only in the
    // conversation's id. Matching by key alone would remove the row.
    emit outbox->outboxEvent(OutboxEvent{entry->key(), QStringLiteral("other"), OutboxSent{elsewhere, {}}});
    // This error does produce a notice in the table of the last test, so an empty list here means
    // the event was ignored, not that its error is one left untold.
    emit outbox->outboxEvent(OutboxEvent{entry->key(), QStringLiteral("other"),
                                         OutboxFailed{std::make_exception_ptr(ApiException("peer_update_required")), OutboxFailure::refused}});
    EXPECT_TRUE(shown.contains(entry->key()));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(haptics.empty());

    // The test emits just the event and does not take the entry out itself, so the row leaves
    // because the event was handled.
    emit outbox->outboxEvent(OutboxEvent{entry->key(), QStringLiteral("peer"), OutboxSent{message, QStringLiteral("/pics/a.jpg")}});
    EXPECT_EQ(sent, QStringList{QStringLiteral("s1 /pics/a.jpg")});
    EXPECT_FALSE(shown.contains(entry->key()));
    // The stored message has its own id, "s1", yet the thread still answers with the entry's key,
    // so the row keeps its identity when the queued send becomes a message.
    EXPECT_EQ(thread.rowIdOf(message), entry->key());
}

TEST_F(ConversationOutboxRowsTest, AFailedSendIsFeltAndToldByThePagesRule)
{
    const SafetyKeyChangedException change(peer, QStringLiteral("old"), QStringLiteral("new"));
    struct Case {
        const char* name;
        bool feel;
        bool mayTell;
        std::exception_ptr error;
        OutboxFailure kind;
        // The last three fields are the exact number of calls one failure event must cause.
        int notices;
        int haptics;
        int keyChanges;
    };
    // Feeling and telling are decided apart. A refusal the user cannot act on gives a haptic but
    // no notice, a page built without feel gives the notice but no haptic, and a page that may not
    // tell gives neither. A held send is silent, and a changed key goes to keyChanged instead of a
    // notice.
    const Case cases[] = {
        {"a told refusal", true, true, std::make_exception_ptr(ApiException("Encrypted video is too large")), OutboxFailure::refused, 1, 1, 0},
        {"a refusal the user cannot act on", true, true, std::make_exception_ptr(ApiException("Message is blocked")), OutboxFailure::refused, 0, 1, 0},
        {"a held send", true, true, std::make_exception_ptr(ApiException("offline")), OutboxFailure::held, 0, 0, 0},
        {"a changed key", true, true, std::make_exception_ptr(change), OutboxFailure::safetyKey, 0, 1, 1},
        {"no error", true, true, nullptr, OutboxFailure::network, 0, 1, 0},
        {"a page that does not feel", false, true, std::make_exception_ptr(ApiException("peer_update_required")), OutboxFailure::refused, 1, 0, 0},
        {"a page that may not tell now", true, false, std::make_exception_ptr(ApiException("peer_update_required")), OutboxFailure::refused, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the previous case's rows, so a single object answers the event; two
        // would double the counts.
        make(c.feel);
        mayTell = c.mayTell;
        notices.clear();
        haptics.clear();
        keyChanges = 0;
        // No entry with this key was queued: a failure is reported by its conversation and error,
        // without needing a row.
        emit outbox->outboxEvent(OutboxEvent{QStringLiteral("pending-c1"), QStringLiteral("peer"), OutboxFailed{c.error, c.kind}});
        EXPECT_EQ(notices.size(), c.notices);
        // front() needs a non-empty list, so the text is compared only where a notice is expected.
        if (c.notices > 0) {
            EXPECT_EQ(notices.front(), state->t().error(c.error));
        }
        EXPECT_EQ(int(haptics.size()), c.haptics);
        EXPECT_EQ(keyChanges, c.keyChanges);
    }
}

} // namespace
} // namespace kavo::test
