// The outbox engine: an entry's life, the failure classes, the order within a conversation, the retry
// rounds, group entries, removal during an attempt, and the durability of rows and acceptances.
#include "base/api_exception.h"
#include "messaging/send_errors.h"
#include "tests/messaging/messaging_fixture.h"
#include "tests/support/gate.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Follows entries from queueText to their end. A try takes its error from scripted while there is
// one and otherwise sends to the fake server, whose routes record what arrived. The fixture notes
// the order of the durable steps in steps and the time of each try in tryTimes. waitFor is used
// where work only has to finish, with the clock moved by the test itself, while drive also gets
// through the pauses between tries and rounds.
class ChatOutboxTest : public MessagingTest {
protected:
    void SetUp() override
    {
        // Has to come first: the outbox connected below is created there.
        MessagingTest::SetUp();
        QObject::connect(outbox.get(), &ChatOutbox::outboxEvent, outbox.get(), [this](const OutboxEvent& event) {
            // Whatever is not a sent event is written down as failed, so an entry that is merely
            // held shows up as failed here too.
            events << (event.sent() ? QStringLiteral("sent ") : QStringLiteral("failed ")) + event.key;
        });
    }
    QStringList events;
};

TEST_F(ChatOutboxTest, EntryGoesFromQueuedToDeliveredThroughItsStoredRow)
{
    // The test shares ownership of the entry, so it can still look at it after the outbox has
    // dropped it.
    const auto entry = queueText(QStringLiteral("hello"));
    const QString key = entry->key();
    const QString cmid = entry->text->clientMessageId;
    EXPECT_EQ(outbox->entriesFor(QStringLiteral("bob")).size(), 1u);
    // Two waits, because the sent event and the step before the delete can both come while the row
    // is still stored.
    waitFor([&] { return events.size() == 1 && steps.contains(QStringLiteral("before-delete ") + key); });
    waitFor([&] { return storedRows() == 0; });

    EXPECT_EQ(events, QStringList{QStringLiteral("sent ") + key});
    // The row is committed before the first try, the acceptance is kept before the history is written, and
    // the row goes only after the message is in the history.
    const auto at = [&](const QString& step) { return steps.indexOf(step); };
    // Index 0: nothing at all was recorded before the row was committed.
    EXPECT_EQ(at(QStringLiteral("row-committed ") + key), 0);
    EXPECT_LT(at(QStringLiteral("accepted ") + cmid), at(QStringLiteral("saved ") + cmid));
    EXPECT_LT(at(QStringLiteral("saved ") + cmid), at(QStringLiteral("before-delete ") + key));
    // Four steps are named above; the fifth is the row written again with the acceptance in it.
    EXPECT_EQ(steps.size(), 5) << "the acceptance is stored as a second write of the row";
    ASSERT_EQ(routes.messages().size(), 1u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, cmid);
    EXPECT_EQ(routes.messages()[0].receiver, QStringLiteral("bob"));
    // Decrypting with the peer's keys shows that what was posted is really meant for bob and holds
    // the typed text.
    EXPECT_EQ(runSync(peerCrypto.decryptFrom(routes.messages()[0].ciphertext, runSync(ownCrypto.ensurePublicKey()))),
              QStringLiteral("hello"));
    EXPECT_EQ(savedMessageIds(), std::vector<QString>{QStringLiteral("srv-1")});
    EXPECT_EQ(outbox->entry(key), nullptr);
    // The delivered message stays on the entry after the outbox has let go of it.
    EXPECT_TRUE(entry->sentMessage);
    EXPECT_EQ(sounds->played, 1);
}

TEST_F(ChatOutboxTest, EveryFailureClassAsATable)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        int tries;
        std::optional<OutboxFailure> failure; // none: the entry was removed
    };
    // Three tries mean a failure that may pass by itself; one try means that repeating at once is
    // pointless. The status code alone does not decide: a 403 that says "Busy; retry" is tried
    // three times and a plain 403 once, and a 503 is final for "Media not found" but not for
    // "Upstream". A stalled send counts as a network failure, yet gets a single try.
    const Case cases[] = {
        {"time-out", std::make_exception_ptr(TimeoutError("slow")), 3, OutboxFailure::network},
        {"socket", std::make_exception_ptr(SocketError("reset")), 3, OutboxFailure::network},
        {"blocked 400", std::make_exception_ptr(ApiException("Message is blocked", 400)), 1, OutboxFailure::refused},
        {"403 retry", std::make_exception_ptr(ApiException("Busy; retry", 403)), 3, OutboxFailure::network},
        {"403", std::make_exception_ptr(ApiException("Forbidden", 403)), 1, OutboxFailure::refused},
        {"503 media not found", std::make_exception_ptr(ApiException("Media not found", 503)), 1, OutboxFailure::refused},
        {"503 other", std::make_exception_ptr(ApiException("Upstream", 503)), 3, OutboxFailure::network},
        {"document too large", std::make_exception_ptr(ApiException("Encrypted document is too large", 413)), 1,
         OutboxFailure::refused},
        {"voice needs update",
         std::make_exception_ptr(ApiException("Voice messages require an updated recipient and server", 503)), 1,
         OutboxFailure::refused},
        {"stalled", std::make_exception_ptr(ConversationSendStalled()), 1, OutboxFailure::network},
        {"key changed", std::make_exception_ptr(SafetyKeyChangedException(contact(QStringLiteral("bob")), "a", "b")), 1,
         OutboxFailure::safetyKey},
        {"queued send", std::make_exception_ptr(QueuedSendInactive()), 1, OutboxFailure::held},
        {"row not stored", std::make_exception_ptr(OutboxRowNotStored()), 1, OutboxFailure::held},
        {"app locked", std::make_exception_ptr(StateError("App locked")), 1, OutboxFailure::held},
        {"session", std::make_exception_ptr(SendSessionGone()), 1, OutboxFailure::held},
        // The kind decides, not the words: a state error that merely reads like a lost session is final.
        {"session words only", std::make_exception_ptr(StateError("Send session is no longer active")), 1,
         OutboxFailure::refused},
        {"other state", std::make_exception_ptr(StateError("Something else")), 1, OutboxFailure::refused},
        {"history cleared", std::make_exception_ptr(HistoryCleared()), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three errors even where one try is expected, so an unwanted second try would fail and be
        // counted instead of reaching the server.
        for (int i = 0; i < 3; ++i) scripted.push_back(c.error);
        textAttempts = 0;
        tryTimes.clear();
        events.clear();
        const auto entry = queueText(QStringLiteral("x"));
        drive([&] { return settled(entry); });
        EXPECT_EQ(textAttempts, c.tries);
        EXPECT_EQ(entry->failure, c.failure);
        // A held entry has a failure but is not marked failed, and a removed one has neither.
        EXPECT_EQ(entry->failed, c.failure && c.failure != OutboxFailure::held);
        if (c.tries == 3) {
            // The pauses between tries within one attempt: 700 ms, then 2 s.
            EXPECT_EQ(tryTimes[1].microsSince(tryTimes[0]), 700'000);
            EXPECT_EQ(tryTimes[2].microsSince(tryTimes[1]), 2'000'000);
        }
        // An entry removed because its history was cleared goes without an event.
        EXPECT_EQ(events.size(), c.failure ? 1 : 0);
        // Errors left over from a single-try case would otherwise be taken by the next case's
        // first try.
        scripted.clear();
        // All cases write to the same conversation, where an entry left waiting would hold back
        // the next one.
        runSync(outbox->remove(entry->key()));
    }
    // Each scripted error ends its try before anything is posted.
    EXPECT_EQ(routes.sendRequests(), 0);
}

TEST_F(ChatOutboxTest, AWaitingMessageHoldsBackTheLaterOnesAndTheRoundSendsAllInOrder)
{
    // Exactly the three tries of one attempt, so the next round's try goes through to the server.
    for (int i = 0; i < 3; ++i) scripted.push_back(std::make_exception_ptr(TimeoutError("slow")));
    const auto first = queueText(QStringLiteral("one"));
    const auto second = queueText(QStringLiteral("two"));
    const auto third = queueText(QStringLiteral("three"));
    drive([&] { return settled(first); });
    // The three tries all belong to the first message. The later two were never tried, yet they
    // are marked with the same network failure.
    EXPECT_EQ(textAttempts, 3);
    for (const auto& later : {second, third}) {
        EXPECT_EQ(later->failure, OutboxFailure::network);
        EXPECT_TRUE(later->failed);
    }
    EXPECT_TRUE(outbox->waitingForNetwork(QStringLiteral("bob")));

    // The first retry round comes 4 s after the failure.
    clock.advance(4s);
    waitFor([&] { return outbox->entries().empty(); });
    // Prints nothing when the wait succeeded, since the list is empty then. Otherwise it shows the
    // state of each entry that is left.
    for (const auto& e : outbox->entries())
        ADD_FAILURE() << e->text->body.toStdString() << " sending=" << e->sending << " failed=" << e->failed
                      << " failure=" << (e->failure ? int(*e->failure) : -1) << " "
                      << (e->error ? SendDiagnostics::describe(e->error).toStdString() : "");
    ASSERT_EQ(routes.messages().size(), 3u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, first->text->clientMessageId);
    EXPECT_EQ(routes.messages()[1].clientMessageId, second->text->clientMessageId);
    EXPECT_EQ(routes.messages()[2].clientMessageId, third->text->clientMessageId);
}

TEST_F(ChatOutboxTest, ARefusedMessageIsPassedOverAndTheNextOneIsSent)
{
    scripted.push_back(std::make_exception_ptr(ApiException("Message is blocked", 400)));
    const auto refused = queueText(QStringLiteral("one"));
    const auto next = queueText(QStringLiteral("two"));
    waitFor([&] { return outbox->entry(next->key()) == nullptr; });
    // The refused entry stays in the outbox and is the one shown for the conversation, but it does
    // not count as waiting for the network, so it blocks nothing.
    EXPECT_EQ(refused->failure, OutboxFailure::refused);
    EXPECT_FALSE(outbox->waitingForNetwork(QStringLiteral("bob")));
    EXPECT_EQ(outbox->shownFor(QStringLiteral("bob")), refused);
    ASSERT_EQ(routes.messages().size(), 1u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, next->text->clientMessageId);
}

TEST_F(ChatOutboxTest, RetryPausesGrowAndASuccessfulSendResetsThem)
{
    // More errors than the six tries need. This failure gets one try per attempt, so the gaps
    // between tries are the pauses between rounds.
    for (int i = 0; i < 15; ++i) scripted.push_back(std::make_exception_ptr(QueuedSendInactive()));
    const auto entry = queueText(QStringLiteral("x"));
    drive([&] { return textAttempts == 6; });
    std::vector<std::int64_t> pauses;
    for (std::size_t i = 1; i < tryTimes.size(); ++i) pauses.push_back(tryTimes[i].microsSince(tryTimes[i - 1]) / 1'000'000);
    // Whole seconds. The pause grows up to 60 and then stays there.
    EXPECT_EQ(pauses, (std::vector<std::int64_t>{4, 12, 30, 60, 60}));

    // Drops the nine unused errors, so the try after the next 60 s pause succeeds.
    scripted.clear();
    clock.advance(60s);
    waitFor([&] { return outbox->entries().empty(); });
    scripted.push_back(std::make_exception_ptr(QueuedSendInactive()));
    scripted.push_back(std::make_exception_ptr(QueuedSendInactive()));
    const auto later = queueText(QStringLiteral("y"));
    const std::size_t before = tryTimes.size();
    drive([&] { return tryTimes.size() == before + 2; });
    // Back to the first pause of 4 s instead of another 60.
    EXPECT_EQ(tryTimes[before + 1].microsSince(tryTimes[before]), 4'000'000);
}

TEST_F(ChatOutboxTest, ANewMessageReleasesTheEarlierWaitingOneFirst)
{
    for (int i = 0; i < 3; ++i) scripted.push_back(std::make_exception_ptr(SocketError("down")));
    const auto earlier = queueText(QStringLiteral("one"));
    drive([&] { return settled(earlier); });
    ASSERT_EQ(earlier->failure, OutboxFailure::network);
    // The clock is not moved after this, so it is the new message, not a retry round, that sets
    // the earlier one going again.
    const auto next = queueText(QStringLiteral("two"));
    waitFor([&] { return outbox->entries().empty(); });
    ASSERT_EQ(routes.messages().size(), 2u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, earlier->text->clientMessageId);
    EXPECT_EQ(routes.messages()[1].clientMessageId, next->text->clientMessageId);
}

TEST_F(ChatOutboxTest, FourSessionChangesInARowRefuseTheEntry)
{
    // A single lost session only holds an entry. The fourth in a row turns that into a refusal.
    for (int i = 0; i < 4; ++i) scripted.push_back(std::make_exception_ptr(SendSessionGone()));
    const auto entry = queueText(QStringLiteral("x"));
    // Both conditions are needed: the try is counted before its outcome has reached the entry.
    drive([&] { return textAttempts == 4 && settled(entry); });
    EXPECT_EQ(entry->failure, OutboxFailure::refused);
    EXPECT_EQ(entry->sessionRebinds, 4);
    // One event for each attempt: three for being held and one for the refusal.
    EXPECT_EQ(events.size(), 4);
}

TEST_F(ChatOutboxTest, StoredGroupEntriesWaitForTheGroupListInsteadOfFailing)
{
    // Locked before queueing, so the entries are stored but not sent before the restart.
    lock();
    const OutboxGroup first{QStringLiteral("g1"), QStringLiteral("active")};
    const OutboxGroup second{QStringLiteral("g2"), QStringLiteral("active")};
    const auto one = outbox->enqueueText(QStringLiteral("group:g1"),
                                         std::make_shared<TextSendOperation>(QStringLiteral("hi all"), false),
                                         std::nullopt, first);
    const auto two = outbox->enqueueText(QStringLiteral("group:g2"),
                                         std::make_shared<TextSendOperation>(QStringLiteral("anyone?"), false),
                                         std::nullopt, second);
    // Only what has been written survives the restart, so both rows must be stored first.
    waitFor([&] { return one->durable && two->durable; });
    restart();
    unlock();

    // After the restart the group objects are gone and the list is not loaded yet: both are held.
    drive([&] { return outbox->entries().size() == 2 && settled(outbox->entries()[0]) && settled(outbox->entries()[1]); });
    for (const auto& entry : outbox->entries()) {
        EXPECT_EQ(entry->failure, OutboxFailure::held);
        EXPECT_FALSE(entry->failed);
    }

    // Loaded: g1 is there and the next round sends it; g2 is not, which may pass, so it waits for the network.
    groups->loaded = true;
    groups->groups.push_back(first);
    // Once g1's entry is sent and removed, the first entry in the list is the one for g2.
    drive([&] { return groups->sent.size() == 1 && settled(outbox->entries()[0]); });
    EXPECT_EQ(groups->sent, QStringList{QStringLiteral("hi all")});
    ASSERT_EQ(outbox->entries().size(), 1u);
    EXPECT_EQ(outbox->entries()[0]->failure, OutboxFailure::network);
    EXPECT_EQ(SendDiagnostics::describe(outbox->entries()[0]->error), QStringLiteral("ApiException(-: Group unavailable)"));
}

TEST_F(ChatOutboxTest, RemovingDuringAnAttemptLandsNothing)
{
    // The server keeps back its answer to the key request, so the attempt stops there with nothing
    // posted yet.
    server.hold("GET", QStringLiteral("/keys/bob"));
    const auto entry = queueText(QStringLiteral("x"));
    waitFor([&] { return server.count("GET", QStringLiteral("/keys/bob")) == 1; });
    // The attempt is still under way. Releasing the answer afterwards lets it run on and find its
    // entry gone.
    runSync(outbox->remove(entry->key()));
    server.releaseHeld();
    // The outbox no longer lists the entry, but the test's own pointer still shows when the
    // attempt has ended.
    waitFor([&] { return !entry->sending; });
    waitFor([&] { return storedRows() == 0; });
    // A removed entry reports neither a delivery nor a failure.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(outbox->entry(entry->key()), nullptr);
}

TEST_F(ChatOutboxTest, AFailedRowWriteIsTriedAgainAndTheSendWaitsForIt)
{
    int failures = 2;
    // The prefix picks out the outbox row among the sealed texts. The counter is reached only for
    // such a text and goes down after the comparison: 2 and 1 fail the write, 0 lets the third one
    // through.
    cipher.failSeal = [&](const QString& text) { return text.startsWith(u"{\"v\":1") && failures-- > 0; };
    const auto entry = queueText(QStringLiteral("x"));
    // The first two writes fail; the send does not start before the third one landed.
    drive([&] { return !steps.isEmpty(); });
    // At this point the row has only just been committed, and no send request has gone out.
    EXPECT_EQ(routes.sendRequests(), 0);
    waitFor([&] { return outbox->entries().empty(); });
    EXPECT_EQ(steps.first(), QStringLiteral("row-committed ") + entry->key());
    EXPECT_EQ(routes.messages().size(), 1u);
}

TEST_F(ChatOutboxTest, AMessageWhoseRowCannotBeWrittenIsHeldNotSent)
{
    bool broken = true;
    cipher.failSeal = [&](const QString& text) { return broken && text.startsWith(u"{\"v\":1"); };
    const auto entry = queueText(QStringLiteral("x"));
    drive([&] { return settled(entry); });
    // Nothing went wrong with the message itself, so it is held and not refused. It goes out in
    // the first round after writing works again.
    EXPECT_EQ(entry->failure, OutboxFailure::held);
    EXPECT_EQ(routes.sendRequests(), 0);

    broken = false;
    clock.advance(4s);
    waitFor([&] { return outbox->entries().empty(); });
    EXPECT_EQ(routes.messages().size(), 1u);
}

TEST_F(ChatOutboxTest, AStoreFailureAfterAcceptanceHoldsAndTheNextAttemptOnlyStores)
{
    bool broken = true;
    // Matches the bare message text, which is what the history write seals. The outbox row starts
    // differently and can still be stored, so the acceptance is kept while the history write
    // fails.
    cipher.failSeal = [&](const QString& text) { return broken && text == QStringLiteral("hello"); };
    const auto entry = queueText(QStringLiteral("hello"));
    waitFor([&] { return settled(entry); });
    EXPECT_EQ(entry->failure, OutboxFailure::held);
    EXPECT_FALSE(entry->failed);
    EXPECT_EQ(routes.sendRequests(), 1);
    // This stored acceptance tells the next attempt that the server already has the message.
    ASSERT_TRUE(entry->text->accepted);

    broken = false;
    clock.advance(4s);
    waitFor([&] { return outbox->entries().empty(); });
    // Still the one request from before: the second attempt writes the history without posting
    // again, so the receiver gets no duplicate.
    EXPECT_EQ(routes.sendRequests(), 1);
    EXPECT_EQ(savedMessageIds(), std::vector<QString>{QStringLiteral("srv-1")});
}

TEST_F(ChatOutboxTest, AStalledSendIsAbortedAndLandsNothingUntilItsRetry)
{
    Gate lookup;
    // Keeps the key lookup waiting at the gate, so the send makes no progress while the clock runs
    // on.
    keys->hold = &lookup;
    bool looked = false;
    // Tells the test when the cut-off send has passed the gate; without it the checks for nothing
    // posted could run too early.
    keys->afterLookup = [&] { looked = true; };
    const auto entry = queueText(QStringLiteral("x"));
    waitFor([&] { return keys->lookups == 1; });
    // Ninety seconds without progress abort the send. The failure is already set when advance
    // returns, so it is checked without a wait.
    clock.advance(90s);
    EXPECT_EQ(entry->failure, OutboxFailure::network);
    EXPECT_EQ(textAttempts, 1) << "a stalled send is not tried again within the attempt";

    // The cut-off send goes on to its next step, which sees the abort: nothing is posted or stored.
    keys->hold = nullptr;
    // Opened only after hold is cleared, so the old send can finish its lookup and the retry's own
    // lookup does not stop at the gate.
    lookup.open();
    waitFor([&] { return looked; });
    EXPECT_EQ(routes.sendRequests(), 0);
    EXPECT_TRUE(savedMessageIds().empty());

    clock.advance(4s);
    waitFor([&] { return outbox->entries().empty(); });
    // One request in total: the retry posted and the aborted send never did.
    EXPECT_EQ(routes.sendRequests(), 1);
    EXPECT_EQ(savedMessageIds(), std::vector<QString>{QStringLiteral("srv-1")});
}

} // namespace
} // namespace kavo::test
