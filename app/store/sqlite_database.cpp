// The SQLite layer: statements prepared, bound and stepped on the database's own worker thread.
#include "store/sqlite_database.h"

#include "base/workers.h"
#include "store/raw_rows.h"
#include "store/statement_cache.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QThreadPool>

#include <sqlite3.h>

#include <string>

namespace kavo::store {

// Runs SQL on one SQLite connection that is used through a single worker thread. A public call
// first awaits the lease, then hands its statement to run, runChanges, runInsert or runBatch,
// which pack it into a job and queue it with hop. The job prepares, binds and steps the statement,
// and its raw result is turned into rows after the await. A Transaction takes the same path
// without the lease, because the lease is already held for it. Opening may create or upgrade the
// schema before the database is handed out, and closing waits for the lease like any other call.
SqlRow::SqlRow(std::shared_ptr<const QStringList> columns, std::vector<SqlValue> values)
{
    auto table = std::make_shared<SqlTable>();
    table->columns = *columns;
    table->values = std::move(values);
    // Makes the row exactly as wide as its columns: with three columns and two values the third
    // reads as null, and surplus values are dropped. It has to come before first_ is taken, since
    // growing the vector can move its storage.
    table->values.resize(static_cast<std::size_t>(table->columns.size()));
    first_ = table->values.data();
    table_ = std::move(table);
}

const SqlValue& SqlRow::value(QStringView column) const
{
    // Static because the function returns a reference, which must outlive the call for an unknown
    // column too.
    static const SqlValue null;
    // The match is case-sensitive, and if two columns share a name the first one wins.
    const auto index = table_->columns.indexOf(column);
    return index < 0 ? null : first_[index];
}

// Nothing is converted: a cell holding the integer 5 gives no text here, just as a null cell or an
// unknown column does.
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

// Must run before another call on the connection replaces SQLite's last error text. The message
// carries the statement but not its bound values.
[[noreturn]] void fail(sqlite3* db, int code, const QString& sql)
{
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (!sql.isEmpty()) message += " (statement: " + sql.toStdString() + ")";
    throw DatabaseError(message, code);
}

// The worker's side of a database: the connection, its prepared statements and the scratch space of bound
// texts. Touched only by jobs on the worker.
struct Connection {
    sqlite3* db = nullptr;
    StatementCache statements;
    std::string scratch; // the UTF-8 of the running statement's texts

    // Finalizes the statements first: SQLite keeps a connection with live statements open.
    [[nodiscard]] int close()
    {
        statements.clear();
        scratch = {};
        // The pointer is emptied before the result is known, so a later step finds no connection
        // even when closing fails.
        return sqlite3_close_v2(std::exchange(db, nullptr));
    }
};

// Hands a cached statement back clean when its run ends: no lock held, no bound value kept.
class StatementRun final {
public:
    explicit StatementRun(sqlite3_stmt* statement) : statement_(statement) {}
    // Also runs while an error from step unwinds; fail has already copied the message by then, so
    // the reset cannot disturb it.
    ~StatementRun()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Bound values stay where they are until the step ends, so SQLite binds them without a copy of its own.
void bind(Connection& connection, sqlite3_stmt* stmt, const SqlParams& params, const QString& sql)
{
    // The count must match exactly, as SQLite would silently read a parameter left unbound as
    // NULL.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt))
        throw ArgumentError("Statement expects " + std::to_string(sqlite3_bind_parameter_count(stmt)) + " arguments, got "
                            + std::to_string(params.size()) + ": " + sql.toStdString());
    // Stateless, so half a surrogate pair at the end of one text is not carried over into the
    // next.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // The first pass adds up an upper bound for all texts, the second writes them. The buffer must
    // not grow during the second pass, because parameters bound earlier already point into it.
    std::size_t space = 0;
    for (const auto& v : params)
        if (const auto* s = std::get_if<QString>(&v)) space += static_cast<std::size_t>(encoder.requiredSpace(s->size()));
    // A rare large text leaves no large buffer behind; no statement is bound to the old one any more.
    constexpr std::size_t kKeptScratch = 1 << 20;
    // After a statement that needed 3 MiB, one needing 2 MiB keeps the buffer, while one needing
    // 10 bytes drops it and starts with a small one.
    if (space <= kKeptScratch && connection.scratch.size() > kKeptScratch) connection.scratch = {};
    if (connection.scratch.size() < space) connection.scratch.resize(space);
    char* out = connection.scratch.data();
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        const auto& v = params[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v)) {
            // SQLite numbers parameters from 1, the vector from 0, hence i + 1 in each branch.
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, i + 1, *n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, i + 1, *d);
        } else if (const auto* s = std::get_if<QString>(&v)) {
            // An empty QString has a valid begin and length 0, so it is stored as empty text; NULL
            // takes a monostate. The length is passed along, so the texts can lie back to back
            // without terminators.
            char* const begin = out;
            out = encoder.appendToBuffer(out, *s);
            rc = sqlite3_bind_text64(stmt, i + 1, begin, static_cast<sqlite3_uint64>(out - begin), SQLITE_STATIC,
                                     SQLITE_UTF8);
        } else if (const auto* b = std::get_if<QByteArray>(&v)) {
            // The blob is read straight from the caller's QByteArray, so params must stay alive
            // and unchanged until the step has ended. The jobs ensure this by owning their
            // parameters.
            rc = sqlite3_bind_blob64(stmt, i + 1, b->constData(), static_cast<sqlite3_uint64>(b->size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK) fail(connection.db, rc, sql);
    }
}

// Binds and steps one statement (prepared once per text); its rows go to out when given.
void step(Connection& connection, const QString& sql, const SqlParams& params, RawRows* out = nullptr)
{
    if (!connection.db) throw StateError("Database is closed");
    sqlite3_stmt* stmt = nullptr;
    int rc = connection.statements.acquire(connection.db, sql, stmt);
    if (rc != SQLITE_OK) fail(connection.db, rc, sql);
    if (!stmt) return; // empty statement
    // Created before binding, so a bind that fails halfway still leaves the cached statement reset
    // and without pointers into the scratch buffer.
    const StatementRun run(stmt);
    bind(connection, stmt, params, sql);
    // The shape is read at the first row: a statement prepared before a schema change is prepared anew there.
    int count = -1;
    // Without out the rows are still stepped through, so that the statement runs to its end and a
    // late error is noticed.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!out) continue;
        // A result without rows never gets here, so its column names stay empty as well.
        if (count < 0) {
            count = sqlite3_column_count(stmt);
            out->names.reserve(count);
            for (int i = 0; i < count; ++i) out->names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        }
        readRow(stmt, *out, count);
    }
    if (rc != SQLITE_DONE) fail(connection.db, rc, sql);
}

// Table and column names cannot be bound as parameters, so they are checked before they become
// part of a statement. "owner_id" passes; "main.pins", "1st" and an empty name throw. The argument
// itself is returned, so the check fits inside an expression.
const QString& checkedIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    if (!pattern.match(name).hasMatch()) throw ArgumentError("Invalid SQL identifier: " + name.toStdString());
    return name;
}

} // namespace

// Two flags mark the end of use: refusing turns away new leases while older work finishes, closed
// is set once the connection has been closed.
struct SqliteDatabase::Impl {
    QThreadPool worker;
    Connection connection; // touched only by jobs on the worker
    bool closed = false;
    bool refusing = false; // closing after the work in flight: nothing new joins the queue
    AsyncMutex lease;
    std::function<void(const QString&)> hook;

    Impl()
    {
        // One thread means jobs run one after another in the order they were queued, which is what
        // lets the connection and its scratch buffer go without a lock.
        worker.setMaxThreadCount(1);
        worker.setExpiryTimeout(-1);
    }

    // Checks and calls the hook on the caller's side, before the job is queued. The hook therefore
    // sees a statement that has not run yet and may still fail.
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
    if (!impl_->closed) {
        // The thread leaves as soon as its last job ends instead of waiting to be woken for it.
        impl_->worker.setExpiryTimeout(0);
        Connection* connection = &impl_->connection;
        // The job tests db because it can be null while closed is still false: a failing close has
        // already emptied it.
        impl_->worker.start([connection] {
            if (connection->db) (void)connection->close();
        });
    }
    // Needed in either case: the members of Impl are destroyed in reverse order, the connection
    // before the pool, so no job may be running by then.
    impl_->worker.waitForDone();
}

bool SqliteDatabase::isOpen() const { return !impl_->closed; }

QCoro::Task<void> SqliteDatabase::closeAfterWorkInFlight()
{
    // Set before waiting, so later lease calls throw while those already queued for the mutex
    // still get their turn. A running transaction continues, since its statements do not ask for a
    // lease. close locks the mutex directly, because lease would refuse it too.
    impl_->refusing = true;
    co_await close();
}

void SqliteDatabase::setStatementHook(std::function<void(const QString&)> hook) { impl_->hook = std::move(hook); }

QCoro::Task<AsyncMutex::Lock> SqliteDatabase::lease()
{
    if (impl_->refusing) throw StateError("Database is closed");
    co_return co_await impl_->lease.lock();
}

// The jobs are named locals and results are taken apart from co_return: g++ 12 destroys a closure
// temporary of a co_await expression twice.
QCoro::Task<SqlRows> SqliteDatabase::run(QString sql, SqlParams params)
{
    Impl* impl = impl_.get();
    // Copies sql, because hop still needs it for the hook, but moves the parameters. The closure
    // owns both until the step is over, as bind requires.
    auto job = [impl, sql, params = std::move(params)] {
        RawRows raw = RawRows::reuse();
        step(impl->connection, sql, params, &raw);
        return raw;
    };
    auto task = impl->hop(sql, std::move(job));
    RawRows raw = co_await std::move(task);
    SqlRows rows = toRows(raw);
    RawRows::recycle(std::move(raw));
    co_return rows;
}

QCoro::Task<std::int64_t> SqliteDatabase::runChanges(QString sql, SqlParams params)
{
    Impl* impl = impl_.get();
    auto job = [impl, sql, params = std::move(params)] {
        step(impl->connection, sql, params);
        // Read in the same job as the step, before another statement can change it. SQLite keeps
        // the count of the last INSERT, UPDATE or DELETE, so the number describes sql only if it
        // is one of these.
        return static_cast<std::int64_t>(sqlite3_changes64(impl->connection.db));
    };
    auto task = impl->hop(sql, std::move(job));
    const std::int64_t changes = co_await std::move(task);
    co_return changes;
}

QCoro::Task<std::int64_t> SqliteDatabase::runInsert(QString sql, SqlParams params)
{
    Impl* impl = impl_.get();
    auto job = [impl, sql, params = std::move(params)] {
        sqlite3* db = impl->connection.db;
        step(impl->connection, sql, params);
        // SQLite keeps the last rowid when an insert is ignored. If the previous insert made row
        // 41 and this one hits a duplicate under Ignore, the change count is 0 and the result is 0
        // instead of 41.
        return sqlite3_changes64(db) > 0 ? static_cast<std::int64_t>(sqlite3_last_insert_rowid(db))
                                               : std::int64_t{0};
    };
    auto task = impl->hop(sql, std::move(job));
    const std::int64_t rowid = co_await std::move(task);
    co_return rowid;
}

// Runs the whole list in one job, so it costs one trip to the worker. The first failure stops the
// rest, and as no BEGIN is added, earlier statements stay in effect unless a surrounding
// transaction is rolled back. The hook sees just the first statement's text, or an empty one for
// an empty list.
QCoro::Task<void> SqliteDatabase::runBatch(std::vector<SqlStatement> statements)
{
    Impl* impl = impl_.get();
    const QString label = statements.empty() ? QString() : statements.front().sql;
    auto job = [impl, statements = std::move(statements)] {
        for (const auto& s : statements) step(impl->connection, s.sql, s.params);
    };
    auto task = impl->hop(label, std::move(job));
    co_await std::move(task);
}

QCoro::Task<void> SqliteDatabase::begin(const char* sql) { co_await run(QString::fromLatin1(sql), {}); }

// Takes no lease, so it can run while its caller holds one, as the rollback in open does.
QCoro::Task<void> SqliteDatabase::finish(bool commit)
{
    co_await run(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), {});
}

namespace {

// Appends each value to params in the same pass that writes its mark, which keeps the two in step.
// Columns a and b of table t give "INSERT INTO t (a, b) VALUES (?, ?)" with the value of a first.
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
    // An empty column list in parentheses is not valid SQL, so a row made of defaults needs its
    // own form.
    if (columns.empty()) return QString::fromLatin1(verb) + checkedIdentifier(table) + QStringLiteral(" DEFAULT VALUES");
    return QString::fromLatin1(verb) + checkedIdentifier(table) + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Pushes the SET values alone; the caller must append the arguments of where after them, since
// marks are filled from left to right. "UPDATE t SET a = ? WHERE id = ?" thus takes the new a,
// then the id. The where text goes in unchecked, so values belong in its arguments.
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
    // An empty where means every row of the table is deleted; updateSql treats it the same way.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

} // namespace

// Opens and closes a database in memory, which makes SQLite do its one-time global setup now and
// shows early whether it works at all.
void warmUpSqlite()
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually returns a handle even when opening fails. It holds the error text and must be
    // closed, after the text is copied; closing a null handle does nothing.
    if (opened != SQLITE_OK) {
        const std::string message = std::string("SQLite cannot open a database: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        sqlite3_close_v2(db);
        throw DatabaseError(message, opened);
    }
    sqlite3_close_v2(db);
}

QCoro::Task<void> SqliteDatabase::execute(QString sql, SqlParams params)
{
    // Kept in a named local so that the lease lasts until the statement has finished; a temporary
    // would give it up before run starts.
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
    // Built before the lease is requested, so an invalid name throws without waiting for other
    // work.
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
    auto held = co_await impl_->lease.lock();
    // Checked again because another close may have finished while this one waited for the lease.
    if (impl_->closed) co_return;
    Impl* impl = impl_.get();
    auto job = [impl] {
        if (impl->connection.db && impl->connection.close() != SQLITE_OK) throw DatabaseError("Closing the database failed", SQLITE_BUSY);
    };
    // Goes to the worker directly instead of through hop, so the statement hook is not told about
    // closing.
    auto task = runOnWorker(impl->worker, std::move(job));
    co_await std::move(task);
    impl->closed = true;
}

namespace {

int versionOf(Connection& connection)
{
    RawRows raw;
    step(connection, QStringLiteral("PRAGMA user_version"), {}, &raw);
    // Reads the first cell straight from the raw result. This calls step itself, so it belongs
    // inside a worker job.
    return raw.cells.size() == 0 ? 0 : static_cast<int>(raw.cells[0].integer);
}

// What the opening job read besides opening the file.
struct Opened {
    int version = 0;
    RawRows probe;
};

} // namespace

// Opens the file, brings the schema to the wanted version if one is given, then runs onOpen and
// onProbe in that order. A failure at any point closes the connection again and reaches the caller
// as the original exception.
QCoro::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabase::open(QString path, OpenOptions options)
{
    std::shared_ptr<SqliteDatabase> database(new SqliteDatabase(path));
    Impl* impl = database->impl_.get();
    // C++ does not allow co_await inside a catch handler, so the exception is stored and the
    // closing is awaited after the handler. stepFailure below serves the rollback in the same way.
    std::exception_ptr failure;
    try {
        const bool readVersion = options.version.has_value();
        std::optional<SqlStatement> probe = options.probe;
        auto openJob = [impl, path, readVersion, probe] {
            sqlite3* db = nullptr;
            // NOMUTEX drops SQLite's own lock on the connection, which relies on the connection
            // being used by one thread at a time.
            const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                const std::string message = std::string("Cannot open database ") + path.toStdString() + ": "
                    + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
                sqlite3_close_v2(db);
                throw DatabaseError(message, rc);
            }
            // If another connection holds a lock, a statement retries for up to 5000 ms before it
            // fails as busy.
            sqlite3_busy_timeout(db, 5000);
            impl->connection.db = db;
            Opened opened;
            if (readVersion) opened.version = versionOf(impl->connection);
            // Runs before any creation step, so the probe must also work on a new, empty database,
            // or opening it fails.
            if (probe) step(impl->connection, probe->sql, probe->params, &opened.probe);
            return opened;
        };
        auto opening = runOnWorker(impl->worker, std::move(openJob));
        Opened opened = co_await std::move(opening);
        SqlRows probeRows = toRows(opened.probe);
        bool stepsRan = false;

        const int wanted = options.version.value_or(0);
        auto refuseNewer = [&](int found) {
            if (found > wanted)
                throw StateError("Database " + path.toStdString() + " has version " + std::to_string(found)
                                 + ", newer than this program's " + std::to_string(wanted)
                                 + "; it is left untouched");
        };
        const int found = opened.version;
        // A file at version 7 with 5 wanted stops here, before any transaction is begun.
        if (options.version) refuseNewer(found);
        if (options.version && found != wanted) {
            stepsRan = true;
            auto held = co_await database->lease();
            // The lock and the version it protects are read in one hop.
            auto beginJob = [impl] {
                step(impl->connection, QStringLiteral("BEGIN EXCLUSIVE"), {});
                return versionOf(impl->connection);
            };
            auto beginning = impl->hop(QStringLiteral("BEGIN EXCLUSIVE"), std::move(beginJob));
            const int current = co_await std::move(beginning);
            Transaction tx(*database);
            std::exception_ptr stepFailure;
            try {
                // The version is judged again under the exclusive lock, as another process may
                // have upgraded the file since the first read. If found was 3 and current is now 5
                // with 5 wanted, neither callback runs and the same number is stamped again.
                refuseNewer(current);
                // A new file has version 0. Without onCreate it falls through to onUpgrade, which
                // must then build everything from 0.
                if (current == 0 && options.onCreate)
                    co_await options.onCreate(tx);
                else if (current < wanted && options.onUpgrade)
                    co_await options.onUpgrade(tx, current);
                // A pragma takes no bound parameter; the number is our own constant. It is stamped and
                // committed in one hop.
                std::vector<SqlStatement> stamp{{QStringLiteral("PRAGMA user_version = %1").arg(wanted), {}},
                                                {QStringLiteral("COMMIT"), {}}};
                // Schema changes and version number are committed together, so a failure in a step
                // leaves the old version with the old schema.
                co_await database->runBatch(std::move(stamp));
            } catch (...) {
                stepFailure = std::current_exception();
            }
            if (stepFailure) {
                try {
                    // Awaited while held is still in scope, so no other call can slip in between
                    // the failed step and its rollback.
                    co_await database->finish(false);
                } catch (const KavoError&) {
                    // Nothing left to roll back; the step's failure is the one that counts.
                }
                std::rethrow_exception(stepFailure);
            }
        }
        // The lease from the upgrade has been released at this point, so onOpen can use the
        // database through its ordinary calls.
        if (options.onOpen) {
            stepsRan = true;
            co_await options.onOpen(*database);
        }
        if (options.probe && options.onProbe) {
            // The rows read while opening may be outdated once a step or onOpen has run, so the
            // probe is repeated; otherwise the first result is used and a trip to the worker is
            // saved.
            if (stepsRan) probeRows = co_await database->query(options.probe->sql, options.probe->params);
            co_await options.onProbe(*database, std::move(probeRows));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            // The unwinding has already released the lease, so close can obtain it.
            co_await database->close();
        } catch (const KavoError&) {
            // The open already failed; a failing close adds nothing the caller can act on.
        }
        std::rethrow_exception(failure);
    }
    co_return database;
}

QCoro::Task<void> SqliteDatabase::deleteDatabase(QString path, QThreadPool& files)
{
    auto job = [path] {
        // The side files go along with the main file, since SQLite could take a leftover journal
        // for part of a new database at the same path. Missing files are skipped, so deleting
        // twice works; the first file that cannot be removed ends the loop.
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile file(path + suffix);
            if (file.exists() && !file.remove())
                throw StateError("Cannot delete " + QString(path + suffix).toStdString() + ": " + file.errorString().toStdString());
        }
    };
    auto task = runOnWorker(files, std::move(job));
    co_await std::move(task);
}

// Statements of a transaction run without taking the lease: the transaction holds it.
QCoro::Task<void> Transaction::execute(QString sql, SqlParams params) { co_await db_.run(std::move(sql), std::move(params)); }

// Going through the database's own query here would ask for the lease that is already held for
// this transaction.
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
    // Same order as in SqliteDatabase::update: the SET values first, then the arguments of where.
    params.insert(params.end(), whereArgs.begin(), whereArgs.end());
    co_return co_await db_.runChanges(sql, std::move(params));
}

QCoro::Task<std::int64_t> Transaction::remove(QString table, QString where, SqlParams whereArgs)
{
    co_return co_await db_.runChanges(deleteSql(table, where), std::move(whereArgs));
}

// If a statement fails, those before it remain pending in the transaction until it is rolled back
// or committed.
QCoro::Task<void> Transaction::batch(std::vector<SqlStatement> statements) { co_await db_.runBatch(std::move(statements)); }

} // namespace kavo::store
