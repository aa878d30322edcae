// The journal of the development server in SQLite, every value a bound parameter.
#include "dev_journal.h"

#include "base/async.h"
#include "base/errors.h"
#include "store/sqlite_database.h"

#include <QDir>
#include <QRandomGenerator>

namespace kavo::devserver {
namespace {

constexpr int journalVersion = 1;

QCoro::Task<void> createJournal(store::SqlExecutor& db)
{
    co_await db.execute(QStringLiteral("CREATE TABLE journal (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
                                       "at_micros INTEGER NOT NULL, body TEXT NOT NULL)"));
    co_await db.execute(QStringLiteral("CREATE TABLE facts (name TEXT PRIMARY KEY, value INTEGER NOT NULL)"));
}

} // namespace

QCoro::Task<std::unique_ptr<DevJournal>> DevJournal::open(QString folder)
{
    if (!QDir().mkpath(folder)) throw StateError("cannot make the data folder " + folder.toStdString());
    store::SqliteDatabase::OpenOptions options;
    options.version = journalVersion;
    options.onCreate = createJournal;
    std::shared_ptr<store::SqliteDatabase> db =
        co_await store::SqliteDatabase::open(QDir(folder).filePath(QStringLiteral("devserver.sqlite")), std::move(options));
    std::unique_ptr<DevJournal> journal(new DevJournal(db));
    store::SqlParams seedName{store::sqlText(QStringLiteral("rooms_seed"))};
    const store::SqlRows seeds = co_await db->query(QStringLiteral("SELECT value FROM facts WHERE name = ?"), std::move(seedName));
    if (seeds.empty()) {
        journal->seed_ = QRandomGenerator::global()->generate64();
        store::SqlColumns fact{{QStringLiteral("name"), store::sqlText(QStringLiteral("rooms_seed"))},
                               {QStringLiteral("value"), store::sqlInt(std::int64_t(journal->seed_))}};
        co_await db->insert(QStringLiteral("facts"), std::move(fact));
    } else {
        journal->seed_ = std::uint64_t(seeds.front().integer(u"value").value_or(0));
    }
    const store::SqlRows rows = co_await db->query(QStringLiteral("SELECT kind, at_micros, body FROM journal ORDER BY seq"));
    for (const store::SqlRow& row : rows)
        journal->entries_.push_back({row.text(u"kind").value_or(QString()), Timestamp::fromMicros(row.integer(u"at_micros").value_or(0)),
                                     parseJson(row.text(u"body").value_or(QStringLiteral("{}")))});
    co_return journal;
}

DevJournal::~DevJournal() = default;

void DevJournal::record(const QString& kind, Timestamp at, const Json& body)
{
    // The connection's worker runs the inserts in the order they were handed over.
    store::SqlColumns row{{QStringLiteral("kind"), store::sqlText(kind)},
                          {QStringLiteral("at_micros"), store::sqlInt(at.micros())},
                          {QStringLiteral("body"), store::sqlText(dumpJsonText(body))}};
    fireAndForget(db_->insert(QStringLiteral("journal"), std::move(row)), "journal write");
}

QCoro::Task<void> DevJournal::close()
{
    co_await db_->close();
}

} // namespace kavo::devserver
