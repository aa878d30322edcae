// Local deletions and the history clear against the fake server: the primary and linked-computer roads,
// a refused clear, and a send that was running when its conversation was cleared.
#include "messaging/history_window.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "tests/messaging/message_change_fixture.h"
#include "tests/support/gate.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// The tests prepare stored messages or queued sends, run a deletion, a clear or a window load, and
// then compare what is left in the store, in the requests the server recorded and in
// effects->calls. Several stop the work half way, at a held request or a gate, to change the
// session, the conversation or the owner under it.
class HistoryClearTest : public MessageChangeTest {
protected:
    // b1 and b2 belong to bob and c1 to carol, so a clear of bob's conversation must leave exactly
    // c1. The 2h and 1h put b1 before b2 in a loaded window.
    void storeConversations()
    {
        storedSent(QStringLiteral("b1"), 2h);
        storedSent(QStringLiteral("b2"), 1h);
        storedSent(QStringLiteral("c1"), 1h, QStringLiteral("carol"));
    }
};

TEST_F(HistoryClearTest, AClearOnAPrimarySessionDeletesOnTheServerThenEveryMessageHere)
{
    storeConversations();
    // The pin names one of the messages about to go, so the clear has to take the pin away as
    // well.
    pins->pins[QStringLiteral("bob")] = QStringLiteral("b2");
    runSync(history->clearChatHistory(contact(QStringLiteral("bob"))));

    // One request covers the whole conversation: its body names the peer and lists no message ids.
    const auto posted = edits.bodies(FakeEditRoutes::deletePeerPath);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (Json{{"peer_id", "bob"}}));
    EXPECT_EQ(savedMessageIds(), std::vector<QString>{QStringLiteral("c1")});
    EXPECT_EQ(gate->historyGeneration(QStringLiteral("bob")), 1u);
    EXPECT_EQ(gate->historyGeneration(QStringLiteral("carol")), 0u);
    // The pin may still be there when the clear's task is done, so its removal is polled for and
    // not asserted at once.
    waitFor([&] { return !pins->pins.contains(QStringLiteral("bob")); });
    EXPECT_TRUE(effects->calls.contains(QStringLiteral("queued bob")));
    // A recorded call reads like "badge b1,b2": the part after the last space, split at the comma,
    // gives the two ids, in whichever order they came.
    EXPECT_EQ(effects->calls.last().split(u' ').last().split(u',').size(), 2);
    // The confirmation is a success text: the status line stays empty.
    EXPECT_TRUE(state_->status().isEmpty());
}

TEST_F(HistoryClearTest, AClearDiscardsTheConversationsQueuedMessagesAndOnlyThose)
{
    lock();
    queueText(QStringLiteral("to bob"));
    queueText(QStringLiteral("to bob again"));
    const auto kept = queueText(QStringLiteral("to carol"), QStringLiteral("carol"));
    runSync(outbox->writesSettled()); // locked: queued and stored, not sent
    runSync(history->clearChatHistory(contact(QStringLiteral("bob"))));
    // The memory side can shrink before the store has followed, so the writes are settled again
    // before the rows are counted.
    waitFor([&] { return outbox->entries().size() == 1u; });
    runSync(outbox->writesSettled());

    EXPECT_EQ(outbox->entries()[0], kept);
    EXPECT_EQ(storedRows(), 1);
    // Unlocking sends what is left. One message at the server shows that the two discarded texts
    // did not go out with it.
    unlock();
    waitFor([&] { return outbox->entries().empty(); });
    EXPECT_EQ(routes.messages().size(), 1u);
}

TEST_F(HistoryClearTest, ARefusedClearLeavesEverythingAsItWas)
{
    storeConversations();
    // The server is asked before anything is deleted here, so its 500 ends the clear with all
    // three messages, the generation and the effects untouched.
    edits.refuseNext(FakeEditRoutes::deletePeerPath, 500, "Server error");
    EXPECT_EQ(failureOf(history->clearChatHistory(contact(QStringLiteral("bob")))), "ApiException: Server error");
    EXPECT_EQ(savedMessageIds().size(), 3u);
    EXPECT_EQ(gate->historyGeneration(QStringLiteral("bob")), 0u);
    EXPECT_TRUE(effects->calls.isEmpty());
}

TEST_F(HistoryClearTest, OnALinkedComputerTheClearIsLocalOnly)
{
    // The linked-computer token has to be in place before the clear starts, because the kind of
    // session decides whether the server is asked.
    signIn(linkedComputerToken());
    storeConversations();
    runSync(history->clearChatHistory(contact(QStringLiteral("bob"))));

    EXPECT_TRUE(edits.bodies(FakeEditRoutes::deletePeerPath).empty());
    EXPECT_EQ(savedMessageIds(), std::vector<QString>{QStringLiteral("c1")});
}

TEST_F(HistoryClearTest, ASendRunningWhileItsConversationIsClearedStoresNothing)
{
    server.hold("POST", QStringLiteral("/messages/send"));
    const auto operation = std::make_shared<TextSendOperation>(QStringLiteral("in flight"), false);
    const auto outcome = started(textSend->sendMessage(contact(QStringLiteral("bob")), operation));
    // The clear may start only when the request has reached the server; otherwise the send might
    // not be running yet.
    waitFor([&] { return server.count("POST", QStringLiteral("/messages/send")) == 1; });
    runSync(history->clearChatHistory(contact(QStringLiteral("bob"))));
    // The server's answer now arrives after the clear, and the send must fail instead of storing
    // its message into the emptied conversation.
    server.releaseHeld();
    waitFor([&] { return outcome->done; });

    EXPECT_EQ(outcome->error, "StateError: History cleared");
    EXPECT_TRUE(savedMessageIds().empty());
    // A later send of the conversation goes out and is kept as usual.
    server.unhold("POST", QStringLiteral("/messages/send"));
    const auto later = std::make_shared<TextSendOperation>(QStringLiteral("after"), false);
    runSync(textSend->sendMessage(contact(QStringLiteral("bob")), later));
    EXPECT_EQ(savedMessageIds().size(), 1u);
}

TEST_F(HistoryClearTest, LocalDeletionsIgnoreEmptyIdsAndAskNothingOfTheServer)
{
    storeConversations();
    // The empty id is dropped and the second b1 counts once, so four entries become b1,c1. Ids of
    // different conversations may be mixed in one call.
    runSync(history->deleteLocalMessages({QString(), QStringLiteral("b1"), QStringLiteral("c1"), QStringLiteral("b1")}));

    EXPECT_EQ(savedMessageIds(), std::vector<QString>{QStringLiteral("b2")});
    // The order matters to the session test below: the hints reload comes before the badge call,
    // so a session ending in between must lose the latter.
    EXPECT_EQ(effects->calls, (QStringList{QStringLiteral("media b1,c1"), QStringLiteral("deadlines b1,c1"),
                                           QStringLiteral("hints"), QStringLiteral("badge b1,c1")}));
    effects->calls.clear();
    // With no usable id left, not even the hints are reloaded.
    runSync(history->deleteLocalMessages({QString(), QString()}));
    EXPECT_TRUE(effects->calls.isEmpty());
    EXPECT_TRUE(edits.bodies(FakeEditRoutes::deletePeerPath).empty());
}

TEST_F(HistoryClearTest, ADeletionForAnAccountThatWentMeanwhileDoesNothing)
{
    storeConversations();
    // Only the user goes; the rows stay in the store, and the deletion must return without an
    // error and without touching them.
    state_->session().user.reset();
    runSync(history->deleteLocalMessage(QStringLiteral("b1")));
    EXPECT_EQ(savedMessageIds().size(), 3u);
}

TEST_F(HistoryClearTest, AWindowIsLoadedAfterThePurgeAndIsEmptyOnceTheAccountWent)
{
    storeConversations();
    bool purged = false;
    std::function<void()> duringPurge;
    // The lambda captures by reference, so a duringPurge assigned after the first load takes
    // effect in the second.
    HistoryWindow windows(*state_, *localStore, [&]() -> QCoro::Task<void> {
        purged = true;
        if (duringPurge) duringPurge();
        co_return;
    });
    const store::ChatHistoryQuery query;
    const store::MessageWindow window = runSync(windows.loadMessages(contact(QStringLiteral("bob")), query));
    EXPECT_TRUE(purged);
    ASSERT_EQ(window->size(), 2u);
    EXPECT_EQ(window->front()->id, QStringLiteral("b1"));

    // The session changes between the purge and the result. The window is then empty but not null,
    // although both of bob's rows are still stored.
    duringPurge = [&] { state_->sessionGeneration().advance(); };
    EXPECT_TRUE(runSync(windows.loadMessages(contact(QStringLiteral("bob")), query))->empty());
}

TEST_F(HistoryClearTest, ASessionThatEndsWhileTheHintsReloadGetsNoBadgeSyncAndNoStatus)
{
    struct Case {
        const char* name;
        // A function and not a ready task, so that each operation is created only after its round
        // has signed in and stored its messages.
        std::function<QCoro::Task<void>()> run;
    };
    const Case cases[] = {
        {"history clear", [this] { return history->clearChatHistory(contact(QStringLiteral("bob"))); }},
        {"local deletion", [this] { return history->deleteLocalMessage(QStringLiteral("c1")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before left the session on tok-2 and deleted messages, so each round sets up
        // both afresh.
        signIn(QStringLiteral("tok-u1"));
        storeConversations();
        state_->setStatusText(QStringLiteral("earlier status"));
        effects->calls.clear();
        Gate hints;
        effects->hintsHold = &hints;
        const SharedTask<void> running(c.run());
        // A waiter at the gate means the operation has reached the hints reload and the session
        // can be changed under it.
        waitFor([&] { return hints.waiters() == 1; });
        signIn(QStringLiteral("tok-2"));
        hints.open();
        waitFor([&] { return running.isDone(); });
        // effects holds a plain pointer to a gate local to this round, so it is cleared before the
        // gate goes.
        effects->hintsHold = nullptr;
        // The pin clean-up the operation started still runs in the store: a later one waits behind it.
        runSync(localStore->pins().clearConversationPinsForMessages({QStringLiteral("none")}));

        EXPECT_EQ(effects->calls.last(), QStringLiteral("hints"));
        EXPECT_EQ(state_->status(), QStringLiteral("earlier status"));
    }
}

TEST_F(HistoryClearTest, AClearWhoseOwnerIsDestroyedDuringTheServerRequestChangesNothingHere)
{
    storeConversations();
    server.hold("POST", FakeEditRoutes::deletePeerPath);
    const SharedTask<void> running(history->clearChatHistory(contact(QStringLiteral("bob"))));
    waitFor([&] { return server.count("POST", FakeEditRoutes::deletePeerPath) == 1; });
    // Both are gone before the held answer is released, so the request completes with no owner
    // left to carry on the clear.
    recaller.reset();
    history.reset();
    server.releaseHeld();
    waitFor([&] { return running.isDone(); });

    EXPECT_EQ(savedMessageIds().size(), 3u);
    EXPECT_EQ(gate->historyGeneration(QStringLiteral("bob")), 0u);
    EXPECT_TRUE(effects->calls.isEmpty());
}

} // namespace
} // namespace kavo::test
