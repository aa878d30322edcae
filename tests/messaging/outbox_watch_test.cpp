// Watching and steering the outbox: the delivery wait with its window, cancel and withdrawal, the views
// for the conversation list, and manual retries.
#include "base/api_exception.h"
#include "tests/messaging/messaging_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// The delivery tests queue a text in the fixture's outbox, start a wait on its entry and read the
// Outcome: done, then message or error. Two callbacks record what the Outcome does not hold: a
// message sent although its wait had ended, and the network failures reported while waiting.
// Server behaviour is arranged beforehand through scripted exceptions or held requests.
class OutboxWatchTest : public MessagingTest {
protected:
    std::shared_ptr<Outcome> deliver(const std::shared_ptr<OutboxEntry>& entry,
                                     std::shared_ptr<DeliveryCancel> cancel = nullptr)
    {
        // Both callbacks write into the fixture, so they may run only while the fixture lives.
        // Without a cancel object the wait ends by delivery, failure or the disposal of the
        // outbox.
        return started(outbox->delivery(
            entry, std::move(cancel), [this](const ChatMessage& message) { sentAfterAll << message.id; },
            [this] { ++networkFailures; }));
    }
    QStringList sentAfterAll;
    int networkFailures = 0;
};

TEST_F(OutboxWatchTest, ADeliveryEndsWithTheSentMessage)
{
    const auto entry = queueText(QStringLiteral("hi"));
    const auto delivery = deliver(entry);
    waitFor([&] { return delivery->done; });
    ASSERT_TRUE(delivery->message) << delivery->error;
    EXPECT_EQ(delivery->message->id, QStringLiteral("srv-1"));
    // The message already arrived as the result of the wait. Reporting it here too would hand the
    // same message over twice.
    EXPECT_TRUE(sentAfterAll.isEmpty());
}

TEST_F(OutboxWatchTest, ARefusedDeliveryFailsWithTheErrorAndTheEntryIsWithdrawn)
{
    // Scripted before the text is queued, so the failure is in place whenever the first attempt
    // runs.
    scripted.push_back(std::make_exception_ptr(ApiException("Message is blocked", 400)));
    const auto entry = queueText(QStringLiteral("hi"));
    const auto delivery = deliver(entry);
    waitFor([&] { return delivery->done; });
    EXPECT_EQ(delivery->error, "ApiException: Message is blocked");
    // The error may be known before the withdrawal is finished, so this waits separately. Memory
    // and stored rows are both checked, because a row left behind would outlive the entry.
    waitFor([&] { return outbox->entries().empty() && storedRows() == 0; });
}

TEST_F(OutboxWatchTest, ANetworkFailureInsideTheWindowIsWaitedOut)
{
    // Three failures are scripted but one report is expected below, so the callback does not run
    // once per scripted failure.
    for (int i = 0; i < 3; ++i) scripted.push_back(std::make_exception_ptr(SocketError("down")));
    const auto entry = queueText(QStringLiteral("hi"));
    const auto delivery = deliver(entry);
    drive([&] { return settled(entry); });
    EXPECT_EQ(networkFailures, 1);
    // The entry has settled after its failure, yet the wait stays open. Moving the clock by 4 s
    // lets a later attempt run, and that one delivers.
    EXPECT_FALSE(delivery->done);
    clock.advance(4s);
    waitFor([&] { return delivery->done; });
    EXPECT_TRUE(delivery->message) << delivery->error;
}

TEST_F(OutboxWatchTest, ANetworkFailureThatOutlastsTheWindowEndsTheWaitAndWithdraws)
{
    // The script must not run dry during the wait: once it is empty an attempt could succeed, and
    // the wait would end with a message instead of the error.
    for (int i = 0; i < 60; ++i) scripted.push_back(std::make_exception_ptr(SocketError("down")));
    const auto entry = queueText(QStringLiteral("hi"));
    const auto delivery = deliver(entry);
    drive([&] { return delivery->done; });
    EXPECT_EQ(delivery->error, "SocketError: down");
    // A lower bound is enough. Two reports show that the wait survived the first failure and ended
    // on a later one.
    EXPECT_GE(networkFailures, 2);
    waitFor([&] { return outbox->entries().empty(); });
}

TEST_F(OutboxWatchTest, AHeldEntryIsWaitedForWithoutLimit)
{
    // Locking comes before queueing, so the entry is held from the start. The 120 s then pass
    // without ending the wait, as the limit for network failures does not apply here.
    lock();
    const auto entry = queueText(QStringLiteral("hi"));
    const auto delivery = deliver(entry);
    clock.advance(120s);
    EXPECT_FALSE(delivery->done);
    unlock();
    waitFor([&] { return delivery->done; });
    EXPECT_TRUE(delivery->message) << delivery->error;
}

TEST_F(OutboxWatchTest, CancellingEndsTheWaitAtOnceAndAMessageSentAfterAllIsHandedBack)
{
    // The held request keeps the send undecided: it has reached the server, but no answer has come
    // back when the cancel arrives.
    server.hold("POST", QStringLiteral("/messages/send"));
    const auto entry = queueText(QStringLiteral("hi"));
    const auto cancel = std::make_shared<DeliveryCancel>();
    const auto delivery = deliver(entry, cancel);
    waitFor([&] { return server.count("POST", QStringLiteral("/messages/send")) == 1; });
    cancel->cancel();
    // Checked without waitFor, so cancel() itself has to end the wait, before the server answers.
    EXPECT_EQ(delivery->error, "OutboxSendCancelled: Send cancelled");
    server.releaseHeld();
    waitFor([&] { return !sentAfterAll.isEmpty(); });
    EXPECT_EQ(sentAfterAll, QStringList{QStringLiteral("srv-1")});
    EXPECT_TRUE(outbox->entries().empty());
}

TEST_F(OutboxWatchTest, CancellingAnAttemptThatFailsRemovesTheEntry)
{
    routes.refuseNext(400, "Message is blocked");
    server.hold("POST", QStringLiteral("/messages/send"));
    const auto entry = queueText(QStringLiteral("hi"));
    const auto cancel = std::make_shared<DeliveryCancel>();
    const auto delivery = deliver(entry, cancel);
    waitFor([&] { return server.count("POST", QStringLiteral("/messages/send")) == 1; });
    cancel->cancel();
    // The release delivers the 400 prepared above. The entry goes, nothing is handed back, and the
    // refusal does not replace the cancel error.
    server.releaseHeld();
    waitFor([&] { return outbox->entries().empty(); });
    EXPECT_TRUE(sentAfterAll.isEmpty());
    EXPECT_EQ(delivery->error, "OutboxSendCancelled: Send cancelled");
}

TEST_F(OutboxWatchTest, DisposingTheOutboxEndsTheWait)
{
    lock();
    const auto delivery = deliver(queueText(QStringLiteral("hi")));
    outbox->dispose();
    EXPECT_EQ(delivery->error, "StateError: Send session is no longer active");
}

TEST_F(OutboxWatchTest, ListViewsAndManualRetry)
{
    lock();
    const auto a = queueText(QStringLiteral("a"));
    const auto b = queueText(QStringLiteral("b"));
    const auto c = queueText(QStringLiteral("c"));
    const auto other = queueText(QStringLiteral("d"), QStringLiteral("carol"));
    // While nothing has failed, the newest entry stands for the conversation: c, not a or b.
    EXPECT_EQ(outbox->shownFor(QStringLiteral("bob")), c);
    EXPECT_EQ(outbox->shownFor(QStringLiteral("nobody")), nullptr);
    EXPECT_EQ(outbox->latestActivity().at(QStringLiteral("bob")), c->createdAt);
    EXPECT_EQ(outbox->latestActivity().at(QStringLiteral("carol")), other->createdAt);

    // A refused first message stands for the conversation, blocks nothing, and goes out on a manual retry.
    scripted.push_back(std::make_exception_ptr(ApiException("Message is blocked", 400)));
    // Ties the refusal to bob, so that carol's send cannot use it up.
    scriptedFor = QStringLiteral("bob");
    unlock();
    // Four entries were queued and b, c and d go out, which leaves the refused a.
    waitFor([&] { return outbox->entries().size() == 1; });
    EXPECT_EQ(outbox->shownFor(QStringLiteral("bob")), a);
    EXPECT_FALSE(outbox->waitingForNetwork(QStringLiteral("bob")));
    // Set by hand to imitate an attempt under way. It must be false again before the next retry,
    // or that one would be ignored as well.
    a->sending = true;
    outbox->retry(a->key());
    EXPECT_EQ(a->failure, OutboxFailure::refused) << "a retry of an entry being sent does nothing";
    a->sending = false;
    outbox->retry(a->key());
    waitFor([&] { return outbox->entries().empty(); });
    // Three messages from the unlock and one from the retry; the refused attempt adds none.
    EXPECT_EQ(routes.messages().size(), 4u);
}

TEST_F(OutboxWatchTest, AReviewedSafetyKeyReleasesTheConversationInOrder)
{
    keys->pinned[QStringLiteral("bob")] = QStringLiteral("old");
    const auto first = queueText(QStringLiteral("one"));
    const auto second = queueText(QStringLiteral("two"));
    // Both entries have to stop. If the second went out while the first was held, the order would
    // be lost.
    waitFor([&] { return settled(first) && settled(second); });
    EXPECT_EQ(first->failure, OutboxFailure::safetyKey);
    EXPECT_EQ(second->failure, OutboxFailure::safetyKey);
    // This must come before the retry, or the same key mismatch would stop both entries again.
    keys->pinned.clear();
    outbox->retryConversation(QStringLiteral("bob"), {OutboxFailure::safetyKey});
    waitFor([&] { return outbox->entries().empty(); });
    ASSERT_EQ(routes.messages().size(), 2u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, first->text->clientMessageId);
}

} // namespace
} // namespace kavo::test
