// Unread-badge receipts: which messages get one, pages of 200 in id order, and the notification id queries.
#include "store/sqlite_database.h"
#include "tests/store/history_fixture.h"
#include "tests/store/stored_messages.h"
#include "tests/support/gate.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::HistoryTest;
using kavo::store::test::recordOf;
using kavo::store::test::stored;

namespace {

class UnreadBadgeTest : public HistoryTest {
protected:
    void save(const kavo::store::test::StoredMessage& message) { runSync(store_->messages().saveMessage(message.message())); }
    // "ready/acked" of a message's receipt, or "none".
    QString receipt(const QString& id)
    {
        const auto found = rows(QStringLiteral("SELECT ready, acked FROM unread_badge_receipts WHERE message_id = '%1'").arg(id));
        if (found.empty()) return QStringLiteral("none");
        return QStringLiteral("%1/%2").arg(*found.front().integer(u"ready")).arg(*found.front().integer(u"acked"));
    }
    // Ready, unacknowledged receipts prefix000, prefix001, ... in one statement.
    void insertReceipts(int count, const QString& prefix)
    {
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                            "INSERT INTO unread_badge_receipts (message_id, ready, acked) "
                            "SELECT ? || printf('%03d', i), 1, 0 FROM n"),
             {sqlInt(count), prefix});
    }
    static QSet<QString> asSet(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()); }
};

TEST_F(UnreadBadgeTest, QueuedReceiptsOnlyForIncomingMessagesThatStillNeedOne)
{
    save(stored(QStringLiteral("picture")).kind(MessageKind::image));
    save(stored(QStringLiteral("outgoing")).outgoing());
    save(stored(QStringLiteral("call")).kind(MessageKind::call));
    save(stored(QStringLiteral("acked")));
    exec(QStringLiteral("DELETE FROM unread_badge_receipts WHERE message_id = 'acked'"));
    exec(QStringLiteral("UPDATE messages SET transport_acked = 1 WHERE id = 'acked'"));
    save(stored(QStringLiteral("text")));
    exec(QStringLiteral("DELETE FROM unread_badge_receipts WHERE message_id = 'text'"));

    runSync(store_->receipts().queueUnreadBadgeReceipts({QStringLiteral("unknown"), QStringLiteral("picture"), QStringLiteral("outgoing"),
                                              QStringLiteral("call"), QStringLiteral("acked"), QStringLiteral("text"),
                                              QString(), QStringLiteral("unknown")}));
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("unknown"), QStringLiteral("1/0")},  {QStringLiteral("picture"), QStringLiteral("0/0")},
        {QStringLiteral("outgoing"), QStringLiteral("none")}, {QStringLiteral("call"), QStringLiteral("none")},
        {QStringLiteral("acked"), QStringLiteral("none")},    {QStringLiteral("text"), QStringLiteral("1/0")},
    };
    for (const auto& [id, state] : expected) EXPECT_EQ(receipt(id), state) << id.toStdString();
}

TEST_F(UnreadBadgeTest, PendingReceiptsComeInPagesOf200AndAnAcknowledgedOneNeverAgain)
{
    insertReceipts(450, QStringLiteral("m"));
    const QStringList first = runSync(store_->receipts().pendingUnreadBadgeReceipts());
    ASSERT_EQ(first.size(), 200);
    EXPECT_EQ(first.front(), QStringLiteral("m000"));
    EXPECT_EQ(first.back(), QStringLiteral("m199"));
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));

    exec(QStringLiteral("UPDATE unread_badge_receipts SET acked = 1 WHERE message_id <= 'm199'"));
    const QStringList second = runSync(store_->receipts().pendingUnreadBadgeReceipts());
    ASSERT_EQ(second.size(), 200);
    EXPECT_EQ(second.front(), QStringLiteral("m200"));
    EXPECT_TRUE((asSet(first) & asSet(second)).isEmpty());
}

TEST_F(UnreadBadgeTest, AMediumCountsOnlyWithItsReadyFileAndTheIdsAfterItStillCome)
{
    insertReceipts(200, QStringLiteral("t"));
    // Sorted before every text id: "a-video" without its file, "b-video" with it.
    const QString ready = file(QStringLiteral("b-video.mp4"));
    QFile readyFile(ready);
    ASSERT_TRUE(readyFile.open(QIODevice::WriteOnly));
    readyFile.write("x");
    readyFile.close();
    for (const QString& id : {QStringLiteral("a-video"), QStringLiteral("b-video")}) {
        save(stored(id).kind(MessageKind::video));
        const QString path = id == u"a-video" ? file(QStringLiteral("a-video.mp4")) : ready;
        exec(QStringLiteral("UPDATE messages SET transport_ready_path = ? WHERE id = ?"), {path, id});
        exec(QStringLiteral("UPDATE unread_badge_receipts SET ready = 1 WHERE message_id = ?"), {id});
    }
    const QStringList pending = runSync(store_->receipts().pendingUnreadBadgeReceipts());
    ASSERT_EQ(pending.size(), 200);
    EXPECT_EQ(pending.front(), QStringLiteral("b-video"));
    EXPECT_FALSE(pending.contains(QStringLiteral("a-video")));
    EXPECT_EQ(pending.back(), QStringLiteral("t198")); // the page after the skipped one was read too
}

TEST_F(UnreadBadgeTest, ResolvedAndDismissibleIds)
{
    save(stored(QStringLiteral("unread")));
    save(stored(QStringLiteral("read")));
    save(stored(QStringLiteral("deleted")));
    save(stored(QStringLiteral("counting")).readOnce());
    save(stored(QStringLiteral("mine")).outgoing());
    save(stored(QStringLiteral("recalled")).status(QStringLiteral("recalled")));
    runSync(store_->readState().markMessagesRead({recordOf(stored(QStringLiteral("read")))}));
    runSync(store_->readState().ensureReadDeleteDeadlines({recordOf(stored(QStringLiteral("counting")).readOnce())}, 30));
    runSync(store_->deletions().deleteMessage(QStringLiteral("deleted")));
    exec(QStringLiteral("INSERT INTO unread_badge_receipts (message_id, ready, acked) VALUES ('notyet', 0, 0)"));

    const QStringList asked = {QStringLiteral("unread"), QStringLiteral("read"),    QStringLiteral("deleted"),
                               QStringLiteral("counting"), QStringLiteral("mine"), QStringLiteral("recalled"),
                               QStringLiteral("notyet"), QStringLiteral("stranger"), QStringLiteral("read")};
    EXPECT_EQ(runSync(store_->receipts().resolvedMessageNotificationIds(asked)),
              asSet({QStringLiteral("unread"), QStringLiteral("read"), QStringLiteral("deleted"), QStringLiteral("counting"),
                     QStringLiteral("mine"), QStringLiteral("recalled")}));
    const QStringList dismissible = runSync(store_->receipts().dismissibleMessageNotificationIds(asked));
    EXPECT_EQ(dismissible.size(), asSet(dismissible).size());
    EXPECT_EQ(asSet(dismissible),
              asSet({QStringLiteral("read"), QStringLiteral("deleted"), QStringLiteral("counting"), QStringLiteral("recalled")}));
    EXPECT_TRUE(runSync(store_->receipts().pendingUnreadBadgeReceipts()).contains(QStringLiteral("deleted")));

    runSync(store_->readState().markMessagesRead({recordOf(stored(QStringLiteral("unread")))}));
    EXPECT_TRUE(runSync(store_->receipts().dismissibleMessageNotificationIds({QStringLiteral("unread")})).contains(QStringLiteral("unread")));
}

TEST_F(UnreadBadgeTest, BadgeJobsRunOneAtATimeAndAFailureStaysWithItsCaller)
{
    kavo::test::Gate firstHeld;
    QStringList ran;
    auto first = store_->receipts().serializeUnreadBadge([&]() -> QCoro::Task<int> {
        ran << QStringLiteral("first");
        co_await firstHeld.wait();
        throw StateError("badge sync failed");
    });
    auto second = store_->receipts().serializeUnreadBadge([&]() -> QCoro::Task<QString> {
        ran << QStringLiteral("second");
        co_return QStringLiteral("synced");
    });
    EXPECT_EQ(ran, QStringList({QStringLiteral("first")})); // the second waits for the first
    firstHeld.open();
    EXPECT_EQ(kavo::test::failureOf(std::move(first)), "StateError: badge sync failed");
    EXPECT_EQ(runSync(std::move(second)), QStringLiteral("synced"));
    EXPECT_EQ(ran, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
}

} // namespace
