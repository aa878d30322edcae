// The asynchronous SQLite layer: one worker thread per database file owns the connection and runs jobs in
// order; every call is a task, every value a bound parameter, and a transaction is an exclusive lease.
#pragma once

#include "base/async.h"
#include "base/errors.h"
#include "store/sql_value.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <memory>

class QThreadPool;

namespace kavo::store {

// SQLite reported an error; the message carries SQLite's text and the statement.
class DatabaseError final : public KavoError {
public:
    DatabaseError(std::string message, int code) : KavoError(std::move(message)), code_(code) {}
    [[nodiscard]] const char* typeName() const noexcept override { return "DatabaseException"; }
    [[nodiscard]] int code() const { return code_; }

private:
    int code_;
};

// What statements run on: the database itself (each call one lease of one hop) or a transaction.
class SqlExecutor {
public:
    virtual ~SqlExecutor() = default;

    virtual QCoro::Task<void> execute(QString sql, SqlParams params = {}) = 0;
    virtual QCoro::Task<SqlRows> query(QString sql, SqlParams params = {}) = 0;
    // Rows changed by an UPDATE or DELETE statement.
    virtual QCoro::Task<std::int64_t> rawUpdate(QString sql, SqlParams params = {}) = 0;
    // The rowid of the inserted row (0 when an ignored conflict inserted nothing).
    virtual QCoro::Task<std::int64_t> insert(QString table, SqlColumns columns,
                                             ConflictAlgorithm conflict = ConflictAlgorithm::Abort) = 0;
    virtual QCoro::Task<std::int64_t> update(QString table, SqlColumns columns, QString where = {},
                                             SqlParams whereArgs = {}) = 0;
    virtual QCoro::Task<std::int64_t> remove(QString table, QString where = {}, SqlParams whereArgs = {}) = 0;
    // All statements in one hop; no per-statement results.
    virtual QCoro::Task<void> batch(std::vector<SqlStatement> statements) = 0;
};

class Transaction;
class SqliteConnection;

// Readies the SQLite library before the first database: an in-memory database opened and closed at once,
// on the calling thread. DatabaseError when SQLite cannot open one.
void warmUpSqlite();

class SqliteDatabase final : public SqlExecutor {
public:
    using Step = std::function<QCoro::Task<void>(SqlExecutor&)>;
    using UpgradeStep = std::function<QCoro::Task<void>(SqlExecutor&, int oldVersion)>;

    struct OpenOptions {
        // The schema version the caller speaks; none opens the file without looking at its version.
        std::optional<int> version;
        Step onCreate;         // version 0 → version
        UpgradeStep onUpgrade; // older version → version
        Step onOpen;           // every open, after the version steps
        // Read in the job that opens the file, with its version, and handed to onProbe after onOpen: a check
        // every open makes costs no hop of its own. Read again when a version step or onOpen ran.
        std::optional<SqlStatement> probe;
        std::function<QCoro::Task<void>(SqlExecutor&, SqlRows probeRows)> onProbe;
    };

    // Opens (creating when absent) the file. When its user_version differs from the wanted one, one exclusive
    // transaction re-reads it and runs the create or upgrade step, then stamps the version. A file of a newer
    // version is refused with a StateError and left untouched. Any failure closes the file.
    static QCoro::Task<std::shared_ptr<SqliteDatabase>> open(QString path, OpenOptions options);

    // Deletes a closed database file with SQLite's side files (-journal, -wal, -shm) on a thread of the
    // pool, which the caller keeps until the task ends.
    static QCoro::Task<void> deleteDatabase(QString path, QThreadPool& files);

    ~SqliteDatabase() override;

    [[nodiscard]] const QString& path() const { return path_; }
    [[nodiscard]] bool isOpen() const;

    QCoro::Task<void> execute(QString sql, SqlParams params = {}) override;
    QCoro::Task<SqlRows> query(QString sql, SqlParams params = {}) override;
    QCoro::Task<std::int64_t> rawUpdate(QString sql, SqlParams params = {}) override;
    QCoro::Task<std::int64_t> insert(QString table, SqlColumns columns,
                                     ConflictAlgorithm conflict = ConflictAlgorithm::Abort) override;
    QCoro::Task<std::int64_t> update(QString table, SqlColumns columns, QString where = {},
                                     SqlParams whereArgs = {}) override;
    QCoro::Task<std::int64_t> remove(QString table, QString where = {}, SqlParams whereArgs = {}) override;
    QCoro::Task<void> batch(std::vector<SqlStatement> statements) override;

    // BEGIN IMMEDIATE, the body with the lease held, COMMIT; an exception rolls back and is rethrown.
    template <typename T>
    QCoro::Task<T> transaction(std::function<QCoro::Task<T>(SqlExecutor&)> body);

    QCoro::Task<int> userVersion();

    // Waits for work in flight, then closes the connection. Later calls fail with a StateError.
    QCoro::Task<void> close();
    // The owner's last word: every later call is refused at once; the close waits for what is in flight.
    QCoro::Task<void> closeAfterWorkInFlight();

    // Called on the interface thread before each statement hop (tests interleave work between statements).
    void setStatementHook(std::function<void(const QString& sql)> hook);

private:
    friend class Transaction;
    explicit SqliteDatabase(QString path);

    QCoro::Task<AsyncMutex::Lock> lease();
    // These run without taking the lease: the caller holds it.
    QCoro::Task<void> begin(const char* sql);
    QCoro::Task<void> finish(bool commit);
    QCoro::Task<SqlRows> run(QString sql, SqlParams params);
    QCoro::Task<std::int64_t> runChanges(QString sql, SqlParams params);
    QCoro::Task<std::int64_t> runInsert(QString sql, SqlParams params);
    QCoro::Task<void> runBatch(std::vector<SqlStatement> statements);

    struct Impl;
    QString path_;
    std::unique_ptr<Impl> impl_;
};

// The lease of one transaction: statements on it run inside BEGIN IMMEDIATE ... COMMIT.
class Transaction final : public SqlExecutor {
public:
    explicit Transaction(SqliteDatabase& db) : db_(db) {}

    QCoro::Task<void> execute(QString sql, SqlParams params = {}) override;
    QCoro::Task<SqlRows> query(QString sql, SqlParams params = {}) override;
    QCoro::Task<std::int64_t> rawUpdate(QString sql, SqlParams params = {}) override;
    QCoro::Task<std::int64_t> insert(QString table, SqlColumns columns,
                                     ConflictAlgorithm conflict = ConflictAlgorithm::Abort) override;
    QCoro::Task<std::int64_t> update(QString table, SqlColumns columns, QString where = {},
                                     SqlParams whereArgs = {}) override;
    QCoro::Task<std::int64_t> remove(QString table, QString where = {}, SqlParams whereArgs = {}) override;
    QCoro::Task<void> batch(std::vector<SqlStatement> statements) override;

private:
    SqliteDatabase& db_;
};

template <typename T>
QCoro::Task<T> SqliteDatabase::transaction(std::function<QCoro::Task<T>(SqlExecutor&)> body)
{
    auto held = co_await lease();
    co_await begin("BEGIN IMMEDIATE");
    Transaction tx(*this);
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await body(tx);
            result.emplace(0);
        } else {
            result.emplace(co_await body(tx));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            co_await finish(true);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        try {
            co_await finish(false);
        } catch (const KavoError&) {
            // The rollback of a failed transaction can itself fail (no transaction left); the first failure counts.
        }
        std::rethrow_exception(failure);
    }
    if constexpr (!std::is_void_v<T>) co_return std::move(*result);
}

} // namespace kavo::store
