// Crash tests of the outbox: a child process sends three texts, or two pictures, and is killed with SIGKILL
// at a durable step; a second child restarts from the same folder. Every message whose row was committed
// arrives exactly once and in order, the history holds each once, a sent picture opens from the sender's
// own encrypted file, and no row, upload or file is left behind.
#include "base/json.h"
#include "store/sqlite_database.h"
#include "crypto/crypto_service.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "model/media_attachment.h"
#include "platform/memory_secret_store.h"
#include "platform/secure_store.h"
#include "store/local_store.h"
#include "server/media_routes.h"
#include "server/message_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kavo::test {
namespace {

// What one child left behind. The exit code says something only when killed is false; a killed
// child has no code of its own.
struct ChildRun {
    QStringList lines;
    bool killed = false;
    int exitCode = -1;
};

// Holds the fake server and its routes in the test's own process, so what the server received
// survives the death of a child. They are shared by the runs within one test, which is why the
// tests measure from where a run began.
class OutboxCrashTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The token and the account id are the ones the child signs in with by hand; with others
        // the server would not know its session.
        routes.addSession("tok-u1", QStringLiteral("u1"));
        // The messages go to bob, so the server needs a public key to give out for him.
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
        // Only stdout carries the step lines; what the child writes to stderr goes straight to the
        // test's output.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ChildRun result;
        QByteArray pending;
        QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
            // A read can end in the middle of a line, so bytes wait in pending until their line
            // break comes. Decoding whole lines also keeps a UTF-8 character from being cut in
            // two.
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
        // An expectation and not an assertion, so that a child that hangs is still killed below.
        EXPECT_TRUE(ended) << "the child neither reached its kill point nor ended";
        // Still running means frozen at the kill point or out of time; killed is set in both
        // cases, and the callers decide which result they accept.
        if (child.state() != QProcess::NotRunning) {
            child.kill(); // SIGKILL
            result.killed = true;
        }
        // The process has to be gone before the next child or the test opens the same database.
        child.waitForFinished();
        result.exitCode = child.exitCode();
        return result;
    }

    // Returns the message ids in order with the number of outbox rows as a last entry, so one
    // comparison covers the history and the leftovers.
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

    // The picture the child writes for a name.
    static QByteArray pictureBytes(const QString& name)
    {
        // The same formula as in the child; a change on one side alone fails the picture test.
        QByteArray bytes(3000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + name.size()) >> 2);
        return bytes;
    }

    static QByteArray contents(const QString& path)
    {
        QFile in(path);
        // A file that can't be opened reads as empty, which then differs from the 3000 bytes
        // expected of a picture.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The routes are built on the server and peerCrypto on peerSecrets, so the declaration order
    // is needed: members are built from the top and destroyed from the bottom.
    FakeServer server;
    server::MessageRoutes routes{server};
    server::MediaRoutes mediaRoutes{server, file(QStringLiteral("server-media"))};
    MemorySecretStore peerSecrets;
    crypto::CryptoService peerCrypto{peerSecrets};
};

TEST_F(OutboxCrashTest, EveryCommittedMessageArrivesOnceInOrderWhereverTheProgramDies)
{
    struct Case {
        const char* step;
        int occurrence;
    };
    // The number picks which time the step is reached: "saved" with 3 lets two messages pass that
    // step and stops at the third. The table so covers deaths with nothing sent, some sent, and a
    // sent row not yet deleted.
    const Case cases[] = {
        {"row-committed", 1}, {"row-committed", 3}, {"accepted", 1}, {"accepted", 2}, {"saved", 1},
        {"saved", 3},         {"before-delete", 1}, {"before-delete", 2},
    };
    int folderIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.occurrence));
        const QString folder = file(QStringLiteral("run%1").arg(++folderIndex));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The server keeps the messages of earlier cases, so this run's begin at this index.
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
            // The key is looked up in the map filled by the queued lines, so a key's queued line
            // has to come before its row-committed line; otherwise an empty body would be recorded
            // as committed.
            if (parts.size() == 2 && parts[0] == QStringLiteral("row-committed") && !committed.contains(bodyOfKey[parts[1]]))
                committed << bodyOfKey[parts[1]];
        }

        // No kill step and no new bodies: whatever this child sends, it found in the folder.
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
            // Noted for each message of the run, matched or not, while arrived takes only known
            // keys. An unknown message makes the two lists differ in length below.
            serverIds << message.messageId;
        }
        // Every row that was durable before the kill arrived; rows the database finished while the program
        // stood frozen may have arrived too. Nothing arrived twice, and the order is the order of queueing.
        for (const QString& body : committed) EXPECT_EQ(arrived.count(body), 1) << body.toStdString();
        QStringList unique = arrived;
        unique.removeDuplicates();
        EXPECT_EQ(unique, arrived);
        const QStringList queued{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
        // Compares neighbours by their place in the queue. "one" and "three" give 0 < 2 and pass,
        // since a text whose row wasn't committed may be absent.
        for (qsizetype i = 1; i < arrived.size(); ++i)
            EXPECT_LT(queued.indexOf(arrived[i - 1]), queued.indexOf(arrived[i])) << "out of order";
        EXPECT_EQ(serverIds.size(), arrived.size()) << "nothing arrived that was not queued";

        // Sorted because the query returns ids by name and not by arrival. The row count is added
        // after the sorting so that it stays last, as in messageIdsIn.
        serverIds.sort();
        serverIds << QStringLiteral("outbox rows: 0");
        EXPECT_EQ(messageIdsIn(folder), serverIds) << "the history holds each message once";
        for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString path = files.next();
            EXPECT_FALSE(path.contains(QStringLiteral("/chat_outbox/"))) << path.toStdString();
        }
    }
}

TEST_F(OutboxCrashTest, EveryPictureArrivesOnceAndOpensFromItsOwnFileWhereverTheProgramDies)
{
    // Each step freezes the child the first time it is reached, so at most one of the two pictures
    // has come that far.
    const char* steps[] = {"prepared", "uploaded", "accepted", "before-delete"};
    int folderIndex = 0;
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        const QString folder = file(QStringLiteral("pictures%1").arg(++folderIndex));
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::size_t before = routes.messages().size();
        // The media routes are shared by the four runs as well, so earlier uploads are remembered
        // and left out of the count.
        std::set<QString> uploadsBefore;
        for (const auto& [mediaId, upload] : mediaRoutes.uploads()) uploadsBefore.insert(mediaId);

        const ChildRun first = run(folder, QString::fromLatin1(step), 1,
                                   {QStringLiteral("picture:one"), QStringLiteral("picture:two")});
        ASSERT_TRUE(first.killed) << first.lines.join(u'\n').toStdString();
        std::map<QString, QString> nameOfKey;
        for (const QString& line : first.lines) {
            const QStringList parts = line.split(u' ');
            if (parts.size() == 3 && parts[0] == QStringLiteral("queued")) nameOfKey[parts[1]] = parts[2].mid(8);
        }
        // With no queued names the loops below would have nothing to check and the run would pass
        // without testing anything.
        ASSERT_FALSE(nameOfKey.empty()) << first.lines.join(u'\n').toStdString();

        const ChildRun second = run(folder, QStringLiteral("-"), 0, {});
        ASSERT_FALSE(second.killed) << second.lines.join(u'\n').toStdString();
        EXPECT_TRUE(second.lines.contains(QStringLiteral("done"))) << second.lines.join(u'\n').toStdString();

        // Each queued picture arrived once, under one message id.
        std::map<QString, QString> messageOfName;
        for (std::size_t i = before; i < routes.messages().size(); ++i) {
            const auto& message = routes.messages()[i];
            const auto found = nameOfKey.find(QStringLiteral("pending-") + message.clientMessageId);
            ASSERT_NE(found, nameOfKey.end()) << "arrived without being queued";
            EXPECT_FALSE(messageOfName.contains(found->second)) << "arrived twice";
            messageOfName[found->second] = message.messageId;
        }
        // Stricter than for the texts: both pictures were reported as queued before the first
        // step, and both have to arrive, not just the one that was under way.
        EXPECT_EQ(messageOfName.size(), nameOfKey.size());

        // The sender's stored message opens its own encrypted file; the server holds the same bytes.
        SecureStore secrets(QDir(folder).filePath(QStringLiteral("secure")));
        // Opened over the child's own folder, since the stored body can be decrypted only with
        // that account's keys.
        crypto::CryptoService owner(secrets);
        const QString path = QDir(folder).filePath(QStringLiteral("documents/") +
                                                   store::LocalStore::databaseFileName(QStringLiteral("u1"), false));
        store::SqliteDatabase::OpenOptions options;
        auto db = runSync(store::SqliteDatabase::open(path, options));
        WorkerPools pools;
        const crypto::MediaFileCipher mediaCipher(pools);
        for (const auto& [name, messageId] : messageOfName) {
            SCOPED_TRACE(name.toStdString());
            const store::SqlParams id{messageId};
            const auto rows = runSync(db->query(
                QStringLiteral("SELECT body_local, media_local_path FROM messages WHERE id = ?"), id));
            ASSERT_EQ(rows.size(), 1u);
            const QString local = rows.front().text(u"media_local_path").value_or(QString());
            // The local body is the encrypted JSON manifest of the picture. It gives the media id
            // for finding the server's object and the facts needed to decrypt the file.
            const MediaAttachment manifest = MediaAttachment::fromJson(
                parseJson(runSync(owner.decryptLocal(rows.front().text(u"body_local").value_or(QString())))));
            EXPECT_EQ(contents(local), mediaRoutes.object(manifest.mediaId));
            // Written beside the run's folder and not inside it, so the scan of leftover files
            // below doesn't meet it. The run's index keeps the names apart between steps.
            const QString opened = file(QStringLiteral("opened-%1-%2").arg(folderIndex).arg(name));
            runSync(mediaCipher.decryptFile(crypto::encryptedFileFacts(manifest), local, opened));
            // Comparing with the bytes made from the name closes the circle: the file decrypts to
            // the picture that was first written.
            EXPECT_EQ(contents(opened), pictureBytes(name));
        }
        EXPECT_EQ(runSync(db->query(QStringLiteral("SELECT id FROM chat_outbox"))).size(), 0u);
        runSync(db->close());

        // No upload left open or made for nothing, and no file but the sent ones.
        std::size_t uploads = 0;
        for (const auto& [mediaId, upload] : mediaRoutes.uploads()) {
            if (uploadsBefore.contains(mediaId)) continue;
            ++uploads;
            EXPECT_TRUE(upload.uploaded) << mediaId.toStdString();
            EXPECT_TRUE(upload.uploadId.isEmpty()) << mediaId.toStdString();
        }
        // An upload started again under a new media id would push the count above the number of
        // messages, even if both were completed.
        EXPECT_EQ(uploads, messageOfName.size());
        int encrypted = 0;
        for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString found = files.next();
            EXPECT_FALSE(found.contains(QStringLiteral("/chat_outbox/"))) << found.toStdString();
            EXPECT_FALSE(found.endsWith(QStringLiteral(".preparing")) || found.endsWith(QStringLiteral(".upload")))
                << found.toStdString();
            EXPECT_FALSE(found.endsWith(QStringLiteral(".png")) && !found.contains(QStringLiteral("/media_prepared/")))
                << "a picture outside the ready copies: " << found.toStdString();
            // One encrypted file per sent picture is to be kept; a second one would be left from
            // the attempt that was cut off.
            if (found.contains(QStringLiteral("/media_encrypted/"))) ++encrypted;
        }
        EXPECT_EQ(encrypted, int(messageOfName.size()));
    }
}

} // namespace
} // namespace kavo::test
