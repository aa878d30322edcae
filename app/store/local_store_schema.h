// The account database's schema of version 19 and every step that brings an older file to it.
#pragma once

#include "store/sql_value.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo {
class Clock;
}

namespace kavo::store {

class SqlExecutor;

inline constexpr int kLocalStoreVersion = 19;

// A new file: every table and index of the current version.
QCoro::Task<void> createLocalStoreSchema(SqlExecutor& db, Clock& clock);
// An older file of the given version, inside the version transaction.
QCoro::Task<void> upgradeLocalStoreSchema(SqlExecutor& db, int oldVersion, Clock& clock);
// Creates the read-once index where the read-once column exists.
QCoro::Task<void> ensureReadOnceIndex(SqlExecutor& db);
// Every open: the probe, read with the file's version, tells whether the read-once column lacks its index.
[[nodiscard]] SqlStatement readOnceIndexProbe();
QCoro::Task<void> ensureReadOnceIndex(SqlExecutor& db, SqlRows probe);

// Runs the ALTER TABLE statement when the table exists and lacks the column; a missing table is left alone.
QCoro::Task<void> addColumnIfMissing(SqlExecutor& db, QString column, QString alterStatement, QString table);
QCoro::Task<void> createUnreadBadgeTables(SqlExecutor& db);
QCoro::Task<void> createKeyPinTables(SqlExecutor& db);
QCoro::Task<void> createConversationPinsTable(SqlExecutor& db);
QCoro::Task<void> migrateKeyPins(SqlExecutor& db, Clock& clock);
QCoro::Task<void> normalizeMessageTimestamps(SqlExecutor& db);

} // namespace kavo::store
