// Deleting messages: the rows and receipts they leave, their media files (exact names, own folders only),
// switches that wait for a deletion, and the scan for placeholder bodies.
#include "platform/folders.h"
#include "store/media_cleanup.h"
#include "store/sqlite_database.h"
#include "tests/store/history_fixture.h"
#include "tests/store/stored_messages.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::HistoryTest;
using kavo::store::test::stored;

namespace {

// Saves messages through the fixture's store, runs a deletion and then checks what is left: table
// rows read back with SQL, files in the media folders and the ids gathered in invalidated_. Store
// calls return pending results, so a test either waits at once with runSync or, where order
// matters, starts several and holds the database or the cipher with a gate until the wanted
// overlap exists. The rule that ties a file name to a message id is tested apart, without a store.
QSet<QString> setOf(std::initializer_list<QString> ids) { return QSet<QString>(ids); }

TEST(MediaEntryNames, AnIdADotAndOneExtensionExactly)
{
    struct Case {
        const char* name;
        QStringList ids;
        bool matches;
    };
    // After the id a name may carry one extension, plus a closing ".preparing". So "abc.def.jpg"
    // belongs to "abc.def" and not to "abc", while a bare "abc" or "abc." has no extension and
    // belongs to nobody.
    const std::vector<Case> cases = {
        {"abc.jpg", {QStringLiteral("abc")}, true},
        {"abc.jpg.preparing", {QStringLiteral("abc")}, true},
        {"abc.def.jpg", {QStringLiteral("abc")}, false}, // the copy of message "abc.def"
        {"abc.def.jpg", {QStringLiteral("abc.def")}, true},
        {"abcdef.jpg", {QStringLiteral("abc")}, false},
        {"abc", {QStringLiteral("abc")}, false},
        {"abc.", {QStringLiteral("abc")}, false},
        {"a%2Fb%20c.png", {QStringLiteral("a/b c")}, true},
        {"it's(1).png", {QStringLiteral("it's(1)")}, true},
        {"%C3%BC.m4a", {QStringLiteral("ü")}, true},
        {"xabc.jpg", {QStringLiteral("abc")}, false},
    };
    for (const auto& c : cases) {
        QSet<QString> ids(c.ids.begin(), c.ids.end());
        // The matcher takes the ids in both forms. For "a/b c" this set holds "a%2Fb%20c", which
        // is the form the file name "a%2Fb%20c.png" carries, since a slash can't stand in a file
        // name.
        QSet<QString> encoded;
        for (const auto& id : c.ids) encoded.insert(uriComponent(id));
        EXPECT_EQ(isMessageMediaEntry(QString::fromUtf8(c.name), ids, encoded), c.matches) << c.name;
    }
    // Pins down the exact escaping: slash, space and question mark become percent codes, while
    // -_.!~*'() stay as they are. A different set would give names that no longer match files
    // already on disk.
    EXPECT_EQ(uriComponent(QStringLiteral("a/b c?-_.!~*'()")), QStringLiteral("a%2Fb%20c%3F-_.!~*'()"));
}

class MessageDeletionTest : public HistoryTest {
protected:
    void save(const kavo::store::test::StoredMessage& message) { runSync(store_->messages().saveMessage(message.message())); }
    // Creates the folder as well as naming it, so a caller can put a file or a link there at once.
    // The price is that a test for a missing folder can't ask through this helper.
    static QString folderOf(const QString& root, const char* name)
    {
        const QString path = QDir(root).filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    }
    QString encrypted() const { return folderOf(folders().documents(), "media_encrypted"); }
    QString prepared() const { return folderOf(folders().applicationSupport(), "media_prepared"); }
    QString decrypted() const { return folderOf(folders().temporary(), "media_clear"); }
    // Writes a few bytes, so the file really exists before the deletion runs. The data is flushed
    // and the file closed when out goes out of scope. EXPECT is used because ASSERT can't return
    // from a function that yields a value.
    static QString touch(const QString& folder, const QString& name)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("media");
        return path;
    }
    // Reads the first selected column and sorts the result, so a comparison doesn't depend on the
    // order in which the database returns rows. A NULL shows up as an empty string.
    QStringList ids(const QString& sql)
    {
        QStringList out;
        for (const auto& row : rows(sql)) out << row.text(row.columns().front()).value_or(QString());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Gives the receipt as "ready/acked": "1/0" is ready but not acknowledged, and "none" means
    // that there is no row at all, which is a different outcome from "0/0".
    QString receipt(const QString& id)
    {
        const auto found = rows(QStringLiteral("SELECT ready, acked FROM unread_badge_receipts WHERE message_id = '%1'").arg(id));
        if (found.empty()) return QStringLiteral("none");
        return QStringLiteral("%1/%2").arg(*found.front().integer(u"ready")).arg(*found.front().integer(u"acked"));
    }
};

TEST_F(MessageDeletionTest, AMessageTakesItsOwnFilesAndNoOtherMessagesCopies)
{
    const QString storedFile = touch(encrypted(), QStringLiteral("abc.kavo"));
    save(stored(QStringLiteral("abc")).kind(MessageKind::image).mediaPath(storedFile));
    save(stored(QStringLiteral("abc.def")).kind(MessageKind::image));
    // Only the path is recorded here; gone.kavo is never created. Its prepared copy gone.pdf does
    // exist and must still be removed.
    save(stored(QStringLiteral("gone")).kind(MessageKind::file).mediaPath(QDir(encrypted()).filePath(QStringLiteral("gone.kavo"))));
    const QStringList removed = {touch(prepared(), QStringLiteral("abc.jpg")), touch(prepared(), QStringLiteral("abc.jpg.preparing")),
                                 touch(decrypted(), QStringLiteral("abc.png")), touch(prepared(), QStringLiteral("gone.pdf"))};
    const QStringList kept = {touch(prepared(), QStringLiteral("abc.def.jpg")), touch(prepared(), QStringLiteral("abcdef.jpg")),
                              touch(decrypted(), QStringLiteral("abc.def.png"))};
    // Loads the record so that it is certainly in the cache. Without this the later check that the
    // cache no longer holds "abc" could pass without the deletion having done anything.
    ASSERT_NE(runSync(store_->messages().loadMessageById(QStringLiteral("abc"))), nullptr);
    ASSERT_NE(store_->cachedMessage(QStringLiteral("abc")), nullptr);

    // The first stored file is missing: the others go all the same.
    runSync(store_->deletions().deleteMessages({QStringLiteral("gone"), QStringLiteral("abc"), QStringLiteral("abc"), QString()}));
    EXPECT_FALSE(QFile::exists(storedFile));
    for (const auto& path : removed) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const auto& path : kept) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    // The request named "abc" twice and also held an empty id, yet there is one notice, and its
    // set holds just the two real ids.
    ASSERT_EQ(invalidated_.size(), 1u);
    EXPECT_EQ(invalidated_.front(), setOf({QStringLiteral("abc"), QStringLiteral("gone")}));
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM messages")), QStringList({QStringLiteral("abc.def")}));
    EXPECT_EQ(store_->cachedMessage(QStringLiteral("abc")), nullptr);
    EXPECT_EQ(runSync(store_->messages().loadMessageById(QStringLiteral("abc"))), nullptr);
}

TEST_F(MessageDeletionTest, AStoredPathOutsideTheMediaFoldersIsKeptAndReported)
{
    const QString pictures = QDir(folder()).filePath(QStringLiteral("Pictures"));
    const QString original = touch(pictures, QStringLiteral("holiday.jpg"));
    // The link lies inside the encrypted folder but leads to Pictures. A path through it starts
    // with the right folder name, so comparing path text alone would wrongly accept it.
    ASSERT_TRUE(QFile::link(pictures, QDir(encrypted()).filePath(QStringLiteral("link"))));
    // Four ways to name a file that isn't the store's own: a plain outside path, one that climbs
    // out with "..", one through the link, and a relative path with no folder.
    const QStringList outside = {
        original,
        QDir(encrypted()).filePath(QStringLiteral("../../Pictures/holiday.jpg")),
        QDir(encrypted()).filePath(QStringLiteral("link/holiday.jpg")),
        QStringLiteral("holiday.jpg"),
    };
    const QString inside = touch(encrypted(), QStringLiteral("mine.kavo"));
    QStringList messages;
    for (int index = 0; index < outside.size(); ++index) {
        const QString id = QStringLiteral("m%1").arg(index);
        save(stored(id).kind(MessageKind::image).mediaPath(outside[index]));
        messages << id;
    }
    save(stored(QStringLiteral("mine")).kind(MessageKind::image).mediaPath(inside));
    messages << QStringLiteral("mine");
    runSync(store_->deletions().deleteMessages(messages));
    EXPECT_TRUE(QFile::exists(original));
    EXPECT_FALSE(QFile::exists(inside));
    // One log entry for each of the four outside paths and none for "mine". The rows go in all
    // five cases, so a refused file doesn't keep its message alive.
    EXPECT_EQ(log_.filter(QStringLiteral("outside the media folders")).size(), outside.size());
    EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM messages")).empty());
}

TEST_F(MessageDeletionTest, ReceiptsStayReadyAndPinsAndDeadlinesGo)
{
    save(stored(QStringLiteral("text")));
    // Removes the receipt and marks the message as acknowledged, so the deletion has to write a
    // new receipt from the message row. That is why "1/1" is expected for it below.
    exec(QStringLiteral("DELETE FROM unread_badge_receipts WHERE message_id = 'text'"));
    exec(QStringLiteral("UPDATE messages SET transport_acked = 1 WHERE id = 'text'"));
    save(stored(QStringLiteral("picture")).kind(MessageKind::image).readOnce()); // its receipt waits, not ready
    save(stored(QStringLiteral("outgoing")).outgoing());
    save(stored(QStringLiteral("call")).kind(MessageKind::call));
    exec(QStringLiteral("INSERT INTO conversation_pins (owner_id, peer_id, message_id) VALUES ('alice', 'bob', 'picture')"));
    exec(QStringLiteral("INSERT INTO read_delete_deadlines (message_id, delete_at) VALUES ('picture', '2030-01-01T00:00:00.000Z')"));
    ASSERT_EQ(receipt(QStringLiteral("picture")), QStringLiteral("0/0"));

    const QStringList removed = runSync(store_->deletions().deleteMessagesForPeer(QStringLiteral("bob")));
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()),
              setOf({QStringLiteral("text"), QStringLiteral("picture"), QStringLiteral("outgoing"), QStringLiteral("call")}));
    EXPECT_EQ(receipt(QStringLiteral("text")), QStringLiteral("1/1"));
    // The waiting receipt went from "0/0" to "1/0": deletion makes it ready but must not claim an
    // acknowledgement that never came.
    EXPECT_EQ(receipt(QStringLiteral("picture")), QStringLiteral("1/0"));
    EXPECT_EQ(receipt(QStringLiteral("outgoing")), QStringLiteral("none"));
    EXPECT_EQ(receipt(QStringLiteral("call")), QStringLiteral("none"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM conversation_pins")).empty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM read_delete_deadlines")).empty());
    // A second run finds no messages for the peer and answers with an empty list, so repeating the
    // call is harmless.
    EXPECT_TRUE(runSync(store_->deletions().deleteMessagesForPeer(QStringLiteral("bob"))).isEmpty());
}

TEST_F(MessageDeletionTest, NothingToDeleteTouchesNoDatabase)
{
    int statements = 0;
    // The hook goes in after the database is open, so statements run while opening it aren't
    // counted.
    runSync(store_->database())->setStatementHook([&](const QString&) { ++statements; });
    runSync(store_->deletions().deleteMessages({}));
    runSync(store_->deletions().deleteMessages({QString(), QString()}));
    EXPECT_EQ(runSync(store_->deletions().deleteMessagesWithBodies({})), 0);
    EXPECT_EQ(statements, 0);
    EXPECT_TRUE(invalidated_.empty());
}

TEST_F(MessageDeletionTest, ASwitchWaitsForTheDeletionInFlightAndADeletionDuringASwitchDoesNothing)
{
    save(stored(QStringLiteral("m1")));
    save(stored(QStringLiteral("m2")));
    // Kept now because the store points at another account's file by the time the rows are
    // checked.
    const QString aliceFile = store_->databasePath();
    kavo::test::Gate release;
    auto holding = holdDatabase(release); // the deletion's transaction queues behind this one
    // The order of these three calls is the test: the first deletion is accepted and queued, the
    // switch has to wait for it, and the second deletion comes while the switch is pending.
    auto deleting = store_->deletions().deleteMessages({QStringLiteral("m1")});
    auto switching = store_->selectAccount(QStringLiteral("dave"), false);
    auto during = store_->deletions().deleteMessages({QStringLiteral("m2")});
    EXPECT_TRUE(during.isReady()); // refused at once
    // Gives the switch a chance to go ahead wrongly. Without a turn of the event loop, its not
    // being ready would prove little.
    QCoreApplication::processEvents();
    EXPECT_FALSE(switching.isReady());
    EXPECT_EQ(store_->accountOwner(), QStringLiteral("alice"));

    release.open();
    runSync(std::move(holding));
    runSync(std::move(deleting));
    runSync(std::move(switching));
    runSync(std::move(during));
    EXPECT_EQ(store_->accountOwner(), QStringLiteral("dave"));
    QStringList left;
    // Reads alice's file directly, since the store now belongs to dave. Only m1 is gone; the
    // refused deletion left m2 in place.
    for (const auto& row : readRaw(aliceFile, QStringLiteral("SELECT id FROM messages"))) left << *row.text(u"id");
    EXPECT_EQ(left, QStringList({QStringLiteral("m2")}));
}

TEST_F(MessageDeletionTest, PlaceholderBodiesAreFoundAcrossPagesAndAChangedBodyIsKept)
{
    // Makes r000 to r449. The placeholder stands in r000, r100, r200, r300 and r400, and r007 has
    // a body without the "sealed:" prefix, which must not stop the scan.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 450) "
                        "INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status, burn_after_read, "
                        "message_type) SELECT printf('r%03d', i), 'bob', 0, CASE WHEN i % 100 = 0 THEN 'sealed:undecryptable' "
                        "WHEN i = 7 THEN 'broken' ELSE 'sealed:hello' END, '2026-01-01T00:00:00.000000Z', 'sent', 0, "
                        "'text' FROM n"));
    // Same placeholder body, but one message is outgoing and the other is an image. Both must
    // survive, as the scan takes incoming texts only.
    exec(QStringLiteral("INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status, burn_after_read, "
                        "message_type) VALUES ('mine', 'bob', 1, 'sealed:undecryptable', '2026-01-01T00:00:00.000000Z', "
                        "'sent', 0, 'text'), ('picture', 'bob', 0, 'sealed:undecryptable', "
                        "'2026-01-01T00:00:00.000000Z', 'sent', 0, 'image')"));
    kavo::test::Gate opening;
    cipher_.hold = &opening;
    auto scan = store_->deletions().deleteMessagesWithBodies({QStringLiteral("undecryptable"), QStringLiteral("unknown text")});
    // Waits until the scan is held while opening bodies, so the update of r100 below falls in the
    // middle of the scan and not before it.
    ASSERT_TRUE(kavo::test::pumpUntil([&] { return opening.waiters() > 0; }));
    exec(QStringLiteral("UPDATE messages SET body_local = 'sealed:undecryptable again' WHERE id = 'r100'"));
    opening.open();
    // Five placeholders less the changed r100 make four deletions. Of 450 + 2 rows, 448 then
    // remain.
    EXPECT_EQ(runSync(std::move(scan)), 4);
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM messages WHERE body_local LIKE 'sealed:undecryptable%'")),
              QStringList({QStringLiteral("mine"), QStringLiteral("picture"), QStringLiteral("r100")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM messages")).size(), 448u);
    EXPECT_EQ(receipt(QStringLiteral("r200")), QStringLiteral("1/0"));
}

TEST_F(MessageDeletionTest, ClearingDecryptedMediaRemovesOnlyThatFolder)
{
    // Must come before the first use of decrypted(), which would create the folder and spoil the
    // case of a missing one.
    runSync(store_->deletions().clearDecryptedMediaCache()); // no folder yet: nothing to do, no failure
    touch(QDir(decrypted()).filePath(QStringLiteral("nested")), QStringLiteral("a.png"));
    const QString ready = touch(prepared(), QStringLiteral("a.png"));
    runSync(store_->deletions().clearDecryptedMediaCache());
    // The path is built by hand because decrypted() would create the folder again and the check
    // could never pass.
    EXPECT_FALSE(QDir(QDir(folders().temporary()).filePath(QStringLiteral("media_clear"))).exists());
    EXPECT_TRUE(QFile::exists(ready));
}

} // namespace
