// Crash tests of the outbox: a child process sends three texts and is killed with SIGKILL at a durable
// step; a second child restarts from the same folder. Every message whose row was committed arrives
// exactly once and in order, the history holds each once, and no row or file is left behind.
#include "base/json.h"
#include "store/sqlite_database.h"
#include "crypto/crypto_service.h"
#include "platform/memory_secret_store.h"
#include "store/local_store.h"
#include "tests/support/fake_message_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

namespace kavo::test {
namespace {

struct ChildRun {
    QStringList lines;
    bool killed = false;
    int exitCode = -1;
};

class OutboxCrashTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        routes.addSession("tok-u1", QStringLiteral("u1"));
        routes.setPublicKey(QStringLiteral("bob"), runSync(peerCrypto.ensurePublicKey()));
    }

    // Runs the child until it reports the kill point (then kills it) or exits by itself.
    ChildRun run(const QString& folder, const QString& step, int occurrence, const QStringList& bodies)
    {
        QProcess child;
        child.setProgram(QStringLiteral(KAVO_CRASH_CHILD));
        child.setArguments(QStringList{folder, server.origin().toString(QUrl::StripTrailingSlash), step,
                                       QString::number(occurrence)}
                           + bodies);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ChildRun result;
        QByteArray pending;
        QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
            pending += child.readAllStandardOutput();
            while (pending.contains('\n')) {
                const qsizetype end = pending.indexOf('\n');
                result.lines << QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
            }
        });
        child.start();
        EXPECT_TRUE(child.waitForStarted());
        // The fake server lives in this process, so the loop keeps running while the child works.
        const bool ended = pumpUntil(
            [&] { return result.lines.contains(QStringLiteral("kill-point")) || child.state() == QProcess::NotRunning; },
            30'000);
        EXPECT_TRUE(ended) << "the child neither reached its kill point nor ended";
        if (child.state() != QProcess::NotRunning) {
            child.kill(); // SIGKILL
            result.killed = true;
        }
        child.waitForFinished();
        result.exitCode = child.exitCode();
        return result;
    }

    static QStringList messageIdsIn(const QString& folder)
    {
        const QString path = QDir(folder).filePath(QStringLiteral("documents/") +
                                                   store::LocalStore::databaseFileName(QStringLiteral("u1"), false));
        store::SqliteDatabase::OpenOptions options;
        auto db = runSync(store::SqliteDatabase::open(path, options));
        QStringList ids;
        for (const auto& row : runSync(db->query(QStringLiteral("SELECT id FROM messages ORDER BY id")))) ids << *row.text(u"id");
        const auto left = runSync(db->query(QStringLiteral("SELECT id FROM chat_outbox")));
        ids << QStringLiteral("outbox rows: %1").arg(left.size());
        runSync(db->close());
        return ids;
    }

    FakeServer server;
    FakeMessageRoutes routes{server};
    MemorySecretStore peerSecrets;
    crypto::CryptoService peerCrypto{peerSecrets};
};

TEST_F(OutboxCrashTest, EveryCommittedMessageArrivesOnceInOrderWhereverTheProgramDies)
{
    struct Case {
        const char* step;
        int occurrence;
    };
    const Case cases[] = {
        {"row-committed", 1}, {"row-committed", 3}, {"accepted", 1}, {"accepted", 2}, {"saved", 1},
        {"saved", 3},         {"before-delete", 1}, {"before-delete", 2},
    };
    int folderIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.occurrence));
        const QString folder = file(QStringLiteral("run%1").arg(++folderIndex));
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::size_t before = routes.messages().size();

        const ChildRun first = run(folder, QString::fromLatin1(c.step), c.occurrence,
                                   {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        ASSERT_TRUE(first.killed) << first.lines.join(u'\n').toStdString();
        // Which messages were queued under which key, and which rows were durable when the program died.
        std::map<QString, QString> bodyOfKey;
        QStringList committed;
        for (const QString& line : first.lines) {
            const QStringList parts = line.split(u' ');
            if (parts.size() == 3 && parts[0] == QStringLiteral("queued")) bodyOfKey[parts[1]] = parts[2];
            if (parts.size() == 2 && parts[0] == QStringLiteral("row-committed") && !committed.contains(bodyOfKey[parts[1]]))
                committed << bodyOfKey[parts[1]];
        }

        const ChildRun second = run(folder, QStringLiteral("-"), 0, {});
        ASSERT_FALSE(second.killed) << second.lines.join(u'\n').toStdString();
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_TRUE(second.lines.contains(QStringLiteral("done"))) << second.lines.join(u'\n').toStdString();

        // What the server kept for this run, by client message id, in arrival order.
        QStringList arrived;
        QStringList serverIds;
        for (std::size_t i = before; i < routes.messages().size(); ++i) {
            const auto& message = routes.messages()[i];
            for (const auto& [key, body] : bodyOfKey)
                if (key == QStringLiteral("pending-") + message.clientMessageId) arrived << body;
            serverIds << message.messageId;
        }
        // Every row that was durable before the kill arrived; rows the database finished while the program
        // stood frozen may have arrived too. Nothing arrived twice, and the order is the order of queueing.
        for (const QString& body : committed) EXPECT_EQ(arrived.count(body), 1) << body.toStdString();
        QStringList unique = arrived;
        unique.removeDuplicates();
        EXPECT_EQ(unique, arrived);
        const QStringList queued{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
        for (qsizetype i = 1; i < arrived.size(); ++i)
            EXPECT_LT(queued.indexOf(arrived[i - 1]), queued.indexOf(arrived[i])) << "out of order";
        EXPECT_EQ(serverIds.size(), arrived.size()) << "nothing arrived that was not queued";

        serverIds.sort();
        serverIds << QStringLiteral("outbox rows: 0");
        EXPECT_EQ(messageIdsIn(folder), serverIds) << "the history holds each message once";
        for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString path = files.next();
            EXPECT_FALSE(path.contains(QStringLiteral("/chat_outbox/"))) << path.toStdString();
        }
    }
}

} // namespace
} // namespace kavo::test
