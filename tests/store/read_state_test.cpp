// Read marks, read-once countdowns and the purge: single flight, cancellation, set-once deadlines, exact times.
#include "store/read_state.h"
#include "store/sqlite_database.h"
#include "tests/store/history_fixture.h"
#include "tests/store/stored_messages.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::HistoryTest;
using kavo::store::test::StoredMessage;
using kavo::store::test::stored;
using kavo::store::test::recordOf;

namespace {

// One second in microseconds, the unit that `plusMicros` takes.
constexpr std::int64_t kSecond = 1'000'000;

// Tests act through the read state interface and check the stored text through the small SQL
// helpers. Statement hooks let a test step in at a chosen point inside a running transaction,
// which timing alone could not hit reliably.
class ReadStateTest : public HistoryTest {
protected:
    // Returns the record that was built, not one loaded back, so it carries no read time that a
    // later mark writes to the database.
    MessageRecord save(const StoredMessage& draft)
    {
        auto record = recordOf(draft);
        runSync(store_->messages().saveMessage(*record));
        return record;
    }
    // Takes the first column of the first row, so the query needs no alias. No row and a null
    // value both come back as nothing; a test that must tell them apart has to check the row
    // separately.
    std::optional<QString> column(const QString& sql)
    {
        const auto found = rows(sql);
        return found.empty() ? std::nullopt : found.front().text(found.front().columns().front());
    }
    std::optional<QString> readAt(const QString& id)
    {
        return column(QStringLiteral("SELECT read_at FROM messages WHERE id = '%1'").arg(id));
    }
    // Gives the deadline as the stored text, so a test can check the exact format as well as the
    // time.
    std::optional<QString> deadlineText(const QString& id)
    {
        return column(QStringLiteral("SELECT delete_at FROM read_delete_deadlines WHERE message_id = '%1'").arg(id));
    }
    // Sorted, so expectations are written in alphabetical order and do not depend on the order of
    // the rows. A null becomes an empty string.
    QStringList ids(const QString& sql)
    {
        QStringList out;
        for (const auto& row : rows(sql)) out << row.text(row.columns().front()).value_or(QString());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Calls `interrupt` on the interface thread just before the first statement that starts with `prefix`.
    void interruptAt(const QString& prefix, std::function<void()> interrupt)
    {
        // The flag is shared because the hook is a copyable function object, and all copies must
        // agree on whether it has fired.
        auto fired = std::make_shared<bool>(false);
        runSync(store_->database())->setStatementHook([prefix, interrupt, fired](const QString& sql) {
            if (*fired || !sql.startsWith(prefix)) return;
            *fired = true;
            interrupt();
        });
    }
    // Counts from this call on, so it belongs after the setup and its own queries.
    void countStatements(int* count)
    {
        runSync(store_->database())->setStatementHook([count](const QString&) { ++*count; });
    }
    Timestamp start() const { return clock_.now(); }
};

// Covers the ways a mark can turn out to be needless: no messages, no unread message, no usable
// peer, or a caller that has moved on. Each must be settled before the database is asked.
TEST_F(ReadStateTest, MarksWithNothingToWriteTouchNoDatabase)
{
    auto recalled = save(stored(QStringLiteral("r1")).status(QStringLiteral("recalled")));
    auto read = save(stored(QStringLiteral("m1")));
    // The store now knows that m1 is read, while the record `read` was built before that. Passing
    // it again must still cause no statement.
    runSync(store_->readState().markMessagesRead({read}));
    ASSERT_TRUE(readAt(QStringLiteral("m1")));
    int statements = 0;
    countStatements(&statements);
    // In order: an empty list, a recalled message, one already read, and a list holding a null
    // record.
    const std::vector<MessageList> nothingToWrite = {{}, {recalled}, {read}, {nullptr}};
    for (const auto& messages : nothingToWrite) runSync(store_->readState().markMessagesRead(messages));
    EXPECT_TRUE(runSync(store_->readState().markIncomingReadForPeers({QString()})).isEmpty());
    // The message m2 was never saved or marked, so the check that answers false is what keeps this
    // call from writing.
    runSync(store_->readState().markMessagesRead({recordOf(stored(QStringLiteral("m2")))}, [] { return false; }));
    EXPECT_EQ(statements, 0);
}

// The first mark takes a and b; the second asks for a, b, c and a again. Once the first is done, c
// alone is unread, so the second must write one id instead of repeating the others.
TEST_F(ReadStateTest, ASecondMarkWaitsForTheRunningOneAndWritesOnlyWhatIsStillUnread)
{
    auto a = save(stored(QStringLiteral("a")));
    auto b = save(stored(QStringLiteral("b")));
    auto c = save(stored(QStringLiteral("c")).outgoing()); // outgoing messages are marked too
    QStringList updates;
    runSync(store_->database())->setStatementHook([&](const QString& sql) {
        if (!sql.startsWith(u"UPDATE messages SET read_at")) return;
        // Keeps what follows `IN `, which is the list of placeholders. Their number shows how many
        // ids each update writes: `(?, ?)` for two, `(?)` for one.
        updates << sql.section(QStringLiteral("IN "), 1);
        if (updates.size() == 1) clock_.advance(std::chrono::seconds(1)); // the second write must take a later now
    });
    kavo::test::Gate release;
    // With the database held, the first mark cannot finish before the second is called, so the two
    // are sure to overlap.
    auto holding = holdDatabase(release);
    auto first = store_->readState().markMessagesRead({a, b});
    auto second = store_->readState().markMessagesRead({a, b, c, a});
    release.open();
    runSync(std::move(holding));
    // The second is awaited first, which shows that its progress does not depend on the test
    // collecting the first result.
    runSync(std::move(second));
    runSync(std::move(first));
    EXPECT_EQ(updates, QStringList({QStringLiteral("(?, ?)"), QStringLiteral("(?)")}));
    EXPECT_EQ(readAt(QStringLiteral("a")), QStringLiteral("2026-01-01T00:00:00.000Z"));
    EXPECT_EQ(readAt(QStringLiteral("c")), QStringLiteral("2026-01-01T00:00:01.000Z"));
}

// The second call includes b, which the running mark does not cover. It still reports the first
// one's error, and does not go on to write b by itself.
TEST_F(ReadStateTest, AWaiterHearsTheFailureOfTheRunningMark)
{
    auto a = save(stored(QStringLiteral("a")));
    auto b = save(stored(QStringLiteral("b")));
    // The hook throws once, so the retry at the end meets a working database.
    interruptAt(QStringLiteral("UPDATE messages SET read_at"), [] { throw DatabaseError("disk I/O error", 10); });
    kavo::test::Gate release;
    auto holding = holdDatabase(release);
    auto first = store_->readState().markMessagesRead({a});
    auto second = store_->readState().markMessagesRead({a, b});
    release.open();
    runSync(std::move(holding));
    EXPECT_EQ(kavo::test::failureOf(std::move(second)), "DatabaseException: disk I/O error");
    EXPECT_EQ(kavo::test::failureOf(std::move(first)), "DatabaseException: disk I/O error");
    runSync(store_->readState().markMessagesRead({a, b})); // the slot is free again
    EXPECT_TRUE(readAt(QStringLiteral("b")));
}

// A read time and a deadline belong to one transaction. Stopping before the deadline insert must
// leave the read time unset too, or a read-once message would be read without a countdown.
TEST_F(ReadStateTest, WorkStoppedMidTransactionLeavesTheRowsAsTheyWere)
{
    struct Case {
        const char* name;
        QString interruptBefore;
        bool suspendCache; // else the caller's check turns false
        // Turns each outcome into text, so that a quiet end, an empty result and an exception fit
        // the same table.
        std::function<std::string(LocalStore&, MessageList, StillCurrent)> run;
        std::string expected;
    };
    const QString readUpdate = QStringLiteral("UPDATE messages SET read_at");
    const QString deadlineInsert = QStringLiteral("INSERT OR IGNORE INTO read_delete_deadlines");
    // The operations end differently when stopped: marking returns quietly, shown countdowns
    // return an empty map, and an opened countdown fails with a cancellation because it would
    // otherwise owe the caller a time.
    const std::vector<Case> cases = {
        {"mark read, check turns false", readUpdate, false,
         [](LocalStore& store, MessageList shown, StillCurrent check) {
             runSync(store.readState().markMessagesRead(shown, check));
             return std::string("done");
         },
         "done"},
        {"shown countdowns, cache suspended", deadlineInsert, true,
         [](LocalStore& store, MessageList shown, StillCurrent check) {
             return std::to_string(runSync(store.readState().ensureReadDeleteDeadlines(shown, 30, check)).size());
         },
         "0"},
        {"opened countdown, cache suspended", deadlineInsert, true,
         [](LocalStore& store, MessageList shown, StillCurrent check) {
             return kavo::test::failureOf(store.readState().ensureReadDeleteDeadline(*shown.front(), 30, check));
         },
         "ReadOperationCancelled: Read operation was cancelled"},
        {"opened countdown, check turns false", readUpdate, false,
         [](LocalStore& store, MessageList shown, StillCurrent check) {
             return kavo::test::failureOf(store.readState().ensureReadDeleteDeadline(*shown.front(), 30, check));
         },
         "ReadOperationCancelled: Read operation was cancelled"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of earlier rounds stay in the database, so each round uses new ids: t1 and t1b,
        // then t2 and t2b.
        const QString first = QStringLiteral("t%1").arg(++round);
        const MessageList shown = {save(stored(first).readOnce()),
                                   save(stored(first + QStringLiteral("b")).readOnce())};
        bool stop = false;
        // The stop comes from inside the statement hook. The check is still true when the
        // operation starts, so an early refusal cannot stand in for the rollback being tested.
        interruptAt(c.interruptBefore, [&] {
            if (c.suspendCache)
                store_->clearMemoryCache(true);
            else
                stop = true;
        });
        EXPECT_EQ(c.run(*store_, shown, [&] { return !stop; }), c.expected);
        EXPECT_FALSE(readAt(first));
        EXPECT_FALSE(readAt(first + QStringLiteral("b")));
        // Looks at the whole table, so a deadline left by any earlier round would show up as well.
        EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM read_delete_deadlines")).empty());
        // A suspended cache would carry over and refuse the next round's work before it reached
        // its own stopping point.
        store_->resumeMemoryCache();
    }
}

// Shown messages are handled by kind: texts in both directions start counting, a picture is marked
// read without a countdown, and a message that is not read-once is left alone. Once a deadline is
// set, neither showing nor opening again may move it.
TEST_F(ReadStateTest, CountdownsStartOnceForShownTextsAndOpenedMedia)
{
    const Timestamp t0 = start();
    auto text = save(stored(QStringLiteral("t")).readOnce());
    auto outgoing = save(stored(QStringLiteral("o")).outgoing().readOnce());
    auto picture = save(stored(QStringLiteral("p")).readOnce().kind(MessageKind::image));
    auto plain = save(stored(QStringLiteral("n")));
    const MessageList shown = {text, outgoing, picture, plain};

    auto first = runSync(store_->readState().ensureReadDeleteDeadlines(shown, 30));
    const std::map<QString, Timestamp> expected = {{QStringLiteral("o"), t0.plusMicros(30 * kSecond)},
                                                   {QStringLiteral("t"), t0.plusMicros(30 * kSecond)}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(deadlineText(QStringLiteral("t")), QStringLiteral("2026-01-01T00:00:30.000Z"));
    EXPECT_TRUE(readAt(QStringLiteral("p")));  // the picture is read, but counts only once opened
    EXPECT_FALSE(deadlineText(QStringLiteral("p")));
    EXPECT_FALSE(readAt(QStringLiteral("n"))); // not read-once: not this operation's to mark

    clock_.advance(std::chrono::seconds(5));
    // Five seconds have passed, so a fresh countdown would end at 35 s. The stored 30 s must come
    // back.
    EXPECT_EQ(runSync(store_->readState().ensureReadDeleteDeadlines(shown, 30)), expected); // shown again: same deadlines
    const Timestamp opened = runSync(store_->readState().ensureReadDeleteDeadline(*picture, 60));
    // Opened at 5 s for 60 s, which gives 65 s.
    EXPECT_EQ(opened, t0.plusMicros(65 * kSecond));
    clock_.advance(std::chrono::seconds(10));
    // At 15 s a new countdown would end at 75 s; the first one holds.
    EXPECT_EQ(runSync(store_->readState().ensureReadDeleteDeadline(*picture, 60)), opened);
    // The shown path now reports the picture too, since it has a deadline. It returns the stored
    // 65 s and not 45 s, which would be the result of 15 s plus 30 s.
    EXPECT_EQ(runSync(store_->readState().ensureReadDeleteDeadlines({picture}, 30)).at(QStringLiteral("p")), opened);
    EXPECT_EQ(readAt(QStringLiteral("p")), QStringLiteral("2026-01-01T00:00:00.000Z")); // the first read time stays
}

// Each refusal has its own error text, so a caller can tell a misuse from a message that has
// disappeared or a cache that is closed for now.
TEST_F(ReadStateTest, OpenedCountdownRefusals)
{
    const auto readOnce = save(stored(QStringLiteral("t")).readOnce());
    struct Case {
        const char* name;
        ChatMessage message;
        bool suspended;
        std::string expected;
    };
    // Each case has one reason to be refused. The suspended case uses a valid saved message. The
    // recalled one reuses the id of a stored message that is not recalled, so the status passed in
    // must decide. The id `gone` was never saved.
    const std::vector<Case> cases = {
        {"suspended cache", *readOnce, true, "StateError: Message cache is suspended"},
        {"not read-once", stored(QStringLiteral("n")).message(), false,
         "ArgumentError: Only read-once messages can have a delete deadline"},
        {"recalled", stored(QStringLiteral("t")).readOnce().status(QStringLiteral("recalled")).message(), false,
         "ArgumentError: Only read-once messages can have a delete deadline"},
        {"deleted meanwhile", stored(QStringLiteral("gone")).readOnce().message(), false,
         "StateError: Message no longer exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.suspended) store_->clearMemoryCache(true);
        EXPECT_EQ(kavo::test::failureOf(store_->readState().ensureReadDeleteDeadline(c.message, 30)), c.expected);
        store_->resumeMemoryCache();
    }
    // A refusal must happen before anything is written, and this covers all four at once.
    EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM read_delete_deadlines")).empty());
}

// Unlike marking a list of records, marking by conversation skips outgoing messages: o1 is in
// bob's conversation and stays unread. The message from dave stays unread because his conversation
// is not in the list, and the empty peer id adds nothing.
TEST_F(ReadStateTest, IncomingOfTheGivenConversationsIsMarkedRead)
{
    save(stored(QStringLiteral("i1")));
    save(stored(QStringLiteral("i2")).readOnce());
    save(stored(QStringLiteral("o1")).outgoing());
    save(stored(QStringLiteral("c1")).peer(QStringLiteral("carol")));
    save(stored(QStringLiteral("d1")).peer(QStringLiteral("dave")));
    QStringList marked = runSync(store_->readState().markIncomingReadForPeers({QStringLiteral("bob"), QStringLiteral("carol"), QString()}));
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, QStringList({QStringLiteral("c1"), QStringLiteral("i1"), QStringLiteral("i2")}));
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM messages WHERE read_at IS NULL")),
              QStringList({QStringLiteral("d1"), QStringLiteral("o1")}));
    EXPECT_FALSE(deadlineText(QStringLiteral("i2"))); // the day-old rule of the purge takes it
    // Nothing of bob's is left to mark, so a repeated call reports no ids instead of the earlier
    // ones.
    EXPECT_TRUE(runSync(store_->readState().markIncomingReadForPeers({QStringLiteral("bob")})).isEmpty());
}

// A row goes when its deadline has come or, if it never had one, when it is a day old. Both limits
// are inclusive, and both apply to read-once messages.
TEST_F(ReadStateTest, ThePurgeTakesWhatIsDueAtExactlyItsTime)
{
    // Now has milliseconds; deadlines are stored in both text precisions.
    const Timestamp now = Timestamp::parse(u"2026-01-01T00:00:00.123Z");
    clock_.setWallTime(now);
    struct Row {
        const char* id;
        std::optional<const char*> deadline; // none: never shown
        QString createdAt;
        bool readOnce;
        bool purged;
    };
    // Rows with a deadline are created now, so the day-old rule cannot take them and the deadline
    // alone decides.
    const QString recent = now.toIso();
    // The two precisions must be compared as times. As text, `.123001Z` sorts before `.123Z`
    // because `0` comes before `Z`, and next-us would go a microsecond early. Unreadable values
    // fall on opposite sides: an unreadable deadline counts as due, while an unreadable creation
    // time keeps the message. A day is 86,400 s, so 86,399 s is too young.
    const std::vector<Row> table = {
        {"due-ms", "2026-01-01T00:00:00.123Z", recent, true, true},
        {"due-us", "2026-01-01T00:00:00.123000Z", recent, true, true},
        {"early", "2025-12-31T23:59:59.999999Z", recent, true, true},
        {"next-us", "2026-01-01T00:00:00.123001Z", recent, true, false},
        {"unreadable", "soon", recent, true, true},
        {"a-day-old", std::nullopt, now.plusMicros(-86'400 * kSecond).toIso(), true, true},
        {"a-second-younger", std::nullopt, now.plusMicros(-86'399 * kSecond).toIso(), true, false},
        {"undated", std::nullopt, QStringLiteral("not a time"), true, false},
        {"plain-old", std::nullopt, QStringLiteral("2020-01-01T00:00:00.000000Z"), false, false},
    };
    QStringList expected;
    for (const auto& row : table) {
        // Inserted by SQL because the table needs exact texts, among them ones that are not times
        // at all.
        exec(QStringLiteral("INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status, burn_after_read, "
                            "message_type) VALUES (?, 'bob', 0, 'sealed:x', ?, 'sent', ?, 'text')"),
             {QString::fromLatin1(row.id), row.createdAt, sqlBool(row.readOnce)});
        // A row without a deadline gets no entry, which is how a message that was never shown
        // looks to the purge.
        if (row.deadline)
            exec(QStringLiteral("INSERT INTO read_delete_deadlines (message_id, delete_at) VALUES (?, ?)"),
                 {QString::fromLatin1(row.id), QString::fromLatin1(*row.deadline)});
        if (row.purged) expected << QString::fromLatin1(row.id);
    }
    QStringList purged = runSync(store_->readState().deleteExpiredReadDeleteMessages());
    std::sort(purged.begin(), purged.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(purged, expected);
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM messages")),
              QStringList({QStringLiteral("a-second-younger"), QStringLiteral("next-us"), QStringLiteral("plain-old"),
                           QStringLiteral("undated")}));
    // The deadline rows of purged messages are gone with them; one left behind would refer to no
    // message.
    EXPECT_EQ(ids(QStringLiteral("SELECT message_id FROM read_delete_deadlines")), QStringList({QStringLiteral("next-us")}));
    // The clock has not moved, so a second purge finds nothing more: what was kept is not due.
    EXPECT_TRUE(runSync(store_->readState().deleteExpiredReadDeleteMessages()).isEmpty());
}

} // namespace
