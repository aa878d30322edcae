// The SQLite layer: statements prepared, bound and stepped on the database's own worker thread.
#include "store/sqlite_database.h"

#include "base/workers.h"

#include <QFile>
#include <QRegularExpression>
#include <QThreadPool>

#include <sqlite3.h>

namespace kavo::store {

const SqlValue& SqlRow::value(QStringView column) const
{
    static const SqlValue null;
    const auto index = columns_->indexOf(column);
    return index < 0 ? null : values_[static_cast<std::size_t>(index)];
}

std::optional<QString> SqlRow::text(QStringView column) const
{
    const auto& v = value(column);
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return std::nullopt;
}

std::optional<std::int64_t> SqlRow::integer(QStringView column) const
{
    const auto& v = value(column);
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return std::nullopt;
}

namespace {

[[noreturn]] void fail(sqlite3* db, int code, const QString& sql)
{
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (!sql.isEmpty()) message += " (statement: " + sql.toStdString() + ")";
    throw DatabaseError(message, code);
}

void bind(sqlite3* db, sqlite3_stmt* stmt, const SqlParams& params, const QString& sql)
{
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt))
        throw ArgumentError("Statement expects " + std::to_string(sqlite3_bind_parameter_count(stmt)) + " arguments, got "
                            + std::to_string(params.size()) + ": " + sql.toStdString());
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        const auto& v = params[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v)) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, i + 1, *n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, i + 1, *d);
        } else if (const auto* s = std::get_if<QString>(&v)) {
            const QByteArray utf8 = s->toUtf8();
            rc = sqlite3_bind_text64(stmt, i + 1, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* b = std::get_if<QByteArray>(&v)) {
            rc = sqlite3_bind_blob64(stmt, i + 1, b->constData(), static_cast<sqlite3_uint64>(b->size()),
                                     SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) fail(db, rc, sql);
    }
}

SqlValue column(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default: return std::monostate{};
    }
}

// Prepares, binds and steps one statement; rows are collected when it gives any.
SqlRows step(sqlite3* db, const QString& sql, const SqlParams& params)
{
    if (!db) throw StateError("Database is closed");
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) fail(db, rc, sql);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
    if (!stmt) return {}; // empty statement
    bind(db, stmt, params, sql);
    SqlRows rows;
    std::shared_ptr<QStringList> names;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int count = sqlite3_column_count(stmt);
        if (!names) {
            names = std::make_shared<QStringList>();
            for (int i = 0; i < count; ++i) names->append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        }
        std::vector<SqlValue> values;
        values.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) values.push_back(column(stmt, i));
        rows.emplace_back(names, std::move(values));
    }
    if (rc != SQLITE_DONE) fail(db, rc, sql);
    return rows;
}

const QString& checkedIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    if (!pattern.match(name).hasMatch()) throw ArgumentError("Invalid SQL identifier: " + name.toStdString());
    return name;
}

} // namespace

struct SqliteDatabase::Impl {
    QThreadPool worker;
    sqlite3* db = nullptr; // touched only by jobs on the worker
    bool closed = false;
    AsyncMutex lease;
    std::function<void(const QString&)> hook;

    Impl()
    {
        worker.setMaxThreadCount(1);
        worker.setExpiryTimeout(-1);
    }

    template <typename F>
    auto hop(const QString& sql, F fn) -> decltype(runOnWorker(worker, std::move(fn)))
    {
        if (closed) throw StateError("Database is closed");
        if (hook) hook(sql);
        return runOnWorker(worker, std::move(fn));
    }
};

SqliteDatabase::SqliteDatabase(QString path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {}

SqliteDatabase::~SqliteDatabase()
{
    // Close on the worker's thread if a caller forgot to; waiting here keeps the connection's last use ordered.
    sqlite3* db = impl_->db;
    impl_->db = nullptr;
    impl_->worker.start([db] {
        if (db) sqlite3_close_v2(db);
    });
    impl_->worker.waitForDone();
}

bool SqliteDatabase::isOpen() const { return !impl_->closed; }

void SqliteDatabase::setStatementHook(std::function<void(const QString&)> hook) { impl_->hook = std::move(hook); }

QCoro::Task<AsyncMutex::Lock> SqliteDatabase::lease() { return impl_->lease.lock(); }

// The jobs are named locals and results are taken apart from co_return: g++ 12 destroys a closure
// temporary of a co_await expression twice.
QCoro::Task<SqlRows> SqliteDatabase::run(QString sql, SqlParams params)
{
    Impl* impl = impl_.get();
    auto job = [impl, sql, params] { return step(impl->db, sql, params); };
    auto task = impl->hop(sql, std::move(job));
    SqlRows rows = co_await std::move(task);
    co_return rows;
}

QCoro::Task<std::int64_t> SqliteDatabase::runChanges(QString sql, SqlParams params)
{
    Impl* impl = impl_.get();
    auto job = [impl, sql, params] {
        step(impl->db, sql, params);
        return static_cast<std::int64_t>(sqlite3_changes64(impl->db));
    };
    auto task = impl->hop(sql, std::move(job));
    const std::int64_t changes = co_await std::move(task);
    co_return changes;
}

QCoro::Task<std::int64_t> SqliteDatabase::runInsert(QString sql, SqlParams params)
{
    Impl* impl = impl_.get();
    auto job = [impl, sql, params] {
        step(impl->db, sql, params);
        return sqlite3_changes64(impl->db) > 0 ? static_cast<std::int64_t>(sqlite3_last_insert_rowid(impl->db))
                                               : std::int64_t{0};
    };
    auto task = impl->hop(sql, std::move(job));
    const std::int64_t rowid = co_await std::move(task);
    co_return rowid;
}

QCoro::Task<void> SqliteDatabase::runBatch(std::vector<SqlStatement> statements)
{
    Impl* impl = impl_.get();
    const QString label = statements.empty() ? QString() : statements.front().sql;
    auto job = [impl, statements] {
        for (const auto& s : statements) step(impl->db, s.sql, s.params);
    };
    auto task = impl->hop(label, std::move(job));
    co_await std::move(task);
}

QCoro::Task<void> SqliteDatabase::begin(const char* sql) { co_await run(QString::fromLatin1(sql), {}); }

QCoro::Task<void> SqliteDatabase::finish(bool commit)
{
    co_await run(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), {});
}

namespace {

QString insertSql(const QString& table, const SqlColumns& columns, ConflictAlgorithm conflict, SqlParams& params)
{
    QStringList names;
    QStringList marks;
    for (const auto& [name, value] : columns) {
        names << checkedIdentifier(name);
        marks << QStringLiteral("?");
        params.push_back(value);
    }
    const char* verb = conflict == ConflictAlgorithm::Replace  ? "INSERT OR REPLACE INTO "
                       : conflict == ConflictAlgorithm::Ignore ? "INSERT OR IGNORE INTO "
                                                               : "INSERT INTO ";
    if (columns.empty()) return QString::fromLatin1(verb) + checkedIdentifier(table) + QStringLiteral(" DEFAULT VALUES");
    return QString::fromLatin1(verb) + checkedIdentifier(table) + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString updateSql(const QString& table, const SqlColumns& columns, const QString& where, SqlParams& params)
{
    if (columns.empty()) throw ArgumentError("An update needs at least one column");
    QStringList sets;
    for (const auto& [name, value] : columns) {
        sets << checkedIdentifier(name) + QStringLiteral(" = ?");
        params.push_back(value);
    }
    QString sql = QStringLiteral("UPDATE ") + checkedIdentifier(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

QString deleteSql(const QString& table, const QString& where)
{
    QString sql = QStringLiteral("DELETE FROM ") + checkedIdentifier(table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

} // namespace

QCoro::Task<void> SqliteDatabase::execute(QString sql, SqlParams params)
{
    auto held = co_await lease();
    co_await run(std::move(sql), std::move(params));
}

QCoro::Task<SqlRows> SqliteDatabase::query(QString sql, SqlParams params)
{
    auto held = co_await lease();
    co_return co_await run(std::move(sql), std::move(params));
}

QCoro::Task<std::int64_t> SqliteDatabase::rawUpdate(QString sql, SqlParams params)
{
    auto held = co_await lease();
    co_return co_await runChanges(std::move(sql), std::move(params));
}

QCoro::Task<std::int64_t> SqliteDatabase::insert(QString table, SqlColumns columns, ConflictAlgorithm conflict)
{
    SqlParams params;
    const QString sql = insertSql(table, columns, conflict, params);
    auto held = co_await lease();
    co_return co_await runInsert(sql, std::move(params));
}

QCoro::Task<std::int64_t> SqliteDatabase::update(QString table, SqlColumns columns, QString where, SqlParams whereArgs)
{
    SqlParams params;
    const QString sql = updateSql(table, columns, where, params);
    params.insert(params.end(), whereArgs.begin(), whereArgs.end());
    auto held = co_await lease();
    co_return co_await runChanges(sql, std::move(params));
}

QCoro::Task<std::int64_t> SqliteDatabase::remove(QString table, QString where, SqlParams whereArgs)
{
    const QString sql = deleteSql(table, where);
    auto held = co_await lease();
    co_return co_await runChanges(sql, std::move(whereArgs));
}

QCoro::Task<void> SqliteDatabase::batch(std::vector<SqlStatement> statements)
{
    auto held = co_await lease();
    co_await runBatch(std::move(statements));
}

QCoro::Task<int> SqliteDatabase::userVersion()
{
    const auto rows = co_await query(QStringLiteral("PRAGMA user_version"));
    co_return rows.empty() ? 0 : static_cast<int>(rows.front().integer(u"user_version").value_or(0));
}

QCoro::Task<void> SqliteDatabase::close()
{
    if (impl_->closed) co_return;
    // The lease queues behind every call and transaction already in flight.
    auto held = co_await lease();
    if (impl_->closed) co_return;
    Impl* impl = impl_.get();
    auto job = [impl] {
        sqlite3* db = std::exchange(impl->db, nullptr);
        if (db && sqlite3_close_v2(db) != SQLITE_OK) throw DatabaseError("Closing the database failed", SQLITE_BUSY);
    };
    auto task = runOnWorker(impl->worker, std::move(job));
    co_await std::move(task);
    impl->closed = true;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabase::open(QString path, OpenOptions options)
{
    std::shared_ptr<SqliteDatabase> database(new SqliteDatabase(path));
    Impl* impl = database->impl_.get();
    std::exception_ptr failure;
    try {
        auto openJob = [impl, path] {
            sqlite3* db = nullptr;
            const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                const std::string message = std::string("Cannot open database ") + path.toStdString() + ": "
                    + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
                sqlite3_close_v2(db);
                throw DatabaseError(message, rc);
            }
            sqlite3_busy_timeout(db, 5000);
            impl->db = db;
        };
        auto opening = runOnWorker(impl->worker, std::move(openJob));
        co_await std::move(opening);

        const int wanted = options.version.value_or(0);
        auto refuseNewer = [&](int found) {
            if (found > wanted)
                throw StateError("Database " + path.toStdString() + " has version " + std::to_string(found)
                                 + ", newer than this program's " + std::to_string(wanted)
                                 + "; it is left untouched");
        };
        int found = 0;
        if (options.version) found = co_await database->userVersion();
        if (options.version) refuseNewer(found);
        if (options.version && found != wanted) {
            auto held = co_await database->lease();
            co_await database->begin("BEGIN EXCLUSIVE");
            Transaction tx(*database);
            std::exception_ptr stepFailure;
            try {
                const auto rows = co_await tx.query(QStringLiteral("PRAGMA user_version"));
                const int current = rows.empty() ? 0 : static_cast<int>(rows.front().integer(u"user_version").value_or(0));
                refuseNewer(current);
                if (current == 0 && options.onCreate)
                    co_await options.onCreate(tx);
                else if (current < wanted && options.onUpgrade)
                    co_await options.onUpgrade(tx, current);
                // A pragma takes no bound parameter; the number is our own constant.
                co_await tx.execute(QStringLiteral("PRAGMA user_version = %1").arg(wanted));
                co_await database->finish(true);
            } catch (...) {
                stepFailure = std::current_exception();
            }
            if (stepFailure) {
                try {
                    co_await database->finish(false);
                } catch (const KavoError&) {
                    // Nothing left to roll back; the step's failure is the one that counts.
                }
                std::rethrow_exception(stepFailure);
            }
        }
        if (options.onOpen) co_await options.onOpen(*database);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            co_await database->close();
        } catch (const KavoError&) {
            // The open already failed; a failing close adds nothing the caller can act on.
        }
        std::rethrow_exception(failure);
    }
    co_return database;
}

QCoro::Task<void> SqliteDatabase::deleteDatabase(QString path)
{
    auto job = [path] {
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile file(path + suffix);
            if (file.exists() && !file.remove())
                throw StateError("Cannot delete " + QString(path + suffix).toStdString() + ": " + file.errorString().toStdString());
        }
    };
    auto task = runOnWorker(workerPool("database"), std::move(job));
    co_await std::move(task);
}

// Statements of a transaction run without taking the lease: the transaction holds it.
QCoro::Task<void> Transaction::execute(QString sql, SqlParams params) { co_await db_.run(std::move(sql), std::move(params)); }

QCoro::Task<SqlRows> Transaction::query(QString sql, SqlParams params)
{
    co_return co_await db_.run(std::move(sql), std::move(params));
}

QCoro::Task<std::int64_t> Transaction::rawUpdate(QString sql, SqlParams params)
{
    co_return co_await db_.runChanges(std::move(sql), std::move(params));
}

QCoro::Task<std::int64_t> Transaction::insert(QString table, SqlColumns columns, ConflictAlgorithm conflict)
{
    SqlParams params;
    const QString sql = insertSql(table, columns, conflict, params);
    co_return co_await db_.runInsert(sql, std::move(params));
}

QCoro::Task<std::int64_t> Transaction::update(QString table, SqlColumns columns, QString where, SqlParams whereArgs)
{
    SqlParams params;
    const QString sql = updateSql(table, columns, where, params);
    params.insert(params.end(), whereArgs.begin(), whereArgs.end());
    co_return co_await db_.runChanges(sql, std::move(params));
}

QCoro::Task<std::int64_t> Transaction::remove(QString table, QString where, SqlParams whereArgs)
{
    co_return co_await db_.runChanges(deleteSql(table, where), std::move(whereArgs));
}

QCoro::Task<void> Transaction::batch(std::vector<SqlStatement> statements) { co_await db_.runBatch(std::move(statements)); }

} // namespace kavo::store
