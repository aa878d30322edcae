// The SQLite layer: bound values, ordered jobs, transactions as leases, versions, closing.
#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "base/workers.h"
#include "store/sqlite_database.h"
#include "tests/support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::store;

namespace {

class SqliteDatabaseTest : public kavo::test::TempFolderTest {
protected:
    std::shared_ptr<SqliteDatabase> openPlain(int version = 1)
    {
        SqliteDatabase::OpenOptions options;
        options.version = version;
        options.onCreate = [](SqlExecutor& db) -> QCoro::Task<void> {
            co_await db.execute(QStringLiteral("CREATE TABLE items (id TEXT PRIMARY KEY, n INTEGER, blob BLOB)"));
        };
        return runSync(SqliteDatabase::open(file("t.sqlite3"), options));
    }
};

QCoro::Task<void> failingTransaction(SqliteDatabase& db)
{
    co_await db.transaction<void>([](SqlExecutor& tx) -> QCoro::Task<void> {
        const SqlColumns a{{QStringLiteral("id"), QStringLiteral("a")}};
        const SqlColumns b{{QStringLiteral("id"), QStringLiteral("b")}};
        co_await tx.insert(QStringLiteral("items"), a);
        co_await tx.insert(QStringLiteral("items"), b);
        throw StateError("stop");
    });
}

} // namespace

TEST(SqliteWarmUp, TheLibraryOpensAndClosesAnInMemoryDatabaseBeforeTheFirstFile)
{
    EXPECT_NO_THROW(warmUpSqlite());
    // Twice is harmless: the program's start may come again in one process (the tests' roots).
    EXPECT_NO_THROW(warmUpSqlite());
}

TEST_F(SqliteDatabaseTest, ValuesAreBoundNeverSpliced)
{
    auto db = openPlain();
    const QString hostile = QStringLiteral("x'); DROP TABLE items; --");
    runSync(db->insert(QStringLiteral("items"), {{QStringLiteral("id"), hostile},
                                                 {QStringLiteral("n"), sqlInt(7)},
                                                 {QStringLiteral("blob"), QByteArray("\0\1", 2)}}));
    SqlParams where{hostile};
    const auto rows = runSync(db->query(QStringLiteral("SELECT id, n, blob FROM items WHERE id = ?"), where));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(u"id"), hostile);
    EXPECT_EQ(rows[0].integer(u"n"), 7);
    EXPECT_EQ(std::get<QByteArray>(rows[0].value(u"blob")), QByteArray("\0\1", 2));
    EXPECT_THROW(runSync(db->insert(QStringLiteral("items; DROP"), {{QStringLiteral("id"), hostile}})), ArgumentError);
    EXPECT_THROW(runSync(db->query(QStringLiteral("SELECT ?"), {})), ArgumentError);
    runSync(db->close());
}

TEST_F(SqliteDatabaseTest, ConflictsUpdatesAndDeletes)
{
    auto db = openPlain();
    const SqlColumns row{{QStringLiteral("id"), QStringLiteral("a")}, {QStringLiteral("n"), sqlInt(1)}};
    EXPECT_GT(runSync(db->insert(QStringLiteral("items"), row)), 0);
    EXPECT_THROW(runSync(db->insert(QStringLiteral("items"), row)), DatabaseError);
    EXPECT_EQ(runSync(db->insert(QStringLiteral("items"), row, ConflictAlgorithm::Ignore)), 0);
    runSync(db->insert(QStringLiteral("items"), {{QStringLiteral("id"), QStringLiteral("a")}, {QStringLiteral("n"), sqlInt(5)}},
                       ConflictAlgorithm::Replace));
    EXPECT_EQ(runSync(db->update(QStringLiteral("items"), {{QStringLiteral("n"), sqlInt(6)}}, QStringLiteral("n = ?"),
                                 {sqlInt(5)})),
              1);
    EXPECT_EQ(runSync(db->remove(QStringLiteral("items"), QStringLiteral("id = ?"), {QStringLiteral("a")})), 1);
    EXPECT_EQ(runSync(db->remove(QStringLiteral("items"))), 0);
    runSync(db->close());
}

TEST_F(SqliteDatabaseTest, AThrowingTransactionRollsBackWhole)
{
    auto db = openPlain();
    EXPECT_THROW(runSync(failingTransaction(*db)), StateError);
    EXPECT_TRUE(runSync(db->query(QStringLiteral("SELECT * FROM items"))).empty());
    // The lease was released: the database goes on working.
    runSync(db->insert(QStringLiteral("items"), {{QStringLiteral("id"), QStringLiteral("c")}}));
    EXPECT_EQ(runSync(db->query(QStringLiteral("SELECT * FROM items"))).size(), 1u);
    runSync(db->close());
}

TEST_F(SqliteDatabaseTest, OtherCallsWaitForTheTransactionLease)
{
    auto db = openPlain();
    std::vector<QString> order;
    // The hook runs between the transaction's statements: a call made there must not slip inside it.
    std::optional<QCoro::Task<std::int64_t>> outsider;
    db->setStatementHook([&](const QString& sql) {
        order.push_back(sql.section(QLatin1Char(' '), 0, 0));
        if (sql.startsWith(QStringLiteral("INSERT INTO items")) && !outsider)
            outsider.emplace(db->remove(QStringLiteral("items")));
    });
    auto tx = db->transaction<void>([](SqlExecutor& t) -> QCoro::Task<void> {
        const SqlColumns a{{QStringLiteral("id"), QStringLiteral("a")}};
        const SqlColumns b{{QStringLiteral("id"), QStringLiteral("b")}};
        co_await t.insert(QStringLiteral("items"), a);
        co_await t.insert(QStringLiteral("items"), b);
    });
    runSync(std::move(tx));
    ASSERT_TRUE(outsider.has_value());
    EXPECT_EQ(runSync(std::move(*outsider)), 2); // it ran after the commit and saw both rows
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("BEGIN"), QStringLiteral("INSERT"), QStringLiteral("INSERT"),
                                           QStringLiteral("COMMIT"), QStringLiteral("DELETE")}));
    runSync(db->close());
}

TEST_F(SqliteDatabaseTest, BatchRunsInOneHopAndCloseWaitsForWorkInFlight)
{
    auto db = openPlain();
    std::vector<SqlStatement> statements;
    for (int i = 0; i < 50; ++i)
        statements.push_back({QStringLiteral("INSERT INTO items (id, n) VALUES (?, ?)"), {QString::number(i), sqlInt(i)}});
    int hops = 0;
    db->setStatementHook([&](const QString&) { ++hops; });
    auto batch = db->batch(statements);
    auto closing = db->close();
    runSync(std::move(batch));
    runSync(std::move(closing));
    EXPECT_EQ(hops, 1);
    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(runSync(db->query(QStringLiteral("SELECT 1"))), StateError);
    auto again = openPlain();
    EXPECT_EQ(runSync(again->query(QStringLiteral("SELECT * FROM items"))).size(), 50u);
    runSync(again->close());
}

TEST_F(SqliteDatabaseTest, VersionStepsRunOnceAndANewerFileIsRefusedUntouched)
{
    int creates = 0;
    std::vector<int> upgrades;
    auto open = [&](int version) {
        SqliteDatabase::OpenOptions options;
        options.version = version;
        options.onCreate = [&](SqlExecutor& db) -> QCoro::Task<void> {
            ++creates;
            co_await db.execute(QStringLiteral("CREATE TABLE t (a TEXT)"));
        };
        options.onUpgrade = [&](SqlExecutor&, int old) -> QCoro::Task<void> {
            upgrades.push_back(old);
            co_return;
        };
        return runSync(SqliteDatabase::open(file("v.sqlite3"), options));
    };
    auto db = open(3);
    EXPECT_EQ(runSync(db->userVersion()), 3);
    runSync(db->close());
    db = open(3);
    runSync(db->close());
    db = open(5);
    runSync(db->close());
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(upgrades, std::vector<int>{3});

    QFile f(file("v.sqlite3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_THROW(open(4), StateError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SqliteDatabaseTest, AFailingUpgradeRollsBackAndLeavesTheVersion)
{
    auto db = openPlain(1);
    runSync(db->close());
    SqliteDatabase::OpenOptions options;
    options.version = 2;
    options.onUpgrade = [](SqlExecutor& tx, int) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("CREATE TABLE extra (a TEXT)"));
        throw FormatError("broken step");
    };
    EXPECT_THROW(runSync(SqliteDatabase::open(file("t.sqlite3"), options)), FormatError);
    db = openPlain(1);
    EXPECT_EQ(runSync(db->userVersion()), 1);
    EXPECT_TRUE(runSync(db->query(QStringLiteral("PRAGMA table_info(extra)"))).empty());
    runSync(db->close());
}

TEST_F(SqliteDatabaseTest, DeleteRemovesTheSideFiles)
{
    auto db = openPlain();
    runSync(db->close());
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        QFile side(file(QStringLiteral("t.sqlite3") + QLatin1String(suffix)));
        ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    }
    WorkerPools pools;
    runSync(SqliteDatabase::deleteDatabase(file("t.sqlite3"), pools.pool("database")));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(SqliteDatabaseTest, TextsRoundTripExactlyAndRepeatedValuesStayApart)
{
    auto db = openPlain();
    // Empty text stays text, not null; equal-length neighbours and non-ASCII texts keep their own values.
    const std::vector<QString> texts{QString(), QStringLiteral(""), QStringLiteral("ab"), QStringLiteral("ab"),
                                     QStringLiteral("ac"), QStringLiteral("\u00e9t\u00e9 \U0001F600"), QStringLiteral("ab")};
    std::vector<SqlStatement> statements;
    for (std::size_t i = 0; i < texts.size(); ++i)
        statements.push_back({QStringLiteral("INSERT INTO items (id, blob) VALUES (?, ?)"),
                              {QString::number(i), texts[i].isNull() ? sqlNull() : sqlText(texts[i])}});
    runSync(db->batch(std::move(statements)));
    const auto rows = runSync(db->query(QStringLiteral("SELECT blob, typeof(blob) AS kind FROM items ORDER BY CAST(id AS INTEGER)")));
    ASSERT_EQ(rows.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(rows[i].text(u"kind"), texts[i].isNull() ? QStringLiteral("null") : QStringLiteral("text")) << i;
        if (!texts[i].isNull()) {
            EXPECT_EQ(rows[i].text(u"blob"), texts[i]) << i;
        }
    }
    runSync(db->close());
}

TEST_F(SqliteDatabaseTest, RepeatedStatementsSeeSchemaChangesAndRecoverFromFailures)
{
    auto db = openPlain();
    const QString select = QStringLiteral("SELECT * FROM items");
    const QString add = QStringLiteral("INSERT INTO items (id) VALUES (?)");
    runSync(db->execute(add, {QStringLiteral("a")}));
    EXPECT_EQ(runSync(db->query(select)).front().columns().size(), 3);
    runSync(db->execute(QStringLiteral("ALTER TABLE items ADD COLUMN extra TEXT")));
    EXPECT_EQ(runSync(db->query(select)).front().columns().size(), 4);
    EXPECT_THROW(runSync(db->execute(add, {QStringLiteral("a")})), DatabaseError);
    runSync(db->execute(add, {QStringLiteral("b")}));
    // More distinct statements than are kept prepared, then the first ones again.
    for (int i = 0; i < 100; ++i)
        runSync(db->query(QStringLiteral("SELECT id FROM items WHERE n IS NULL AND %1 = %1").arg(i)));
    EXPECT_EQ(runSync(db->query(select)).size(), 2u);
    runSync(db->execute(add, {QStringLiteral("c")}));
    runSync(db->close());
    WorkerPools pools;
    runSync(SqliteDatabase::deleteDatabase(file("t.sqlite3"), pools.pool("database")));
    EXPECT_FALSE(QFile::exists(file("t.sqlite3")));
}

TEST_F(SqliteDatabaseTest, LargeResultsKeepEveryValueOfEveryType)
{
    auto db = openPlain();
    // Enough rows and bytes to fill several blocks, a text larger than a block, and a column whose neighbours
    // repeat bytes under another type.
    const QString huge(300'000, QLatin1Char('h'));
    // One transaction: a commit per row would spend the test waiting on the disk.
    std::vector<SqlStatement> statements{{QStringLiteral("BEGIN"), {}}};
    constexpr int kRows = 6000;
    for (int i = 0; i < kRows; ++i) {
        SqlValue blob;
        switch (i % 5) {
        case 0: blob = sqlText(QStringLiteral("same")); break;
        case 1: blob = QByteArray("same"); break;
        case 2: blob = i == 2002 ? sqlText(huge) : sqlText(QStringLiteral("row %1 \u00e9").arg(i)); break;
        case 3: blob = QByteArray(); break;
        default: blob = sqlNull(); break;
        }
        statements.push_back({QStringLiteral("INSERT INTO items (id, n, blob) VALUES (?, ?, ?)"),
                              {QString::number(i), i % 2 ? sqlInt(i) : SqlValue(i + 0.5), blob}});
    }
    statements.push_back({QStringLiteral("COMMIT"), {}});
    runSync(db->batch(std::move(statements)));
    const auto rows = runSync(db->query(QStringLiteral("SELECT id, n, blob FROM items ORDER BY CAST(id AS INTEGER)")));
    ASSERT_EQ(rows.size(), std::size_t{kRows});
    for (int i = 0; i < kRows; ++i) {
        const SqlRow& row = rows[static_cast<std::size_t>(i)];
        ASSERT_EQ(row.text(u"id"), QString::number(i));
        if (i % 2) {
            EXPECT_EQ(row.integer(u"n"), i);
        } else {
            EXPECT_EQ(std::get<double>(row.value(u"n")), i + 0.5);
        }
        const SqlValue& blob = row.value(u"blob");
        switch (i % 5) {
        case 0: EXPECT_EQ(std::get<QString>(blob), QStringLiteral("same")) << i; break;
        case 1: EXPECT_EQ(std::get<QByteArray>(blob), QByteArray("same")) << i; break;
        case 2: EXPECT_EQ(std::get<QString>(blob), i == 2002 ? huge : QStringLiteral("row %1 \u00e9").arg(i)) << i; break;
        case 3: EXPECT_TRUE(std::get<QByteArray>(blob).isEmpty()) << i; break;
        default: EXPECT_TRUE(std::holds_alternative<std::monostate>(blob)) << i; break;
        }
    }
    EXPECT_EQ(rows.back().cells().size(), 3u);
    EXPECT_EQ(rows.back().values().size(), 3u);
    // A second result reuses the first one's buffers and still reads its own values.
    const auto again = runSync(db->query(QStringLiteral("SELECT id FROM items WHERE n = 7")));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text(u"id"), QStringLiteral("7"));
    EXPECT_EQ(rows[7].text(u"id"), QStringLiteral("7"));
    runSync(db->close());
}

TEST_F(SqliteDatabaseTest, TheProbeIsReadWithTheVersionAndAgainAfterTheSteps)
{
    const QString count = QStringLiteral("SELECT COUNT(*) AS tables FROM sqlite_master WHERE type = 'table'");
    std::vector<std::int64_t> seen;
    auto open = [&](int version) {
        SqliteDatabase::OpenOptions options;
        options.version = version;
        options.onCreate = [](SqlExecutor& db) -> QCoro::Task<void> {
            co_await db.execute(QStringLiteral("CREATE TABLE t (a TEXT)"));
        };
        options.onUpgrade = [](SqlExecutor& db, int) -> QCoro::Task<void> {
            co_await db.execute(QStringLiteral("CREATE TABLE u (a TEXT)"));
        };
        options.probe = SqlStatement{count, {}};
        options.onProbe = [&](SqlExecutor&, SqlRows rows) -> QCoro::Task<void> {
            seen.push_back(rows.at(0).integer(u"tables").value_or(-1));
            co_return;
        };
        return runSync(SqliteDatabase::open(file("p.sqlite3"), options));
    };
    for (int version : {1, 1, 2}) {
        auto db = open(version);
        runSync(db->close());
    }
    // The create and upgrade steps' tables are seen: the probe is read again after them.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 1, 2}));
}
