// The shared pin tables.
#include "store/shared_pin_tables.h"

#include "store/sqlite_database.h"

namespace kavo::store {

// Issues its two statements in turn through the executor it is given, so the caller decides
// whether they share a transaction.
QCoro::Task<void> createSharedPinTables(SqlExecutor& db)
{
    co_await db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS shared_pin_versions (owner_id TEXT NOT NULL, peer_id TEXT NOT NULL, "
        "revision INTEGER NOT NULL, desired_message_id TEXT, PRIMARY KEY (owner_id, peer_id))"));
    // With message_id in the key, one peer can have several withdrawals queued, but one per
    // message.
    co_await db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS shared_pin_cleanup (owner_id TEXT NOT NULL, peer_id TEXT NOT NULL, "
        "message_id TEXT NOT NULL, operation_id TEXT NOT NULL, PRIMARY KEY (owner_id, peer_id, message_id))"));
}

} // namespace kavo::store
