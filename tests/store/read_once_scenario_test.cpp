// One conversation from saving to nothing: read marks, read-once countdowns on the virtual clock, purges
// at exactly their time, and the deletion of what is left, with every file and cached copy.
#include "platform/folders.h"
#include "store/conversation_preview.h"
#include "tests/store/history_fixture.h"
#include "tests/store/stored_messages.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::HistoryTest;
using kavo::store::test::stored;

namespace {

// The test is one long story on a virtual clock, so each step depends on the time and rows left by
// those before it. Inserting an `advance` early shifts every later deadline check.
class ReadOnceScenarioTest : public HistoryTest {
protected:
    // Creates the folder if needed and returns the full path of the new file. The file is closed
    // on return, so a later existence check depends on the purge alone.
    static QString touch(const QString& root, const char* folder, const QString& name)
    {
        const QString dir = QDir(root).filePath(QString::fromLatin1(folder));
        QDir().mkpath(dir);
        QFile out(QDir(dir).filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("media");
        return out.fileName();
    }
    QStringList purge() { return runSync(store_->readState().deleteExpiredReadDeleteMessages()); }
    // This counts result rows, so queries select a constant per match. A `COUNT(*)` query would
    // give 1 here whatever it found.
    std::size_t count(const QString& sql) { return rows(sql).size(); }
};

TEST_F(ReadOnceScenarioTest, AConversationFromSavedToGone)
{
    // All times below are offsets from this moment. The text is shown at 0 s for 30 s and is due
    // at 30 s. The picture is opened at 10 s for 60 s and is due at 70 s. The unseen message was
    // made an hour earlier and is due at 23 h.
    const Timestamp t0 = clock_.now();
    const QString encrypted = touch(folders().documents(), "media_encrypted", QStringLiteral("pic.kavo"));
    // These paths are not given to the message, unlike the encrypted one. The purge has to find
    // the copies itself; they share the stem `pic` with the message id and the encrypted file.
    const QStringList copies = {touch(folders().applicationSupport(), "media_prepared", QStringLiteral("pic.jpg")),
                                touch(folders().temporary(), "media_clear", QStringLiteral("pic.png"))};
    for (const auto& message :
         {stored(QStringLiteral("text")).readOnce(), stored(QStringLiteral("pic")).readOnce().kind(MessageKind::image).mediaPath(encrypted),
          stored(QStringLiteral("plain")), stored(QStringLiteral("unseen")).readOnce().created(t0.plusMillis(-3'600'000))})
        runSync(store_->messages().saveMessage(message.message()));
    // The pin rows are written directly, so the purge of the picture has both a local pin to
    // remove and a shared one to withdraw.
    exec(QStringLiteral("INSERT INTO conversation_pins (owner_id, peer_id, message_id) VALUES ('alice', 'bob', 'pic')"));
    exec(QStringLiteral("INSERT INTO shared_pin_versions (owner_id, peer_id, revision, desired_message_id) "
                        "VALUES ('alice', 'bob', 3, 'pic')"));

    // The conversation is shown: everything shown is read, the text starts counting, the picture waits.
    ChatHistoryQuery all;
    const MessageWindow window = runSync(store_->messages().loadMessages(QStringLiteral("bob"), all));
    // The window is copied so that the unseen message can be taken out of the list; it then stays
    // unread and gets no countdown.
    MessageList shown(*window);
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](const MessageRecord& m) { return m->id == u"unseen"; }),
                shown.end());
    ASSERT_EQ(shown.size(), 3u);
    runSync(store_->readState().markMessagesRead(shown));
    EXPECT_EQ(runSync(store_->previews().loadContactMessageHints()).find(QStringLiteral("bob"))->unreadCount, 1); // "unseen"
    const auto deadlines = runSync(store_->readState().ensureReadDeleteDeadlines(shown, 30));
    // Of the three shown, the plain message is not read-once and the picture has not been opened,
    // which leaves the text.
    ASSERT_EQ(deadlines.size(), 1u);
    EXPECT_EQ(deadlines.at(QStringLiteral("text")), t0.plusMillis(30'000));

    // Ten seconds later the picture is opened for at least a minute.
    clock_.advance(std::chrono::seconds(10));
    const MessageRecord picture = store_->cachedMessage(QStringLiteral("pic"));
    // The cached record is dereferenced below, so the test stops here if the cache has lost it.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(runSync(store_->readState().ensureReadDeleteDeadline(*picture, 60)), t0.plusMillis(70'000));

    // The clock stood at 10 s, so this brings it to 29.999999 s.
    clock_.advance(std::chrono::microseconds(19'999'999));
    EXPECT_TRUE(purge().isEmpty()); // a microsecond early
    clock_.advance(std::chrono::microseconds(1));
    // At exactly 30 s the text is due: the limit itself counts. The picture has 40 s left.
    EXPECT_EQ(purge(), QStringList({QStringLiteral("text")}));
    EXPECT_NE(store_->historyStamp(QStringLiteral("bob")).version, 0u);

    clock_.advance(std::chrono::seconds(40));
    // 30 s plus 40 s is 70 s, again exactly the deadline.
    EXPECT_EQ(purge(), QStringList({QStringLiteral("pic")}));
    EXPECT_FALSE(QFile::exists(encrypted));
    for (const auto& copy : copies) EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
    // Guards the read of the last invalidation, which must name the picture.
    ASSERT_FALSE(invalidated_.empty());
    EXPECT_TRUE(invalidated_.back().contains(QStringLiteral("pic")));
    EXPECT_EQ(store_->cachedMessage(QStringLiteral("pic")), nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT 1 FROM conversation_pins")), 0u);
    EXPECT_EQ(count(QStringLiteral("SELECT 1 FROM shared_pin_cleanup WHERE message_id = 'pic'")), 1u); // withdrawn on the server

    // The never-shown read-once message goes a day after it was made.
    clock_.advance(std::chrono::hours(23) - std::chrono::seconds(71));
    // The clock is at 70 s + 23 h - 71 s, one second short of 23 h. The message was made an hour
    // before the start, so its age is one second under a day.
    EXPECT_TRUE(purge().isEmpty());
    clock_.advance(std::chrono::seconds(1));
    EXPECT_EQ(purge(), QStringList({QStringLiteral("unseen")}));

    // The other three were purged already, so the deletion reports just the one it removed itself.
    EXPECT_EQ(runSync(store_->deletions().deleteMessagesForPeer(QStringLiteral("bob"))), QStringList({QStringLiteral("plain")}));
    EXPECT_EQ(count(QStringLiteral("SELECT 1 FROM messages")), 0u);
    EXPECT_EQ(count(QStringLiteral("SELECT 1 FROM read_delete_deadlines")), 0u);
    // Both ways of leaving end alike: purged and deleted messages vanish from the record cache and
    // from the memory of what was read.
    for (const char* id : {"text", "pic", "plain", "unseen"}) {
        EXPECT_EQ(store_->cachedMessage(QString::fromLatin1(id)), nullptr) << id;
        EXPECT_FALSE(store_->remembersRead(QString::fromLatin1(id))) << id;
    }
    EXPECT_TRUE(runSync(store_->messages().loadMessages(QStringLiteral("bob"), all))->empty());
    // The receipts stay for the badge sync, and their notifications may go.
    EXPECT_EQ(runSync(store_->receipts().pendingUnreadBadgeReceipts()).size(), 4);
    EXPECT_EQ(runSync(store_->receipts().dismissibleMessageNotificationIds({QStringLiteral("text"), QStringLiteral("plain")})).size(), 2);
}

} // namespace
