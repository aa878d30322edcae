// The journal of the development server in SQLite on the server's own thread, every value a bound
// parameter: an entry is in the file before the answer that acknowledges it leaves.
#include "dev_journal.h"

#include "base/errors.h"

#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace kavo::devserver {
namespace {

// Stores the server's accepted changes in SQLite and reads them back at the next start. openNow
// takes the folder's lock, opens the file, creates the tables when they are new, and loads the
// rooms' seed, the past entries and the id run into members. After that record only appends to the
// file, and closeNow ends both the database and the lock. Statement wraps each prepared query and
// turns SQLite's error codes into StateError.
constexpr int journalVersion = 1;

// One prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        // When this throws, the destructor does not run, but nothing leaks: SQLite leaves the
        // statement null after a failed prepare.
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 ends with
        // this method while the statement runs later. Parameter indexes start at 1, column indexes
        // at 0.
        if (sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK) fail();
    }
    void bind(int index, std::int64_t value)
    {
        if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail();
    }
    // True while a row is there to read.
    bool step()
    {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) fail();
        return false;
    }
    [[nodiscard]] std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    [[nodiscard]] QString text(int column) const
    {
        // The pointer belongs to SQLite and holds only until the next step, so the text is copied
        // out. The byte count is asked after the text, when it is the length of the UTF-8 form.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column));
    }

private:
    [[noreturn]] void fail() const { throw StateError(std::string("journal: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace

QCoro::Task<std::unique_ptr<DevJournal>> DevJournal::open(QString folder) { co_return openNow(folder); }

std::unique_ptr<DevJournal> DevJournal::openNow(const QString& folder)
{
    if (!QDir().mkpath(folder)) throw StateError("cannot make the data folder " + folder.toStdString());
    // Owned from the start, so a throw further down runs the destructor, which closes the database
    // and releases the lock.
    std::unique_ptr<DevJournal> journal(new DevJournal);
    // A second program over the same file would replay a state the first one goes on changing.
    journal->lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("devserver.lock")));
    // Zero turns off expiry by age; otherwise a server running longer than the default time could
    // lose its folder to a second one.
    journal->lock_->setStaleLockTime(0);
    if (!journal->lock_->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString app;
        journal->lock_->getLockInfo(&pid, &host, &app);
        throw StateError("the data folder " + folder.toStdString() + " is in use by another kavos_devserver (process " +
                         std::to_string(pid) + ")");
    }
    const QByteArray path = QDir(folder).filePath(QStringLiteral("devserver.sqlite")).toUtf8();
    // SQLite usually hands back a handle even when opening fails; the message is read from it and
    // the destructor closes it.
    if (sqlite3_open_v2(path.constData(), &journal->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw StateError(std::string("cannot open the journal: ") + sqlite3_errmsg(journal->db_));
    sqlite3_busy_timeout(journal->db_, 5000);
    // Every commit is on the disk when it returns: WAL appends, and a full sync per commit.
    journal->execute("PRAGMA journal_mode = WAL");
    journal->execute("PRAGMA synchronous = FULL");
    int version = 0;
    {
        Statement read(journal->db_, "PRAGMA user_version");
        if (read.step()) version = int(read.integer(0));
    }
    if (version > journalVersion) throw StateError("the journal was written by a newer kavos_devserver");
    // A new file reports version 0. Tables and version number are committed together, so a process
    // killed halfway leaves version 0 and the next start does the whole step again.
    if (version == 0) {
        journal->execute("BEGIN IMMEDIATE");
        journal->execute("CREATE TABLE IF NOT EXISTS journal (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
                         "at_micros INTEGER NOT NULL, body TEXT NOT NULL)");
        journal->execute("CREATE TABLE IF NOT EXISTS facts (name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        journal->execute("PRAGMA user_version = 1");
        journal->execute("COMMIT");
    }
    bool seeded = false;
    {
        Statement seed(journal->db_, "SELECT value FROM facts WHERE name = 'rooms_seed'");
        seeded = seed.step();
        // SQLite integers are signed, so the seed is stored by its bits: a seed of 2^64 - 1 is
        // written as -1 and read back as 2^64 - 1.
        if (seeded) journal->seed_ = std::uint64_t(seed.integer(0));
    }
    if (!seeded) {
        journal->seed_ = QRandomGenerator::global()->generate64();
        Statement fact(journal->db_, "INSERT OR REPLACE INTO facts (name, value) VALUES ('rooms_seed', ?)");
        fact.bind(1, std::int64_t(journal->seed_));
        fact.step();
    }
    {
        // Ordered by seq and not by time, so entries with equal or backward-running clock times
        // still replay as they were recorded.
        Statement rows(journal->db_, "SELECT kind, at_micros, body FROM journal ORDER BY seq");
        while (rows.step())
            journal->entries_.push_back({rows.text(0), Timestamp::fromMicros(rows.integer(1)), parseJson(rows.text(2))});
    }
    std::int64_t run = 0;
    {
        Statement read(journal->db_, "SELECT value FROM facts WHERE name = 'id_run'");
        if (read.step()) run = read.integer(0);
    }
    // Zero stands for no run. A folder that already has entries but no run keeps idRun_ empty, so
    // its ids do not change form midway.
    if (run == 0 && journal->entries_.empty()) {
        // The lower bound keeps the number from being 0 and gives at least five hex digits: 65536
        // becomes "10000".
        run = std::int64_t(QRandomGenerator::global()->bounded(1u << 16, 0xffffffffu));
        Statement fact(journal->db_, "INSERT OR REPLACE INTO facts (name, value) VALUES ('id_run', ?)");
        fact.bind(1, run);
        fact.step();
    }
    if (run != 0) journal->idRun_ = QString::number(run, 16);
    return journal;
}

DevJournal::~DevJournal() { closeNow(); }

void DevJournal::execute(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free, since the message is memory that SQLite allocated.
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StateError("journal: " + message);
    }
}

void DevJournal::record(const QString& kind, Timestamp at, const Json& body)
{
    if (!db_) throw StateError("journal: closed");
    Statement insert(db_, "INSERT INTO journal (kind, at_micros, body) VALUES (?, ?, ?)");
    insert.bind(1, kind);
    insert.bind(2, at.micros());
    insert.bind(3, dumpJsonText(body));
    // No transaction is open here, so the insert commits by itself within this step. The new entry
    // is not added to entries_.
    insert.step();
}

QCoro::Task<void> DevJournal::close()
{
    closeNow();
    co_return;
}

// The database closes before the lock is released, so the next holder does not open the file while
// this one still has it. A second call finds both gone and does nothing, which lets the destructor
// follow an explicit close.
void DevJournal::closeNow()
{
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    if (lock_) lock_->unlock();
    lock_.reset();
}

} // namespace kavo::devserver
