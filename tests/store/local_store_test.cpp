// LocalStore: file names, the schema of a new file, every upgrade path, account switches and the wipe.
#include "base/errors.h"
#include "base/workers.h"
#include "store/local_store_schema.h"
#include "store/session_cache_owner.h"
#include "store/voice_drafts.h"
#include "tests/store/store_fixture.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::StoreTest;

namespace {

// Follows a LocalStore's database file through its life: naming, creation, upgrade, account
// switches, destruction of the store and the wipe. Selecting an account does not yet open its
// file; the first use does, and that is where a new file gets its schema and an older one is
// upgraded. The upgrade tests therefore write a raw file with an old version number first, then
// select its account, ask for the database and compare tables and rows. The switching tests start
// tasks without waiting, so that a change of account or the end of the store meets work still in
// flight.
class FakeCrypto final : public SessionCacheOwner {
public:
    // Keeps the flag of each call in order, so one comparison of the vector checks both how often
    // the cache was cleared and with which flag.
    void clearSessionCache(bool suspend) override { clears.push_back(suspend); }
    std::vector<bool> clears;
};

// The name is worked out here on its own, as the lower-case SHA-256 hex of the id, and not taken
// from databaseFileName. A change of the naming then fails the test; in use it would leave
// existing files unfound.
const QString kAliceFile = QStringLiteral("kavo_private_chat_") +
    QString::fromLatin1(QCryptographicHash::hash("alice", QCryptographicHash::Sha256).toHex()) + QStringLiteral(".sqlite3");

// The id is taken by value because the coroutine can outlive the caller's string. The store is
// touched just to get the database; after that the coroutine holds its own handle, so the insert
// can finish even when the store has been destroyed meanwhile.
QCoro::Task<void> insertMessage(LocalStore& store, QString id)
{
    const SqlColumns row{{QStringLiteral("id"), id}, {QStringLiteral("peer_id"), QStringLiteral("p")},
                         {QStringLiteral("from_me"), sqlInt(1)}, {QStringLiteral("body_local"), QStringLiteral("{}")},
                         {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00.000000Z")},
                         {QStringLiteral("status"), QStringLiteral("sent")}};
    // This wait is where a switch of account catches the insert: the call then fails with
    // StateError and no row is written.
    auto db = co_await store.database();
    co_await db->insert(QStringLiteral("messages"), row);
}

// Columns of the tables at some older versions, as those versions wrote them.
const QString kContactsV1 = QStringLiteral("CREATE TABLE contacts (id TEXT PRIMARY KEY, username TEXT NOT NULL, public_key TEXT NOT NULL)");
// There is no burn_after_read, message_type or read_at column yet, so the upgrade has to decide
// what old rows get in them.
const QString kMessagesV1 = QStringLiteral("CREATE TABLE messages (id TEXT PRIMARY KEY, peer_id TEXT NOT NULL, from_me INTEGER NOT NULL, "
                                           "body_local TEXT NOT NULL, created_at TEXT NOT NULL, status TEXT NOT NULL)");
// Here burn_after_read exists with a default of 1, and the rows of messageRow, which do not name
// the column, take that default. Later versions are built by adding statements to this list.
const QStringList kV9 = {
    QStringLiteral("CREATE TABLE contacts (id TEXT PRIMARY KEY, username TEXT NOT NULL, public_key TEXT NOT NULL, "
                   "avatar_preset INTEGER NOT NULL DEFAULT 0, contact_note TEXT NOT NULL DEFAULT \"\", avatar_image TEXT)"),
    QStringLiteral("CREATE TABLE messages (id TEXT PRIMARY KEY, peer_id TEXT NOT NULL, from_me INTEGER NOT NULL, "
                   "body_local TEXT NOT NULL, created_at TEXT NOT NULL, status TEXT NOT NULL, "
                   "burn_after_read INTEGER NOT NULL DEFAULT 1, recalled_at TEXT, "
                   "message_type TEXT NOT NULL DEFAULT \"text\", media_local_path TEXT)"),
    QStringLiteral("CREATE TABLE read_delete_deadlines (message_id TEXT PRIMARY KEY, delete_at TEXT NOT NULL)"),
    QStringLiteral("CREATE INDEX messages_peer_created ON messages (peer_id, created_at, id)"),
};

// A message row; without a type for files older than the message type column.
QString messageRow(const char* id, int fromMe, const char* type, const char* created = "2026-01-01T00:00:00.000000Z")
{
    // A null type selects the statement without message_type, since naming a column the table
    // lacks would make the raw insert fail.
    if (!type)
        return QStringLiteral("INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status) "
                              "VALUES ('%1', 'p', %2, 'sealed', '%3', 'sent')")
            .arg(QLatin1String(id)).arg(fromMe).arg(QLatin1String(created));
    // Each arg call fills the lowest marker left, so the order of the calls has to follow the
    // numbers; the last call fills %3 and %4 together.
    return QStringLiteral("INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status, message_type) "
                          "VALUES ('%1', 'p', %2, 'sealed', '%3', 'sent', '%4')")
        .arg(QLatin1String(id)).arg(fromMe).arg(QLatin1String(created), QLatin1String(type));
}

} // namespace

TEST_F(StoreTest, FileNamesFollowTheAccount)
{
    // No account and a set flag both lead to the plain name; the flag wins even when an account is
    // given.
    EXPECT_EQ(LocalStore::databaseFileName(std::nullopt, false), QStringLiteral("kavo_private_chat.sqlite3"));
    EXPECT_EQ(LocalStore::databaseFileName(QStringLiteral("alice"), true), QStringLiteral("kavo_private_chat.sqlite3"));
    EXPECT_EQ(LocalStore::databaseFileName(QStringLiteral("alice"), false), kAliceFile);
    EXPECT_NE(LocalStore::databaseFileName(QStringLiteral("bob"), false), kAliceFile);
}

TEST_F(StoreTest, NothingIsOpenedBeforeAnAccountIsSelected)
{
    LocalStore store(storeServices(), clock_);
    // Without a selected account the insert fails at store.database(), and the next check makes
    // sure it did not fall back to the plain file on the way.
    EXPECT_THROW(runSync(insertMessage(store, QStringLiteral("m"))), StateError);
    EXPECT_FALSE(QFile::exists(documentsFile(QStringLiteral("kavo_private_chat.sqlite3"))));
    // An empty id is refused as an argument, so it cannot pass for the state of having no account.
    EXPECT_THROW(runSync(store.selectAccount(QString(), false)), ArgumentError);
}

TEST_F(StoreTest, ANewFileHasEveryTableAndIndexAtVersion19)
{
    LocalStore store(storeServices(), clock_);
    runSync(store.selectAccount(QStringLiteral("alice"), false));
    // The schema is created by this first use of the database, not by the select above.
    auto db = runSync(store.database());
    EXPECT_EQ(runSync(db->userVersion()), 19);
    const auto schema = describe(*db);
    for (const char* table : {"contacts", "messages", "read_delete_deadlines", "key_warnings", "conversation_pins",
                              "unread_badge_receipts", "unread_badge_state", "unread_badge_outbox", "shared_pin_versions",
                              "shared_pin_cleanup", "pinned_keys", "pinned_key_history"})
        EXPECT_TRUE(schema.count(QString::fromLatin1(table))) << table;
    // The count catches a column that was added or lost without its name being listed here: ten
    // columns at version 9, read_at at 10 and four more by 17 make 15. For contacts it is six and
    // two.
    EXPECT_EQ(schema.at(QStringLiteral("messages")).size(), 15u);
    EXPECT_EQ(schema.at(QStringLiteral("contacts")).size(), 8u);
    // A described column reads as name, type, not null, default and primary key, so this is a NOT
    // NULL integer with default 1 outside the key.
    EXPECT_TRUE(schema.at(QStringLiteral("messages")).count(QStringLiteral("burn_after_read INTEGER 1 1 0")));
    // The set is compared whole, so an extra index fails as well as a missing one. The indexes
    // SQLite makes by itself for text primary keys are not part of it.
    EXPECT_EQ(schema.at(QStringLiteral("#indexes")),
              (std::set<QString>{QStringLiteral("messages_peer_created"), QStringLiteral("messages_burn"),
                                 QStringLiteral("unread_badge_receipts_pending")}));
    EXPECT_TRUE(QFile::exists(documentsFile(kAliceFile)));
}

TEST_F(StoreTest, AnOpenRestoresAMissingReadOnceIndex)
{
    // describe puts the index names under #indexes, beside the entries for the tables.
    const auto indexes = [](SqlExecutor& db) { return describe(db).at(QStringLiteral("#indexes")); };
    {
        // The inner scope ends the first store, so the second one below really opens the file
        // again instead of meeting a database already open.
        LocalStore store(storeServices(), clock_);
        runSync(store.selectAccount(QStringLiteral("alice"), false));
        auto db = runSync(store.database());
        runSync(db->execute(QStringLiteral("DROP INDEX messages_burn")));
        EXPECT_FALSE(indexes(*db).count(QStringLiteral("messages_burn")));
    }
    LocalStore store(storeServices(), clock_);
    runSync(store.selectAccount(QStringLiteral("alice"), false));
    // The file is already at version 19 and has no upgrade to run, so the index must come from a
    // check made on opening.
    EXPECT_TRUE(indexes(*runSync(store.database())).count(QStringLiteral("messages_burn")));
}

TEST_F(StoreTest, EveryOlderVersionUpgradesToTheSameSchemaWithItsRowsIntact)
{
    // The reference is a new file made by the current code, not a list kept in the test. A schema
    // change that reaches new files but not the upgrades, or the other way round, makes the two
    // differ.
    std::map<QString, std::set<QString>> fresh;
    {
        LocalStore store(storeServices(), clock_);
        runSync(store.selectAccount(QStringLiteral("fresh"), false));
        fresh = describe(*runSync(store.database()));
    }
    struct Fixture {
        int version;
        QStringList statements;
    };
    // Each list extends the one before it, so an older table definition is written down once and
    // the differences between versions stay visible.
    QStringList v10 = kV9;
    v10 << QStringLiteral("ALTER TABLE messages ADD COLUMN read_at TEXT");
    QStringList v17 = v10;
    // Still absent here are conversation_pins, pinned_keys, pinned_key_history and the
    // messages_burn index. The comparison with the new file below demands that opening adds them
    // all.
    v17 << QStringLiteral("ALTER TABLE messages ADD COLUMN transport_acked INTEGER NOT NULL DEFAULT 0")
        << QStringLiteral("ALTER TABLE messages ADD COLUMN transport_ready_path TEXT")
        << QStringLiteral("ALTER TABLE messages ADD COLUMN edited_at TEXT")
        << QStringLiteral("ALTER TABLE messages ADD COLUMN edit_version INTEGER NOT NULL DEFAULT 0")
        << QStringLiteral("ALTER TABLE contacts ADD COLUMN display_name TEXT")
        << QStringLiteral("ALTER TABLE contacts ADD COLUMN profile_signature TEXT NOT NULL DEFAULT \"\"")
        << QStringLiteral("CREATE TABLE key_warnings (user_id TEXT PRIMARY KEY, previous_key TEXT NOT NULL, "
                          "new_key TEXT NOT NULL, created_at TEXT NOT NULL)")
        << QStringLiteral("CREATE TABLE unread_badge_receipts (message_id TEXT PRIMARY KEY, ready INTEGER NOT NULL DEFAULT 0, "
                          "acked INTEGER NOT NULL DEFAULT 0)")
        << QStringLiteral("CREATE INDEX unread_badge_receipts_pending ON unread_badge_receipts (acked, ready, message_id)")
        << QStringLiteral("CREATE TABLE unread_badge_state (id INTEGER PRIMARY KEY CHECK(id = 1), session_key TEXT NOT NULL, "
                          "revision INTEGER NOT NULL, published_count INTEGER, inbox_epoch INTEGER NOT NULL DEFAULT 0, "
                          "inbox_ready INTEGER NOT NULL DEFAULT 0, recovery_count INTEGER, "
                          "server_verified INTEGER NOT NULL DEFAULT 0)")
        << QStringLiteral("CREATE TABLE unread_badge_outbox (id INTEGER PRIMARY KEY CHECK(id = 1), session_key TEXT NOT NULL, "
                          "revision INTEGER NOT NULL, path TEXT NOT NULL, payload_json TEXT NOT NULL)")
        << QStringLiteral("CREATE TABLE shared_pin_versions (owner_id TEXT NOT NULL, peer_id TEXT NOT NULL, "
                          "revision INTEGER NOT NULL, desired_message_id TEXT, PRIMARY KEY (owner_id, peer_id))")
        << QStringLiteral("CREATE TABLE shared_pin_cleanup (owner_id TEXT NOT NULL, peer_id TEXT NOT NULL, "
                          "message_id TEXT NOT NULL, operation_id TEXT NOT NULL, PRIMARY KEY (owner_id, peer_id, message_id))");
    // Version 18 is tested with the tables of 17, so a file stamped 18 has to reach the full
    // schema from there too.
    const std::vector<Fixture> fixtures = {
        {1, {kContactsV1, kMessagesV1}}, {9, kV9}, {10, v10}, {17, v17}, {18, v17},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.version);
        // Each version gets an account of its own and with it a separate file, so no case sees
        // what an earlier one left behind.
        const QString owner = QStringLiteral("v%1").arg(fixture.version);
        const QString path = documentsFile(LocalStore::databaseFileName(owner, false));
        QStringList statements = fixture.statements;
        // The columns are named because the contacts table has three of them in version 1 and more
        // later; the rest take their defaults.
        statements << QStringLiteral("INSERT INTO contacts (id, username, public_key) VALUES ('c1', 'carol', 'KEY1')")
                   << messageRow("m1", 0, fixture.version >= 7 ? "text" : nullptr)
                   << messageRow("m2", 1, fixture.version >= 7 ? "text" : nullptr);
        // Typed rows need the message_type column, which the test expects from version 7 on.
        // Version 1 therefore has two messages and the others four.
        if (fixture.version >= 7) statements << messageRow("m3", 0, "image") << messageRow("m4", 0, "call");
        // The version number decides where the upgrade starts, so it has to be written together
        // with tables of that age.
        writeRaw(path, statements, fixture.version);

        LocalStore store(storeServices(), clock_);
        runSync(store.selectAccount(owner, false));
        auto db = runSync(store.database());
        EXPECT_EQ(runSync(db->userVersion()), 19);
        // Comparing the whole description covers columns, defaults and indexes of all tables at
        // once.
        EXPECT_EQ(describe(*db), fresh);
        const auto rows = runSync(db->query(QStringLiteral("SELECT id, body_local, burn_after_read, transport_acked "
                                                           "FROM messages ORDER BY id")));
        ASSERT_EQ(rows.size(), fixture.version >= 7 ? 4u : 2u);
        EXPECT_EQ(rows[0].text(u"body_local"), QStringLiteral("sealed"));
        // This concerns version 1 alone. The column's default is 1, so an upgrade that just added
        // the column would turn old history into read-once messages.
        if (fixture.version < 2) {
            // History from before read-once existed stays as it was.
            for (const auto& r : rows) EXPECT_EQ(r.integer(u"burn_after_read"), 0);
        }
        // Contacts from before the pins carry the one key known for them. The upgrade pins it, so
        // a later different key raises a warning instead of counting as a first use.
        const auto pins = runSync(db->query(QStringLiteral("SELECT user_id, public_key, pinned_at FROM pinned_keys")));
        if (fixture.version < 19) {
            ASSERT_EQ(pins.size(), 1u);
            EXPECT_EQ(pins[0].text(u"public_key"), QStringLiteral("KEY1"));
            // The pin is dated with the store's clock at the upgrade, as the old row holds no time
            // for its key.
            EXPECT_EQ(pins[0].text(u"pinned_at"), clock_.now().toIso());
        }
        runSync(db->close());
    }
}

TEST_F(StoreTest, Version10CreatesReceiptsAndAcknowledgements)
{
    QStringList statements = kV9;
    // Four rows cover the cases: incoming text, incoming image, incoming call and a message of the
    // user's own.
    statements << QStringLiteral("ALTER TABLE messages ADD COLUMN read_at TEXT") << messageRow("in-text", 0, "text")
               << messageRow("in-image", 0, "image") << messageRow("in-call", 0, "call") << messageRow("out", 1, "text");
    const QString path = documentsFile(LocalStore::databaseFileName(QStringLiteral("x"), false));
    writeRaw(path, statements, 10);
    LocalStore store(storeServices(), clock_);
    runSync(store.selectAccount(QStringLiteral("x"), false));
    auto db = runSync(store.database());
    const auto receipts = runSync(db->query(QStringLiteral("SELECT message_id, ready FROM unread_badge_receipts ORDER BY message_id")));
    // Just the incoming text and image get a receipt; the call and the outgoing message do not.
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[0].text(u"message_id"), QStringLiteral("in-image"));
    // Sorted by id the image comes first. Its row has no local media path and its receipt starts
    // as not ready, while the text is ready at once.
    EXPECT_EQ(receipts[0].integer(u"ready"), 0);
    EXPECT_EQ(receipts[1].integer(u"ready"), 1);
    const auto acked = runSync(db->query(QStringLiteral("SELECT id FROM messages WHERE transport_acked = 1 ORDER BY id")));
    // The acknowledged messages are exactly those without a receipt, so the two results split the
    // four rows between them and none is both.
    ASSERT_EQ(acked.size(), 2u);
    EXPECT_EQ(acked[0].text(u"id"), QStringLiteral("in-call"));
    EXPECT_EQ(acked[1].text(u"id"), QStringLiteral("out"));
    runSync(db->close());
}

TEST_F(StoreTest, Version9CopiesReadStateFromDeadlines)
{
    QStringList statements = kV9;
    // One message has a deadline row and the other has none; the deadline is the one trace of
    // reading that version 9 keeps.
    statements << messageRow("read", 0, "text") << messageRow("unread", 0, "text")
               << QStringLiteral("INSERT INTO read_delete_deadlines VALUES ('read', '2026-01-02T00:00:00.000000Z')");
    const QString path = documentsFile(LocalStore::databaseFileName(QStringLiteral("x"), false));
    writeRaw(path, statements, 9);
    LocalStore store(storeServices(), clock_);
    runSync(store.selectAccount(QStringLiteral("x"), false));
    auto db = runSync(store.database());
    const auto rows = runSync(db->query(QStringLiteral("SELECT id, read_at FROM messages ORDER BY id")));
    // The message counts as read from the deadline's own text, which is copied unchanged into
    // read_at.
    EXPECT_EQ(rows[0].text(u"read_at"), QStringLiteral("2026-01-02T00:00:00.000000Z"));
    // Without a deadline read_at has to stay null. Any text there, even an empty one, would mark
    // the message as read.
    EXPECT_FALSE(rows[1].text(u"read_at").has_value());
    runSync(db->close());
}

TEST_F(StoreTest, TimestampsAreNormalisedToTheStorageForm)
{
    QStringList statements = kV9;
    const QString local = QStringLiteral("2024-05-06T07:08:09");
    // The four rows are a time without a zone, one with an offset and a short fraction, one that
    // is no time at all, and one already in the storage form.
    statements << messageRow("local", 0, "text", "2024-05-06T07:08:09") << messageRow("zoned", 0, "text", "2024-05-06T07:08:09.5+02:00")
               << messageRow("junk", 0, "text", "yesterday") << messageRow("done", 0, "text", "2024-05-06T07:08:09.123456Z");
    const QString path = documentsFile(LocalStore::databaseFileName(QStringLiteral("x"), false));
    // The file is stamped 17 though its tables are those of version 9, so the rewriting has to
    // happen on opening a file at 17 and cannot rest on an earlier upgrade step.
    writeRaw(path, statements, 17);
    LocalStore store(storeServices(), clock_);
    runSync(store.selectAccount(QStringLiteral("x"), false));
    auto db = runSync(store.database());
    std::map<QString, QString> created;
    for (const auto& r : runSync(db->query(QStringLiteral("SELECT id, created_at FROM messages"))))
        created[*r.text(u"id")] = *r.text(u"created_at");
    // Text without a zone names no fixed moment by itself, so the expected value goes through the
    // same parser and the test holds in whatever zone it runs.
    EXPECT_EQ(created[QStringLiteral("local")], Timestamp::parse(local).toIso());
    // 07:08:09.5 at two hours ahead is 05:08:09.5 in UTC, and the fraction is filled up to six
    // digits. With one form for all rows, sorting the text also sorts the times.
    EXPECT_EQ(created[QStringLiteral("zoned")], QStringLiteral("2024-05-06T05:08:09.500000Z"));
    // What cannot be parsed is kept as it stands: the upgrade neither fails nor drops the row.
    EXPECT_EQ(created[QStringLiteral("junk")], QStringLiteral("yesterday"));
    EXPECT_EQ(created[QStringLiteral("done")], QStringLiteral("2024-05-06T07:08:09.123456Z"));
    runSync(db->close());
}

TEST_F(StoreTest, ANewerFileIsRefusedAndLeftUnchanged)
{
    const QString path = documentsFile(LocalStore::databaseFileName(QStringLiteral("x"), false));
    // Version 20 is one above the newest version known here.
    writeRaw(path, {kContactsV1}, 20);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // All bytes are kept, so even a change to the version number in the header would show below.
    const QByteArray before = f.readAll();
    f.close();
    LocalStore store(storeServices(), clock_);
    // Selecting succeeds because it does not open the file; the refusal comes with the first use.
    runSync(store.selectAccount(QStringLiteral("x"), false));
    EXPECT_THROW(runSync(store.database()), StateError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(StoreTest, SelectingTheSameAccountChangesNothing)
{
    LocalStore store(storeServices(), clock_);
    runSync(store.selectAccount(QStringLiteral("alice"), false));
    // The database is opened before the second select, so there is an open handle that a needless
    // switch would close.
    auto db = runSync(store.database());
    // Both counters are read before the repeated select; a move of either would tell that it was
    // handled as a real switch.
    const auto generation = store.accountGeneration().current();
    const auto epoch = store.storeEpoch().current();
    runSync(store.selectAccount(QStringLiteral("alice"), false));
    EXPECT_EQ(store.accountGeneration().current(), generation);
    EXPECT_EQ(store.storeEpoch().current(), epoch);
    // This compares the handles, not the file names: closing and reopening the same file would
    // give another one.
    EXPECT_EQ(runSync(store.database()), db);
    EXPECT_TRUE(db->isOpen());
}

TEST_F(StoreTest, QuickSwitchesEndOnTheLastAccountWithNoWriteMisplaced)
{
    LocalStore store(storeServices(), clock_);
    // Remembers the account that was selected when the write began, which is the one file its row
    // may appear in.
    struct Write {
        QString account;
        QString id;
        std::optional<QCoro::Task<void>> task;
    };
    std::vector<Write> writes;
    // The task is returned without waiting for it, so the next select can overtake this one.
    auto select = [&](const char* account) { return store.selectAccount(QString::fromLatin1(account), false); };
    auto write = [&](const char* account, const char* id) {
        writes.push_back({QString::fromLatin1(account), QString::fromLatin1(id), insertMessage(store, QString::fromLatin1(id))});
    };
    // Up to the first runSync everything is started in one go, with the writes placed between
    // switches that have not ended yet.
    auto a = select("a");
    write("a", "a1");
    auto b = select("b");
    write("b", "b1");
    write("b", "b2");
    auto c = select("c");
    write("c", "c1");
    runSync(std::move(a));
    runSync(std::move(b));
    runSync(std::move(c));
    EXPECT_EQ(store.accountOwner(), QStringLiteral("c"));


    std::map<QString, bool> succeeded;
    // Whether the writes for a and b land depends on timing, so the test accepts either outcome
    // and records it. Another kind of error is not caught and fails the test.
    for (auto& w : writes) {
        succeeded[w.id] = true;
        try {
            runSync(std::move(*w.task));
        } catch (const StateError&) {
            succeeded[w.id] = false; // dropped because its account was switched away: never written elsewhere
        }
    }
    runSync(store.selectAccount(QStringLiteral("d"), false)); // closes c's file so it can be read directly
    std::map<QString, std::set<QString>> landed;
    for (const char* account : {"a", "b", "c"}) {
        const QString path = documentsFile(LocalStore::databaseFileName(QString::fromLatin1(account), false));
        // An account that was switched away before its first use may have no file at all, and that
        // is no error here.
        if (!QFile::exists(path)) continue;
        for (const auto& r : readRaw(path, QStringLiteral("SELECT id FROM messages")))
            landed[QString::fromLatin1(account)].insert(*r.text(u"id"));
    }
    // Each write is checked against each account with rows: it must be there exactly when it
    // succeeded and the account is its own. If b1 was refused, it may appear neither in b nor in
    // c.
    for (const auto& w : writes)
        for (const auto& [account, ids] : landed)
            EXPECT_EQ(ids.count(w.id) == 1, succeeded[w.id] && account == w.account)
                << w.id.toStdString() << " in " << account.toStdString();
    // No switch follows c until its write has been awaited, so this write has to succeed. The loop
    // above skips accounts without rows, which is why the row in c is checked by itself.
    EXPECT_TRUE(succeeded[QStringLiteral("c1")]);
    EXPECT_TRUE(landed[QStringLiteral("c")].count(QStringLiteral("c1")));
}

TEST_F(StoreTest, AnOperationThatSeesTheAccountChangeGivesItsEmptyResult)
{
    LocalStore store(storeServices(), clock_);
    runSync(store.selectAccount(QStringLiteral("a"), false));
    runSync(insertMessage(store, QStringLiteral("m")));
    // Shows that the message is there, so the false further down can come from the switch alone.
    EXPECT_TRUE(runSync(store.messages().containsMessage(QStringLiteral("m"))));
    // The switch starts between the probe's capture and its query, whatever the worker's timing.
    auto db = runSync(store.database());
    // Declared outside the hook because the switch goes on after the hook returns and is awaited
    // at the end.
    std::optional<QCoro::Task<void>> change;
    db->setStatementHook([&](const QString&) {
        // The hook runs for further statements too; the check keeps it from starting a second
        // switch.
        if (!change) change.emplace(store.selectAccount(QStringLiteral("b"), false));
    });
    // The row still exists in a's file, but the answer would reach a caller that is now on b. The
    // probe gives its empty result instead of an error.
    EXPECT_FALSE(runSync(store.messages().containsMessage(QStringLiteral("m"))));
    // Without this a hook that did not run would go unnoticed.
    ASSERT_TRUE(change.has_value());
    runSync(std::move(*change));
    EXPECT_EQ(store.accountOwner(), QStringLiteral("b"));
}

TEST_F(StoreTest, TheStoresTasksInFlightWhenItIsDestroyedTouchNothingOfIt)
{
    auto store = std::make_unique<LocalStore>(storeServices(), clock_);
    runSync(store->selectAccount(QStringLiteral("a"), false));
    runSync(insertMessage(*store, QStringLiteral("m")));
    // A transaction holds a's file until the gate opens, so the switch's close surely waits behind it.
    kavo::test::Gate release;
    auto db = runSync(store->database());
    std::function<QCoro::Task<void>(SqlExecutor&)> hold = [&release](SqlExecutor&) -> QCoro::Task<void> {
        co_await release.wait();
    };
    // Kept as a shared task so that isDone can be polled below without awaiting it.
    const SharedTask<void> holding(db->transaction<void>(hold));
    // The test gives up its own handle, so it does not keep a's database alive beyond the store.
    db.reset();
    // A switch closing a's file, and a wipe and a history load behind it: all in flight.
    const SharedTask<void> switching(store->selectAccount(QStringLiteral("b"), false));
    const SharedTask<void> wiping(store->destroyAllLocalData());
    const SharedTask<MessageRecord> loading(store->messages().loadMessageById(QStringLiteral("m")));
    // A fast worker may already have ended the switch; the wipe and the load behind it are still waiting.
    store.reset();
    // The gate opens after the store is gone, so the transaction ends and the waiting work resumes
    // with no store left to return to.
    release.open();
    // What counts is that all four tasks come to an end; their results are not looked at, as the
    // work may finish or fail.
    EXPECT_TRUE(kavo::test::pumpUntil([&] {
        return holding.isDone() && switching.isDone() && wiping.isDone() && loading.isDone();
    }));
    // What the destroyed store's own bookkeeping had left to do comes after; it must find nothing to touch.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
}

TEST_F(StoreTest, NoStatementOutlivesTheStore)
{
    auto store = std::make_unique<LocalStore>(storeServices(), clock_);
    runSync(store->selectAccount(QStringLiteral("a"), false));
    // Work in flight when the store goes lands first; a handle kept by late work runs nothing afterwards.
    auto db = runSync(store->database());
    auto writing = insertMessage(*store, QStringLiteral("m"));
    store.reset();
    // The handle is still valid as an object, but the store's end has shut it for new statements,
    // even before the file is closed.
    EXPECT_THROW(runSync(db->query(QStringLiteral("SELECT 1"))), StateError);
    // The insert was accepted before the store went, so it must finish without an error.
    runSync(std::move(writing));
    // Closing goes on in the background after the store is destroyed, so the test runs the event
    // loop until it is done before opening the file again.
    EXPECT_TRUE(kavo::test::pumpUntil([&] { return !db->isOpen(); }));
    db.reset();

    auto again = std::make_unique<LocalStore>(storeServices(), clock_);
    runSync(again->selectAccount(QStringLiteral("a"), false));
    auto reopened = runSync(again->database());
    // One row proves that the insert really reached the file and was not just reported as done.
    EXPECT_EQ(runSync(reopened->query(QStringLiteral("SELECT id FROM messages"))).size(), 1u);
}

TEST_F(StoreTest, MemoryCacheSwitch)
{
    LocalStore store(storeServices(), clock_);
    const auto epoch = store.storeEpoch().current();
    // With true the cache is not just emptied but stays off until it is resumed.
    store.clearMemoryCache(true);
    EXPECT_FALSE(store.memoryCacheEnabled());
    store.resumeMemoryCache();
    EXPECT_TRUE(store.memoryCacheEnabled());
    // Clearing and resuming together move the epoch by two, so an epoch noted before them no
    // longer matches.
    EXPECT_EQ(store.storeEpoch().current(), epoch + 2);
}

TEST_F(StoreTest, TheWipeLeavesNoFileOfTheStoreBehind)
{
    FakeCrypto crypto;
    int sendLogWipes = 0;
    LocalStore::Services services = storeServices();
    services.crypto = &crypto;
    // Counts its calls, so that a send log wiped twice would be seen.
    services.wipeSendLog = [&]() -> QCoro::Task<void> {
        ++sendLogWipes;
        co_return;
    };
    LocalStore store(std::move(services), clock_);
    runSync(store.selectAccount(QStringLiteral("alice"), false));
    runSync(insertMessage(store, QStringLiteral("m")));
    const QString documents = folders().documents();
    // As long as a real hash but in capitals, which the store does not write. The wipe must not
    // take it for one of its own files.
    const QString upper = QStringLiteral("kavo_private_chat_") + QString(64, QLatin1Char('A')) + QStringLiteral(".sqlite3");
    const QString otherAccount = LocalStore::databaseFileName(QStringLiteral("bob"), false);
    // Beside the selected account's file there are another account's file with its journal, the
    // plain file and two that are not the store's. The wipe has to find files by their names, not
    // just delete the one it has open.
    for (const QString& name : QStringList{upper, otherAccount, otherAccount + QStringLiteral("-journal"),
                                QStringLiteral("kavo_private_chat.sqlite3"), QStringLiteral("notes.txt")}) {
        QFile f(QDir(documents).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder with the exact name of a database file; the wipe takes files and must leave it.
    const QString lookalikeFolder = LocalStore::databaseFileName(QStringLiteral("carol"), false);
    QDir(documents).mkpath(lookalikeFolder);
    // Each folder gets a file inside, since removing it must work when it is not empty.
    for (const auto& [root, name] : {std::pair{folders().applicationSupport(), "chat_outbox"},
                                      std::pair{documents, "media_encrypted"}, std::pair{folders().temporary(), "media_clear"},
                                      std::pair{folders().temporary(), "voice_drafts"}}) {
        QDir(root).mkpath(QString::fromLatin1(name));
        QFile f(QDir(QDir(root).filePath(QString::fromLatin1(name))).filePath(QStringLiteral("x")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Both wipes are started before either is awaited. The second has to join the first or find
    // nothing left, as the counts below allow a single run.
    auto first = store.destroyAllLocalData();
    auto second = store.destroyAllLocalData();
    runSync(std::move(first));
    runSync(std::move(second));

    // The list holds files alone, so the folder that looks like a database is checked separately
    // after it.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files, QDir::Name), (QStringList{upper, QStringLiteral("notes.txt")}));
    EXPECT_TRUE(QDir(documents).exists(lookalikeFolder));
    EXPECT_FALSE(QDir(folders().applicationSupport()).exists(QStringLiteral("chat_outbox")));
    EXPECT_FALSE(QDir(documents).exists(QStringLiteral("media_encrypted")));
    EXPECT_FALSE(QDir(folders().temporary()).exists(QStringLiteral("media_clear")));
    EXPECT_FALSE(QDir(folders().temporary()).exists(QStringLiteral("voice_drafts")));
    // Exactly one clear, and with false: the wipe empties the session cache without suspending it.
    EXPECT_EQ(crypto.clears, std::vector<bool>{false});
    EXPECT_EQ(sendLogWipes, 1);
    // The account stays selected: the next use gets a new, empty file.
    EXPECT_FALSE(runSync(store.messages().containsMessage(QStringLiteral("m"))));
}

TEST_F(StoreTest, VoiceDraftWipeTakesTheFolderAndLegacyFilesOnly)
{
    const QString temp = folders().temporary();
    // A folder inside the drafts folder makes sure that it is removed with all its contents.
    QDir(temp).mkpath(QStringLiteral("voice_drafts/inner"));
    // Only the first name is a draft, with two numbers between voice- and the ending. The last one
    // is the same form plus a line break, which a pattern ending in a plain $ would still match.
    for (const char* name : {"voice-1-2.voice.m4a", "voice-1.voice.m4a", "keep.m4a", "voice-5-6.voice.m4a\n"}) {
        QFile f(QDir(temp).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(temp).mkpath(QStringLiteral("voice-3-4.voice.m4a")); // a folder of a draft's name is not a draft
    WorkerPools pools;
    // The wipe runs on the files pool, and pools outlives it because runSync waits for the end.
    runSync(wipeVoiceDrafts(folders().temporary(), pools.pool("files")));
    // Folders are listed too, so this one comparison shows that voice_drafts is gone and that the
    // folder named like a draft has stayed.
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("keep.m4a"), QStringLiteral("voice-1.voice.m4a"), QStringLiteral("voice-3-4.voice.m4a"),
                           QStringLiteral("voice-5-6.voice.m4a\n")}));
}
