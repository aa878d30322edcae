// The send gate and the conversation send queue: order per conversation, overlap across conversations,
// joins, conversation and session bindings, and the checks at each send's turn, with the stall limit.
#include "messaging/send_errors.h"
#include "tests/messaging/messaging_fixture.h"
#include "tests/support/gate.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// A send that notes its start, waits for its gate when it has one, and notes its end.
QCoro::Task<ChatMessage> labelledSend(QString label, Gate* gate, QStringList* log)
{
    *log << QStringLiteral("start ") + label;
    // Without a gate nothing suspends, so the send runs to its end inside the call that starts it.
    // With one it stops between its two log entries until the gate opens.
    if (gate) co_await gate->wait();
    *log << QStringLiteral("end ") + label;
    // The label doubles as the message id, so an Outcome shows which send produced it.
    co_return ChatMessage(label, QStringLiteral("bob"), true, label, Timestamp::fromMicros(0), QStringLiteral("sent"), false);
}

// Labelled sends go through a SendGate, and three records show what it did: log gives the order of
// starts and ends across conversations, starts counts how often a send function was called, and
// the Outcome holds the result. Gates keep a chosen send running while others queue behind it.
class SendQueueTest : public MessagingTest {
protected:
    std::shared_ptr<Outcome> send(const QString& conversation, const std::shared_ptr<SendOperation>& operation,
                                  const QString& label, Gate* hold = nullptr)
    {
        return sendThrough(*gate, conversation, operation, label, hold);
    }
    // Takes the gate as a parameter so that a test can use, and destroy, one of its own.
    std::shared_ptr<Outcome> sendThrough(SendGate& through, const QString& conversation,
                                         const std::shared_ptr<SendOperation>& operation, const QString& label,
                                         Gate* hold = nullptr)
    {
        SendFunction function = [this, label, hold](std::shared_ptr<const SendAbort>) {
            // Counted when the queue calls the function, not when the send is handed in. A label
            // missing from the map therefore means that its turn did not run.
            ++starts[label];
            return labelledSend(label, hold, &log);
        };
        return started(through.serializeSend(conversation, operation, std::move(function)));
    }
    // Each call makes a new operation. Joining goes by the operation object, so two sends of equal
    // text stay separate.
    static std::shared_ptr<TextSendOperation> text() { return std::make_shared<TextSendOperation>(QStringLiteral("t"), false); }
    static std::shared_ptr<MediaSendOperation> media()
    {
        return std::make_shared<MediaSendOperation>(false, MessageKind::file, QStringLiteral("text/plain"),
                                                    QStringLiteral("a.txt"), QStringLiteral("/a.txt"));
    }

    QStringList log;
    // Checks for zero use count(), because operator[] would insert the label.
    std::map<QString, int> starts;
};

TEST_F(SendQueueTest, OneConversationSendsInOrderWhileOthersOverlap)
{
    Gate first;
    const auto a = send(QStringLiteral("bob"), text(), QStringLiteral("A"), &first);
    const auto b = send(QStringLiteral("bob"), text(), QStringLiteral("B"));
    const auto c = send(QStringLiteral("carol"), text(), QStringLiteral("C"));
    // No event loop runs before this check: A and C start within their send calls and C, having no
    // gate, also ends there. B is absent because A still occupies bob's queue.
    EXPECT_EQ(log, (QStringList{QStringLiteral("start A"), QStringLiteral("start C"), QStringLiteral("end C")}));
    EXPECT_TRUE(c->done);
    EXPECT_FALSE(b->done);

    first.open();
    waitFor([&] { return b->done; });
    // Skips the three lines checked above. B starts only after A has ended.
    EXPECT_EQ(log.mid(3), (QStringList{QStringLiteral("end A"), QStringLiteral("start B"), QStringLiteral("end B")}));
    // Finished conversations leave the queue, so it does not grow with each peer ever written to.
    EXPECT_FALSE(gate->queue().holdsConversation(QStringLiteral("bob")));
    EXPECT_FALSE(gate->queue().holdsConversation(QStringLiteral("carol")));
}

TEST_F(SendQueueTest, TheSameOperationJoinsItsRunningSendAndStaysWithItsConversation)
{
    Gate hold;
    const auto operation = text();
    const auto first = send(QStringLiteral("bob"), operation, QStringLiteral("A"), &hold);
    // Its own function is never called, as the start count of 1 shows. It receives the result of
    // the first send.
    const auto again = send(QStringLiteral("bob"), operation, QStringLiteral("A"));
    const auto elsewhere = send(QStringLiteral("carol"), operation, QStringLiteral("A"));
    EXPECT_EQ(elsewhere->error, "StateError: Send belongs to another conversation");
    hold.open();
    waitFor([&] { return first->done && again->done; });
    EXPECT_EQ(starts[QStringLiteral("A")], 1);
    EXPECT_EQ(again->message->id, QStringLiteral("A"));
    EXPECT_FALSE(gate->queue().isRunning(operation.get()));

    // The operation has finished by now but is still tied to bob, so the binding outlasts the run.
    const auto later = send(QStringLiteral("carol"), operation, QStringLiteral("A"));
    EXPECT_EQ(later->error, "StateError: Send belongs to another conversation");
}

TEST_F(SendQueueTest, AnOperationOfAReplacedSessionIsRefusedUntilRebound)
{
    const auto operation = text();
    // Bound before the new sign-in, so the binding refers to the old session when the send is
    // handed in.
    gate->bindSendSession(operation);
    signIn(QStringLiteral("tok-2"));
    const auto refused = send(QStringLiteral("bob"), operation, QStringLiteral("A"));
    EXPECT_EQ(refused->error, "StateError: Send session is no longer active");
    state_->sessionGeneration().advance();
    // Rebinding comes after the session changes, since it has to take up the current session. The
    // refused send did not call its function, so the count below is 1.
    gate->rebindSendSession(operation);
    const auto sent = send(QStringLiteral("bob"), operation, QStringLiteral("A"));
    waitFor([&] { return sent->done; });
    EXPECT_TRUE(sent->message);
    EXPECT_EQ(starts[QStringLiteral("A")], 1);
}

TEST_F(SendQueueTest, AtTheirTurnQueuedSendsCheckHistoryLockAndSession)
{
    struct Case {
        const char* name;
        // Runs while A is sending and B and C wait, so the event falls between queueing and their
        // turn.
        std::function<void()> meanwhile;
        std::string error;
    };
    // In the second case the app is unlocked again when the turn comes. Looking at the lock state
    // at that moment would not be enough: the send has to notice that a lock happened in between.
    const Case cases[] = {
        {"history cleared", [this] { gate->noteHistoryCleared(QStringLiteral("bob")); }, "StateError: History cleared"},
        {"locked and unlocked", [this] { lock(); unlock(); }, "StateError: Queued send is no longer active"},
        {"signed in again", [this] { signIn(QStringLiteral("tok-3")); }, "StateError: Send session is no longer active"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate hold;
        starts.clear();
        const auto first = send(QStringLiteral("bob"), text(), QStringLiteral("A"), &hold);
        const auto second = send(QStringLiteral("bob"), text(), QStringLiteral("B"));
        // A media send waits as well, so the checks are shown for both kinds of operation.
        const auto third = send(QStringLiteral("bob"), media(), QStringLiteral("C"));
        c.meanwhile();
        hold.open();
        waitFor([&] { return third->done; });
        // A had started before the event and runs to its end; the checks stop only sends that have
        // not begun.
        EXPECT_TRUE(first->message);
        EXPECT_EQ(second->error, c.error);
        EXPECT_EQ(third->error, c.error);
        EXPECT_EQ(starts.count(QStringLiteral("B")) + starts.count(QStringLiteral("C")), 0u);
        // Goes back to the fixture's token, so one case does not leave its session to the next.
        signIn(QStringLiteral("tok-u1"));
    }
}

TEST_F(SendQueueTest, SendsWaitingTheirTurnWhenTheGateIsDestroyedRunNothingOfIt)
{
    // A gate of its own: the fixture's outbox keeps the shared one alive.
    auto own = std::make_unique<SendGate>(*state_);
    Gate hold;
    const auto first = sendThrough(*own, QStringLiteral("bob"), text(), QStringLiteral("A"), &hold);
    const auto waitingText = sendThrough(*own, QStringLiteral("bob"), text(), QStringLiteral("B"));
    const auto waitingMedia = sendThrough(*own, QStringLiteral("bob"), media(), QStringLiteral("C"));
    // The gate goes while A runs and two sends wait. Opening the hold afterwards makes their turns
    // come when the gate no longer exists, so they must end without using it.
    own.reset();
    hold.open();
    waitFor([&] { return waitingText->done && waitingMedia->done; });

    // The running send keeps its result: destroying the gate does not cut it off.
    EXPECT_TRUE(first->message);
    EXPECT_EQ(waitingText->error, "StateError: Queued send is no longer active");
    EXPECT_EQ(waitingMedia->error, "StateError: Queued send is no longer active");
    EXPECT_EQ(starts.count(QStringLiteral("B")) + starts.count(QStringLiteral("C")), 0u);
}

TEST_F(SendQueueTest, ATextStallsAfterNinetySecondsWaitingAndFreesTheConversation)
{
    Gate longMedia;
    Gate secondMedia;
    const auto upload = send(QStringLiteral("bob"), media(), QStringLiteral("M1"), &longMedia);
    const auto waiting = send(QStringLiteral("bob"), text(), QStringLiteral("T"));
    const auto next = send(QStringLiteral("bob"), media(), QStringLiteral("M2"), &secondMedia);
    // The limit counts from queueing, although the text has not started: at 89 s it still waits,
    // and one more second makes 90.
    clock.advance(89s);
    EXPECT_FALSE(waiting->done);
    clock.advance(1s);
    EXPECT_EQ(waiting->error, "ConversationSendStalled: ConversationSendStalled");
    EXPECT_EQ(starts.count(QStringLiteral("T")), 0u);
    // The media send behind the text starts now, while the first upload still runs.
    EXPECT_EQ(log, (QStringList{QStringLiteral("start M1"), QStringLiteral("start M2")}));
    // The upload has now run for 89 + 1 + 30 = 120 s, well past the limit for texts.
    clock.advance(30s);
    EXPECT_FALSE(upload->done) << "media sends have no limit";
    longMedia.open();
    secondMedia.open();
    waitFor([&] { return upload->done && next->done; });
    EXPECT_TRUE(upload->message && next->message);
}

TEST_F(SendQueueTest, ATextWhoseOwnSendRunsTooLongStallsAndTheNextOneStarts)
{
    Gate slow;
    const auto first = send(QStringLiteral("bob"), text(), QStringLiteral("T1"), &slow);
    const auto second = send(QStringLiteral("bob"), text(), QStringLiteral("T2"));
    // T1 has started and stands at its gate, so the 90 s also cover a text's own run and not just
    // its time in the queue.
    clock.advance(90s);
    EXPECT_EQ(first->error, "ConversationSendStalled: ConversationSendStalled");
    // T2 gets its turn although T1's coroutine has not ended, so the queue must not wait for the
    // coroutine of a stalled send.
    waitFor([&] { return second->done; });
    EXPECT_TRUE(second->message);
    slow.open(); // the cut-off send ends later; its result goes nowhere
    EXPECT_FALSE(first->message);
}

} // namespace
} // namespace kavo::test
