// Create and upgrade steps of the account database. They run inside the one exclusive version transaction.
#include "store/local_store_schema.h"

#include "base/clock.h"
#include "base/timestamp.h"
#include "store/shared_pin_tables.h"
#include "store/sqlite_database.h"

namespace kavo::store {
namespace {

// Builds the account database's tables and indexes for a new file and brings an older file up to
// the current version. Both paths share the statement texts below, so a table made during an
// upgrade has the same definition as in a new file. The upgrade looks at the existing columns
// before it adds one, and rewrites data only after the columns and tables it reads are in place.
// Steps are awaited one after another, and that order is what the data rewrites depend on.
const QString kContacts = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS contacts (id TEXT PRIMARY KEY, username TEXT NOT NULL, display_name TEXT, "
    "public_key TEXT NOT NULL, avatar_preset INTEGER NOT NULL DEFAULT 0, avatar_image TEXT, "
    "contact_note TEXT NOT NULL DEFAULT \"\", profile_signature TEXT NOT NULL DEFAULT \"\")");
// IF NOT EXISTS leaves an older table exactly as it is, so a column added here reaches existing
// files only through a matching addColumn step in the upgrade.
const QString kMessages = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS messages (id TEXT PRIMARY KEY, peer_id TEXT NOT NULL, from_me INTEGER NOT NULL, "
    "body_local TEXT NOT NULL, created_at TEXT NOT NULL, status TEXT NOT NULL, "
    "burn_after_read INTEGER NOT NULL DEFAULT 1, message_type TEXT NOT NULL DEFAULT \"text\", "
    "media_local_path TEXT, recalled_at TEXT, edited_at TEXT, edit_version INTEGER NOT NULL DEFAULT 0, "
    "read_at TEXT, transport_acked INTEGER NOT NULL DEFAULT 0, transport_ready_path TEXT)");
const QString kReadDeleteDeadlines = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS read_delete_deadlines (message_id TEXT PRIMARY KEY, delete_at TEXT NOT NULL)");
const QString kKeyWarnings = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS key_warnings (user_id TEXT PRIMARY KEY, previous_key TEXT NOT NULL, "
    "new_key TEXT NOT NULL, created_at TEXT NOT NULL)");
// The key is owner and peer, so an owner has at most one pinned message per conversation.
const QString kConversationPins = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS conversation_pins (owner_id TEXT NOT NULL, peer_id TEXT NOT NULL, "
    "message_id TEXT NOT NULL, PRIMARY KEY (owner_id, peer_id))");
// The column order fits the history window: peer_id is matched exactly, then created_at and id
// give the range within that conversation.
const QString kMessagesPeerCreated = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS messages_peer_created ON messages (peer_id, created_at, id)");

QCoro::Task<bool> hasColumn(SqlExecutor& db, QString table, QString column)
{
    const auto rows = co_await db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (const auto& row : rows)
        if (row.text(u"name") == column) co_return true;
    co_return false;
}

QCoro::Task<bool> hasTable(SqlExecutor& db, QString table)
{
    const auto rows = co_await db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    // A table has at least one column, so no rows means no table.
    co_return !rows.empty();
}

// The upgrade adds columns with the current definitions.
QCoro::Task<void> addColumn(SqlExecutor& db, const char* table, const char* column, const char* definition)
{
    const QString t = QString::fromLatin1(table);
    const QString c = QString::fromLatin1(column);
    // SQLite accepts a NOT NULL column in ADD COLUMN only with a non-null default, so such a
    // definition must carry one.
    co_await addColumnIfMissing(db, c,
                                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t, c, QString::fromLatin1(definition)),
                                t);
}

} // namespace

QCoro::Task<void> addColumnIfMissing(SqlExecutor& db, QString column, QString alterStatement, QString table)
{
    const auto rows = co_await db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    if (rows.empty()) co_return;
    // SQLite has no IF NOT EXISTS for columns, and adding one twice is an error that would fail
    // the upgrade. This check lets a step run on a table that was just created with the current
    // definition.
    for (const auto& row : rows)
        if (row.text(u"name") == column) co_return;
    co_await db.execute(alterStatement);
}

QCoro::Task<void> createUnreadBadgeTables(SqlExecutor& db)
{
    co_await db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS unread_badge_receipts (message_id TEXT PRIMARY KEY, "
        "ready INTEGER NOT NULL DEFAULT 0, acked INTEGER NOT NULL DEFAULT 0)"));
    // Leads with the two flags, so receipts in a given acked and ready state are found together,
    // ordered by message id.
    co_await db.execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS unread_badge_receipts_pending ON unread_badge_receipts (acked, ready, message_id)"));
    // The CHECK and the primary key together allow a single row, with id 1; the outbox table below
    // is held to one row in the same way.
    co_await db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS unread_badge_state (id INTEGER PRIMARY KEY CHECK(id = 1), session_key TEXT NOT NULL, "
        "revision INTEGER NOT NULL, published_count INTEGER, inbox_epoch INTEGER NOT NULL DEFAULT 0, "
        "inbox_ready INTEGER NOT NULL DEFAULT 0, recovery_count INTEGER, server_verified INTEGER NOT NULL DEFAULT 0)"));
    co_await db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS unread_badge_outbox (id INTEGER PRIMARY KEY CHECK(id = 1), session_key TEXT NOT NULL, "
        "revision INTEGER NOT NULL, path TEXT NOT NULL, payload_json TEXT NOT NULL)"));
}

QCoro::Task<void> createKeyPinTables(SqlExecutor& db)
{
    co_await db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS pinned_keys (user_id TEXT PRIMARY KEY, public_key TEXT NOT NULL, pinned_at TEXT NOT NULL)"));
    // A user can have many retired keys, but each key is listed once for that user.
    co_await db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS pinned_key_history (user_id TEXT NOT NULL, public_key TEXT NOT NULL, "
        "retired_at TEXT NOT NULL, PRIMARY KEY (user_id, public_key))"));
}

QCoro::Task<void> createConversationPinsTable(SqlExecutor& db) { co_await db.execute(kConversationPins); }

namespace {

// A partial index: it holds only the read-once rows, and SQLite uses it only for queries whose
// condition implies burn_after_read = 1.
const QString kReadOnceIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS messages_burn ON messages (burn_after_read) WHERE burn_after_read = 1");

} // namespace

QCoro::Task<void> ensureReadOnceIndex(SqlExecutor& db)
{
    // Creating the index on a missing table or column would fail, so a file without either is left
    // alone.
    const bool hasBurn = co_await hasColumn(db, QStringLiteral("messages"), QStringLiteral("burn_after_read"));
    if (hasBurn) co_await db.execute(kReadOnceIndex);
}

SqlStatement readOnceIndexProbe()
{
    return {QStringLiteral("SELECT "
                           "(SELECT COUNT(*) FROM pragma_table_info('messages') WHERE name = 'burn_after_read') AS has_column, "
                           "(SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'messages_burn') AS has_index"),
            {}};
}

QCoro::Task<void> ensureReadOnceIndex(SqlExecutor& db, SqlRows probe)
{
    // An empty probe reads as no column, so nothing is created. Counts of 1 and 0 create the
    // index; 1 and 1, or 0 and 0, do nothing.
    const bool hasColumn = !probe.empty() && probe.front().integer(u"has_column").value_or(0) > 0;
    const bool hasIndex = !probe.empty() && probe.front().integer(u"has_index").value_or(0) > 0;
    if (hasColumn && !hasIndex) co_await db.execute(kReadOnceIndex);
}

QCoro::Task<void> createLocalStoreSchema(SqlExecutor& db, Clock& clock)
{
    (void)clock;
    // The index comes last because it needs the messages table.
    for (const QString& statement : {kContacts, kMessages, kReadDeleteDeadlines, kKeyWarnings, kConversationPins,
                                     kMessagesPeerCreated})
        co_await db.execute(statement);
    co_await createUnreadBadgeTables(db);
    co_await createSharedPinTables(db);
    // Only the tables are needed: a new file has no contacts whose keys would have to be pinned.
    co_await createKeyPinTables(db);
    co_await ensureReadOnceIndex(db);
}

QCoro::Task<void> upgradeLocalStoreSchema(SqlExecutor& db, int v, Clock& clock)
{
    // Each condition names the version that brought the step in, and v stays the file's old
    // version throughout. A file of version 9 thus skips the steps for 2 to 9 and runs those for
    // 10 to 19. The steps for 13 to 17 may come first because they only add columns or tables that
    // no later step here reads.
    if (v < 17) co_await createSharedPinTables(db);
    if (v < 16) co_await addColumn(db, "contacts", "profile_signature", "TEXT NOT NULL DEFAULT \"\"");
    if (v < 15) co_await addColumn(db, "messages", "edit_version", "INTEGER NOT NULL DEFAULT 0");
    if (v < 14) co_await addColumn(db, "messages", "edited_at", "TEXT");
    if (v < 13) co_await addColumn(db, "contacts", "display_name", "TEXT");
    if (v < 2) {
        // Must be read before the column is added. Afterwards it would be true for every file with
        // messages, and the update below would never run.
        const bool had = co_await hasColumn(db, QStringLiteral("messages"), QStringLiteral("burn_after_read"));
        co_await addColumn(db, "messages", "burn_after_read", "INTEGER NOT NULL DEFAULT 1");
        // Messages from before read-once existed were never read-once: the column default must not turn the
        // whole earlier history into messages that the next purge deletes.
        const bool hasMessages = co_await hasTable(db, QStringLiteral("messages"));
        // A file that already had the column keeps its flags, and one without a messages table has
        // nothing to update.
        if (!had && hasMessages)
            co_await db.execute(QStringLiteral("UPDATE messages SET burn_after_read = 0"));
    }
    if (v < 3) co_await addColumn(db, "contacts", "avatar_preset", "INTEGER NOT NULL DEFAULT 0");
    // Has to precede the step for version 10, which reads this table.
    if (v < 4) co_await db.execute(kReadDeleteDeadlines);
    if (v < 5) co_await addColumn(db, "messages", "recalled_at", "TEXT");
    if (v < 6) co_await addColumn(db, "contacts", "contact_note", "TEXT NOT NULL DEFAULT \"\"");
    if (v < 7) {
        // Has to precede the step for version 11, which sorts messages by message_type; existing
        // rows take the default, text.
        co_await addColumn(db, "messages", "message_type", "TEXT NOT NULL DEFAULT \"text\"");
        co_await addColumn(db, "messages", "media_local_path", "TEXT");
    }
    if (v < 8) co_await addColumn(db, "contacts", "avatar_image", "TEXT");
    if (v < 9) co_await db.execute(kMessagesPeerCreated);
    if (v < 10) {
        co_await addColumn(db, "messages", "read_at", "TEXT");
        // A message with a deadline takes that time as its read_at, unless it already has a
        // non-empty one. Without the EXISTS test the subquery would write NULL into rows that have
        // no deadline.
        co_await db.execute(QStringLiteral(
            "UPDATE messages SET read_at = (SELECT delete_at FROM read_delete_deadlines d WHERE d.message_id = messages.id) "
            "WHERE (read_at IS NULL OR read_at = '') "
            "AND EXISTS (SELECT 1 FROM read_delete_deadlines d WHERE d.message_id = messages.id)"));
    }
    if (v < 11) {
        co_await addColumn(db, "messages", "transport_acked", "INTEGER NOT NULL DEFAULT 0");
        co_await addColumn(db, "messages", "transport_ready_path", "TEXT");
        co_await createUnreadBadgeTables(db);
        // This update and the insert below split the messages between them: own messages and calls
        // are marked acknowledged, the others get a badge receipt.
        co_await db.execute(QStringLiteral(
            "UPDATE messages SET transport_acked = 1 WHERE from_me = 1 OR message_type = 'call'"));
        // An incoming image, video or file starts with ready 0, an incoming text with ready 1,
        // both with acked 0. OR IGNORE keeps a receipt that already exists for the message.
        co_await db.execute(QStringLiteral(
            "INSERT OR IGNORE INTO unread_badge_receipts (message_id, ready, acked) "
            "SELECT id, CASE WHEN message_type IN ('image', 'video', 'file') THEN 0 ELSE 1 END, 0 "
            "FROM messages WHERE from_me = 0 AND message_type <> 'call'"));
    }
    if (v < 12) {
        // If the step for version 11 has just created this table, the columns are there and
        // nothing is added; a file already at version 11 gets the ones it lacks.
        for (const auto& [name, definition] :
             {std::pair{"inbox_epoch", "INTEGER NOT NULL DEFAULT 0"}, std::pair{"inbox_ready", "INTEGER NOT NULL DEFAULT 0"},
              std::pair{"recovery_count", "INTEGER"}, std::pair{"server_verified", "INTEGER NOT NULL DEFAULT 0"}})
            co_await addColumn(db, "unread_badge_state", name, definition);
    }
    if (v < 18) co_await normalizeMessageTimestamps(db);
    if (v < 19) co_await migrateKeyPins(db, clock);
    // Deletion and read-once purges use the conversation pins table, so every upgraded file has it too.
    co_await createConversationPinsTable(db);
}

QCoro::Task<void> normalizeMessageTimestamps(SqlExecutor& db)
{
    // Stored times are compared as text, so they need one form: 10:00:00.500000Z sorts before
    // 10:00:00Z although it is later, but after 10:00:00.000000Z.
    const bool hasCreated = co_await hasColumn(db, QStringLiteral("messages"), QStringLiteral("created_at"));
    if (!hasCreated) co_return;
    std::int64_t lastRow = 0;
    bool first = true;
    for (;;) {
        // The first page starts at the beginning; the others after the last row seen.
        const QString sql = first ? QStringLiteral("SELECT rowid AS stamp_row, id, created_at FROM messages "
                                                   "ORDER BY rowid LIMIT 300")
                                  : QStringLiteral("SELECT rowid AS stamp_row, id, created_at FROM messages "
                                                   "WHERE rowid > ? ORDER BY rowid LIMIT 300");
        SqlParams params;
        if (!first) params.push_back(lastRow);
        const SqlRows rows = co_await db.query(sql, params);
        first = false;
        if (rows.empty()) break;
        std::vector<SqlStatement> updates;
        for (const auto& row : rows) {
            // Advanced before the checks below, so rows that are skipped still move the page on.
            lastRow = row.integer(u"stamp_row").value_or(lastRow);
            const auto text = row.text(u"created_at");
            if (!text) continue;
            const auto parsed = Timestamp::tryParse(*text);
            // A time that does not parse keeps its text rather than failing the upgrade.
            if (!parsed) continue;
            const QString normal = parsed->toIso();
            // Rows already in the normal form cost no write.
            if (normal == *text) continue;
            updates.push_back({QStringLiteral("UPDATE messages SET created_at = ? WHERE id = ?"),
                               {normal, row.value(u"id")}});
        }
        if (!updates.empty()) co_await db.batch(std::move(updates));
    }
}

QCoro::Task<void> migrateKeyPins(SqlExecutor& db, Clock& clock)
{
    co_await createKeyPinTables(db);
    // An older file may lack this table, and the DELETE at the end needs it.
    co_await db.execute(kKeyWarnings);
    const bool hasContacts = co_await hasTable(db, QStringLiteral("contacts"));
    // Both statements below read contacts and would fail without it.
    if (!hasContacts) co_return;
    SqlParams now{clock.now().toIso()};
    // OR IGNORE keeps a pin that already exists, even if the contact's present key differs from
    // it. Contacts with an empty key get no pin, and all new pins share one time.
    co_await db.execute(QStringLiteral("INSERT OR IGNORE INTO pinned_keys (user_id, public_key, pinned_at) "
                                       "SELECT id, public_key, ? FROM contacts WHERE public_key <> ''"),
                        now);
    // Warnings remain only for users who are still contacts; with an empty contacts table all of
    // them go.
    co_await db.execute(QStringLiteral("DELETE FROM key_warnings WHERE user_id NOT IN (SELECT id FROM contacts)"));
}

} // namespace kavo::store
