// The unread badge against the fake server: verification and publication, consumption after a complete
// inbox pass, recovery from a conflict, a mismatched acknowledgement or a server that went back, resending
// a stored request after a restart, the local count, and the sessions that never synchronise.
#include "tests/messaging/message_notices_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// One hour in microseconds, the unit plusMicros takes.
constexpr std::int64_t kHour = 3'600'000'000;
const QString kPublish = QStringLiteral("/push/local-unread");
const QString kConsume = QStringLiteral("/messages/consume");

// The badge keeps its state in the store: unread_badge_receipts marks which incoming messages the
// server knows as consumed, unread_badge_outbox holds the request text awaiting its
// acknowledgement, and unread_badge_state the last agreed revision and count. The tests compare
// these with the bodies the server got.
class UnreadBadgeTest : public MessageNoticesTest {
protected:
    UnreadBadgeService& badge() { return *notices.badge; }
    void sync() { runSync(badge().synchronizeUnreadState({})); }
    std::string syncFailure() { return failureOf(badge().synchronizeUnreadState({})); }

    // Stores incoming messages the server already took as consumed, so they count as unread here.
    void storeAcknowledged(const QStringList& ids)
    {
        for (const auto& id : ids) {
            // Both flags must be set. A message not yet acknowledged is left out of the published
            // count, and an open receipt would be reported after the next complete pass, adding a
            // consume request to tests about publishing.
            storeIncoming(id, QStringLiteral("alice"), clock.now());
            sql(QStringLiteral("UPDATE messages SET transport_acked = 1 WHERE id = ?"), {id});
            sql(QStringLiteral("UPDATE unread_badge_receipts SET acked = 1 WHERE message_id = ?"), {id});
        }
    }

    // An inbox pass that fetches nothing but reports itself complete by returning true. That opens
    // stored receipts for reporting and ends a recovery, so the local count is published again.
    void completeInboxPass()
    {
        auto pass = []() -> QCoro::Task<bool> { co_return true; };
        runSync(badge().reconcileUnreadInbox(QStringLiteral("tok-u1"), pass));
    }

    // The state belongs to one pair of server origin and token; a different token gives a
    // different key and so a fresh start.
    [[nodiscard]] QString key() const
    {
        return UnreadBadgeSync::sessionKey(server.origin().toString(QUrl::StripTrailingSlash), QStringLiteral("tok-u1"));
    }

    [[nodiscard]] std::optional<store::SqlRow> stateRow()
    {
        auto found = rows(QStringLiteral("SELECT * FROM unread_badge_state WHERE id = 1"));
        if (found.empty()) return std::nullopt;
        return found.front();
    }

    [[nodiscard]] std::optional<QString> storedIntent()
    {
        auto found = rows(QStringLiteral("SELECT payload_json FROM unread_badge_outbox"));
        if (found.empty()) return std::nullopt;
        return found.front().text(u"payload_json");
    }

    // Raw bytes and not parsed JSON, as a resend has to match the stored text byte for byte.
    [[nodiscard]] QList<QByteArray> posted(const QString& path) const
    {
        QList<QByteArray> out;
        for (const auto& body : push.bodies(path)) out << body;
        return out;
    }
};

TEST_F(UnreadBadgeTest, AFirstRunVerifiesAndPublishesAndASecondRunSendsNothing)
{
    // A publish takes the verified revision plus one, here 7 + 1 = 8, and replaces the server's
    // count of 2 with the local 1.
    push.revision = 7;
    push.count = 2;
    storeAcknowledged({QStringLiteral("m1")});

    sync();
    EXPECT_EQ(push.gets(), 1);
    EXPECT_EQ(posted(kPublish), (QList<QByteArray>{R"({"count":1,"revision":8})"}));
    const auto row = stateRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(u"session_key"), key());
    EXPECT_EQ(row->integer(u"revision"), 8);
    EXPECT_EQ(row->integer(u"published_count"), 1);
    EXPECT_EQ(row->integer(u"server_verified"), 1);
    EXPECT_FALSE(storedIntent());

    sync();
    EXPECT_EQ(push.gets(), 1);
    EXPECT_EQ(posted(kPublish).size(), 1);
}

TEST_F(UnreadBadgeTest, ReceiptsAreReportedOnlyAfterACompleteInboxPassInAscendingOrder)
{
    // Stored out of order, m2 before m1, so that sorted ids in the report cannot come from
    // insertion order.
    storeIncoming(QStringLiteral("m2"), QStringLiteral("alice"), clock.now());
    storeIncoming(QStringLiteral("m1"), QStringLiteral("bob"), clock.now());
    sync();
    EXPECT_EQ(posted(kPublish), (QList<QByteArray>{R"({"count":0,"revision":1})"}));

    bool reportedDuringPass = false;
    // Synchronises from inside the pass: the receipts must stay back, because the pass has not
    // returned true yet.
    auto pass = [&]() -> QCoro::Task<bool> {
        co_await badge().synchronizeUnreadState({});
        reportedDuringPass = !posted(kConsume).isEmpty();
        co_return true;
    };
    runSync(badge().reconcileUnreadInbox(QStringLiteral("tok-u1"), pass));
    EXPECT_FALSE(reportedDuringPass);

    // The consume request carries the count too: m1 and m2 count as unread now that they are being
    // acknowledged, and the revision goes from 1 to 2. No separate publish follows.
    sync();
    EXPECT_EQ(posted(kConsume),
              (QList<QByteArray>{R"({"message_ids":["m1","m2"],"local_unread_count":2,"local_unread_revision":2})"}));
    EXPECT_EQ(push.consumed, (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM messages WHERE transport_acked = 1")).size(), 2u);
    EXPECT_EQ(rows(QStringLiteral("SELECT message_id FROM unread_badge_receipts WHERE acked = 1")).size(), 2u);

    sync();
    EXPECT_EQ(posted(kConsume).size(), 1);
    EXPECT_EQ(posted(kPublish).size(), 1);
}

TEST_F(UnreadBadgeTest, AMismatchedAcknowledgementAdoptsTheServerSnapshotOnce)
{
    push.revision = 7;
    push.count = 2;
    storeAcknowledged({QStringLiteral("m1")});
    // The acknowledgement has the expected revision 8 but count 3 instead of 1. The run then
    // adopts the server's snapshot, still 7 and 2 as the scripted reply changed nothing there, and
    // publishes 2 at revision 8.
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"revision":8,"count":3})"));

    EXPECT_EQ(syncFailure(), "no failure");
    EXPECT_EQ(posted(kPublish),
              (QList<QByteArray>{R"({"count":1,"revision":8})", R"({"count":2,"revision":8})"}));
    const auto row = stateRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer(u"revision"), 8);
    EXPECT_EQ(row->integer(u"published_count"), 2);
    EXPECT_EQ(row->integer(u"recovery_count"), 2);

    // The server's count is published until the next complete inbox pass; then the local count again.
    sync();
    EXPECT_EQ(posted(kPublish).size(), 2);
    // Ends the recovery: recovery_count no longer overrides the local 1, which goes out at 8 + 1 =
    // 9.
    completeInboxPass();
    sync();
    EXPECT_EQ(posted(kPublish).last(), QByteArray(R"({"count":1,"revision":9})"));
}

TEST_F(UnreadBadgeTest, ASecondDisagreementInOneRunFailsAndTheNextRunResendsTheSameText)
{
    storeAcknowledged({QStringLiteral("m1")});
    // One disagreement per run is recovered; this second scripted reply meets the recovery's own
    // publish and fails the run.
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"revision":1,"count":3})"));
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"revision":1,"count":3})"));

    EXPECT_EQ(syncFailure(), "StateError: Unread ACK does not match durable intent");
    // The intent outlives the failure, because a mismatched reply does not settle whether the
    // server took the request. The next run sends the same text, count and revision included, and
    // clears it once acknowledged.
    const auto intent = storedIntent();
    ASSERT_TRUE(intent);
    EXPECT_EQ(posted(kPublish).last(), intent->toUtf8());

    sync();
    EXPECT_EQ(posted(kPublish).at(2), intent->toUtf8());
    EXPECT_FALSE(storedIntent());
}

TEST_F(UnreadBadgeTest, AFailedBackgroundSynchronisationIsLoggedAndNotRetriedUntilTheNextChange)
{
    runSync(diagnostics.enable(std::nullopt));
    storeAcknowledged({QStringLiteral("m1")});
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"revision":1,"count":3})"));
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"revision":1,"count":3})"));
    // Runs in the background, so the log line is the sign that the run has failed; diagnostics are
    // enabled first for that reason.
    badge().queueUnreadState();
    waitFor([&] { return diagnostics.text().contains(QStringLiteral("unread badge sync failed")); });
    EXPECT_TRUE(diagnostics.text().contains(QStringLiteral("Unread ACK does not match durable intent")));
    EXPECT_EQ(posted(kPublish).size(), 2);
}

TEST_F(UnreadBadgeTest, AConflictIsRecoveredOnceAndASecondConflictInTheSameRunPropagates)
{
    push.revision = 4;
    push.count = 6;
    storeAcknowledged({QStringLiteral("m1")});
    // After the 409 the run reads the snapshot again and publishes the server's count 6 at 4 + 1 =
    // 5, not the local 1.
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"detail":"conflict"})", 409));
    sync();
    EXPECT_EQ(push.gets(), 2); // the verification and the recovery's own snapshot
    EXPECT_EQ(posted(kPublish).last(), QByteArray(R"({"count":6,"revision":5})"));

    // Without a complete pass the recovered 6 would stay in force and the next run would have
    // nothing to send. Now the local 1 differs from it, so a publish goes out and meets the
    // conflicts.
    completeInboxPass();
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"detail":"conflict"})", 409));
    push.scriptedPublishReplies.push_back(FakeReply::json(R"({"detail":"conflict"})", 409));
    EXPECT_EQ(syncFailure(), "ApiException: conflict");
    EXPECT_TRUE(storedIntent());
}

TEST_F(UnreadBadgeTest, AStopBetweenTheRequestAndItsAcknowledgementResendsItWithoutConsumingTwice)
{
    storeIncoming(QStringLiteral("m1"), QStringLiteral("alice"), clock.now());
    sync();
    completeInboxPass();
    server.hold("POST", kConsume);
    auto interrupted = SharedTask<void>(badge().synchronizeUnreadState({}));
    waitFor([&] { return server.openHeld() == 1; });

    // The program stops; the server takes the request all the same.
    badge().cancelSession();
    // Sets the services up again over the same store, as a restart would. The hold is then lifted
    // for the resend, and releasing the first request lets the server process it although its
    // sender has been cancelled.
    install();
    server.unhold("POST", kConsume);
    server.releaseHeld();
    EXPECT_EQ(failureOf(interrupted.join()), "UnreadBadgeSessionChanged: ");
    const auto intent = storedIntent();
    ASSERT_TRUE(intent);

    sync();
    const auto sent = posted(kConsume);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0), intent->toUtf8());
    EXPECT_EQ(sent.at(1), intent->toUtf8());
    EXPECT_EQ(push.consumed, QStringList{QStringLiteral("m1")});
    EXPECT_FALSE(storedIntent());
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM messages WHERE transport_acked = 1")).size(), 1u);
    sync();
    EXPECT_EQ(posted(kConsume).size(), 2);
}

TEST_F(UnreadBadgeTest, AServerThatWentBackIsAdoptedOnceAndANewTokenStartsAfresh)
{
    storeAcknowledged({QStringLiteral("m1")});
    // Locally revision 10 is agreed, but the server answers 3. The server wins although its number
    // is lower: its count 5 is adopted and published at 3 + 1 = 4.
    sql(QStringLiteral("INSERT INTO unread_badge_state (id, session_key, revision, published_count, server_verified) "
                       "VALUES (1, ?, 10, 1, 1)"), {key()});
    push.revision = 3;
    push.count = 5;

    sync();
    EXPECT_EQ(posted(kPublish), (QList<QByteArray>{R"({"count":5,"revision":4})"}));
    EXPECT_EQ(stateRow()->integer(u"revision"), 4);
    EXPECT_EQ(stateRow()->integer(u"recovery_count"), 5);

    routes.addSession("tok-u2", QStringLiteral("u1"));
    signIn(QStringLiteral("tok-u2"));
    // The new token's key does not match the stored state, so neither revision 4 nor the recovered
    // 5 carries over: the local 1 goes out at 1 + 1 = 2.
    push.revision = 1;
    sync();
    EXPECT_EQ(stateRow()->text(u"session_key"),
              UnreadBadgeSync::sessionKey(server.origin().toString(QUrl::StripTrailingSlash), QStringLiteral("tok-u2")));
    EXPECT_EQ(posted(kPublish).last(), QByteArray(R"({"count":1,"revision":2})"));
}

TEST_F(UnreadBadgeTest, TheLastRevisionCannotBeExceeded)
{
    storeAcknowledged({QStringLiteral("m1")});
    // Local and server revisions agree, so no recovery steps in. The local 1 differs from the
    // published 0 and needs a further revision, which the limit refuses before a post.
    sql(QStringLiteral("INSERT INTO unread_badge_state (id, session_key, revision, published_count, server_verified) "
                       "VALUES (1, ?, ?, 0, 1)"), {key(), store::sqlInt(UnreadBadgeSync::maxRevision)});
    push.revision = UnreadBadgeSync::maxRevision;
    EXPECT_EQ(syncFailure(), "StateError: Unread revision exhausted");
    EXPECT_TRUE(posted(kPublish).isEmpty());
}

TEST_F(UnreadBadgeTest, TheLocalCountLeavesOutReadRecalledExpiredReadOnceAndDeadlineMessages)
{
    storeIncoming(QStringLiteral("plain"), QStringLiteral("alice"), clock.now());
    // A read-once message counts at one hour old and no longer at 25 hours, so the cut-off lies
    // between the two.
    storeIncoming(QStringLiteral("fresh-once"), QStringLiteral("alice"), clock.now().plusMicros(-kHour), true);
    storeIncoming(QStringLiteral("old-once"), QStringLiteral("alice"), clock.now().plusMicros(-25 * kHour), true);
    storeIncoming(QStringLiteral("recalled"), QStringLiteral("alice"), clock.now());
    storeIncoming(QStringLiteral("deadline"), QStringLiteral("alice"), clock.now());
    storeIncoming(QStringLiteral("read"), QStringLiteral("alice"), clock.now());
    // Acknowledges all six, so that a message missing from the count is missing for its own reason
    // and not for an open receipt.
    sql(QStringLiteral("UPDATE messages SET transport_acked = 1"));
    sql(QStringLiteral("UPDATE messages SET status = 'recalled' WHERE id = 'recalled'"));
    sql(QStringLiteral("UPDATE messages SET read_at = created_at WHERE id = 'read'"));
    sql(QStringLiteral("INSERT INTO read_delete_deadlines (message_id, delete_at) VALUES ('deadline', ?)"),
        {clock.now().toIso()});
    runSync(localStore->messages().saveMessage(ChatMessage(QStringLiteral("mine"), QStringLiteral("alice"), true, QStringLiteral("x"),
                                                clock.now(), QStringLiteral("sent"), false)));

    sync();
    // plain and fresh-once remain; the saved own message is not unread either.
    EXPECT_EQ(posted(kPublish), (QList<QByteArray>{R"({"count":2,"revision":1})"}));
}

TEST_F(UnreadBadgeTest, AnEmptyTokenIsRefusedAndALinkedComputerTouchesNothing)
{
    const auto run = [&](QString token) {
        return badge().badgeSync().sync(lifecycle->api(), std::move(token), [] { return true; });
    };
    EXPECT_EQ(failureOf(run(QString())), "ArgumentError: Invalid argument (fixedToken): must not be empty");

    const QByteArray claims = R"({"scope":"device-auth-v2","sub":"u1","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","did":"inst-7","exp":1767225600})";
    signIn(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
           + QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".sig"));
    bool passRan = false;
    // The flag shows whether the pass was started; on a linked computer reconcileUnreadInbox
    // returns without running it.
    auto pass = [&]() -> QCoro::Task<bool> {
        passRan = true;
        co_return true;
    };
    sync();
    runSync(badge().reconcileUnreadInbox(*state_->session().token, pass));
    EXPECT_FALSE(passRan);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(stateRow());
}

TEST_F(UnreadBadgeTest, TheActivityCountReachesTheChannelOnlyWhenNotificationsMayShowIt)
{
    channel->answers[QStringLiteral("setMessageNotificationBadgeCount")] = QVariant();
    state_->contacts().requests.append(ContactInvite{});
    runSync(badge().applyMessageNotificationBadge());
    EXPECT_TRUE(channel->calls.isEmpty()); // no permission on this platform

    state_->onboarding().notificationPermissionGranted = true;
    runSync(badge().applyMessageNotificationBadge());
    const auto arguments = channel->lastArguments.at(QStringLiteral("setMessageNotificationBadgeCount"));
    EXPECT_EQ(arguments.value(QStringLiteral("count")).toInt(), 1);
    EXPECT_EQ(arguments.value(QStringLiteral("title")).toString(), state_->t().call(QStringLiteral("appName")));
    EXPECT_EQ(arguments.value(QStringLiteral("body")).toString(), QStringLiteral("You have 1 new encrypted message."));

    // A count of 0 always goes out; without a native side that ends quietly.
    state_->contacts().requests.clear();
    // With no answer set the channel acts as if no native side existed. The call is still
    // recorded, as the second after the one with count 1, and no error comes out.
    channel->answers.clear();
    runSync(badge().applyMessageNotificationBadge());
    EXPECT_EQ(channel->calls.size(), 2);
}

} // namespace
} // namespace kavo::test
