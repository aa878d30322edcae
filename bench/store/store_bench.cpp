// Rows per second through the asynchronous SQLite layer, beside raw sqlite3 on the same data.
#include "scratch_folder.h"
#include "store/sqlite_database.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kavo;
using namespace kavo::store;

namespace {

// Writes the same generated rows into a new SQLite file and reads them all back, once through
// SqliteDatabase and once through the C interface. Both benchmarks share the table definition, the
// row count and the body text, and both insert inside one transaction, so their rows_per_s can be
// compared. Opening the database, creating the table and closing it are timed on both sides.
constexpr int kRows = 100'000;
const char* kCreate = "CREATE TABLE messages (id TEXT PRIMARY KEY, peer_id TEXT NOT NULL, body_local TEXT NOT NULL, created_at TEXT NOT NULL)";

QString body(int i) { return QStringLiteral("{\"nonce\":\"%1\",\"ciphertext\":\"c2VhbGVkIGJvZHk=\",\"mac\":\"bWFj\"}").arg(i); }

void layerInsertAndRead(benchmark::State& state)
{
    for (auto _ : state) {
        // A new folder per iteration gives an empty database; the ids restart at 0 and would
        // otherwise break the primary key. Being declared before db, it also outlives it.
        bench::ScratchFolder dir;
        SqliteDatabase::OpenOptions options;
        options.version = 1;
        options.onCreate = [](SqlExecutor& db) { return db.execute(QString::fromLatin1(kCreate)); };
        auto db = QCoro::waitFor(SqliteDatabase::open(dir.filePath(QStringLiteral("b.sqlite3")), options));
        std::vector<SqlStatement> statements;
        // Room for the inserts plus BEGIN and COMMIT, 100,002 statements.
        statements.reserve(kRows + 2);
        statements.push_back({QStringLiteral("BEGIN"), {}});
        for (int i = 0; i < kRows; ++i)
            statements.push_back({QStringLiteral("INSERT INTO messages VALUES (?, ?, ?, ?)"),
                                  {QString::number(i), QStringLiteral("peer"), body(i), QStringLiteral("2026-01-01T00:00:00.000000Z")}});
        statements.push_back({QStringLiteral("COMMIT"), {}});
        QCoro::waitFor(db->batch(std::move(statements)));
        const auto rows = QCoro::waitFor(db->query(QStringLiteral("SELECT id, peer_id, body_local, created_at FROM messages")));
        benchmark::DoNotOptimize(rows.size());
        QCoro::waitFor(db->close());
    }
    // Each row counts twice, once written and once read: three iterations make 600,000 rows, which
    // kIsRate divides by the elapsed time.
    state.counters["rows_per_s"] = benchmark::Counter(2.0 * kRows * state.iterations(), benchmark::Counter::kIsRate);
}

void rawInsertAndRead(benchmark::State& state)
{
    for (auto _ : state) {
        bench::ScratchFolder dir;
        sqlite3* db = nullptr;
        sqlite3_open(dir.filePath(QStringLiteral("r.sqlite3")).toUtf8().constData(), &db);
        sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO messages VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray id = QByteArray::number(i);
            const QByteArray b = body(i).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since id and b die at the end of each
            // pass while the statement keeps its bindings. The literals last for the whole program
            // and need no copy.
            sqlite3_bind_text(insert, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, "peer", 4, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, "2026-01-01T00:00:00.000000Z", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // values, but all four are bound anew on each pass.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, peer_id, body_local, created_at FROM messages", -1, &select, nullptr);
        std::size_t count = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Fetches every column as text, so the raw read also pays for producing the values.
            for (int c = 0; c < 4; ++c) benchmark::DoNotOptimize(sqlite3_column_text(select, c));
            ++count;
        }
        benchmark::DoNotOptimize(count);
        // Has to precede the close, because sqlite3_close refuses a connection that still has open
        // statements.
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    state.counters["rows_per_s"] = benchmark::Counter(2.0 * kRows * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(layerInsertAndRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(rawInsertAndRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
