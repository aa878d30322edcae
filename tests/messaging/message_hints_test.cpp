// Message hints: push hint parsing and pending hints, the merge with stored messages, shared reloads,
// reloads while the store changes, the refresh with delivered notifications, and the label.
#include "tests/messaging/message_notices_fixture.h"
#include "tests/support/gate.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Most tests use the hints installed by the fixture. Those that need control over a load build
// their own MessageHints with a scripted loadHints over the same store and state.
class MessageHintsTest : public MessageNoticesTest {
protected:
    MessageHints& hints() { return *notices.hints; }
    [[nodiscard]] int unreadOf(const QString& conversation)
    {
        const auto found = hints().hints().find(conversation);
        // A conversation without unread messages may have no entry at all, so a missing one counts
        // as zero.
        return found == hints().hints().end() ? 0 : found->second.unreadCount;
    }
};

TEST_F(MessageHintsTest, PendingPushHintsAddToStoredUnreadUntilTheirMessageIsStored)
{
    storeIncoming(QStringLiteral("m1"), QStringLiteral("alice"), clock.now());
    // m1 is both stored and announced, and the merge must count it once: one stored plus m2 and m3
    // makes 3, not 4.
    for (const auto* id : {"m1", "m2", "m3"}) hints().rememberMessagePushHint(pushData(QString::fromLatin1(id), QStringLiteral("alice")));
    // Moves the clock away from the arrival time, so latestAt can be told apart from the time of
    // the reload.
    clock.advance(std::chrono::minutes(1));

    EXPECT_TRUE(runSync(hints().reloadMessageHints()));

    EXPECT_EQ(unreadOf(QStringLiteral("alice")), 3); // one stored, two announced
    EXPECT_EQ(hints().hints().at(QStringLiteral("alice")).latestAt, clock.now().plusMicros(-60'000'000));
    QStringList pending;
    for (const auto& hint : hints().pendingPushHints()) pending << hint.messageId;
    // The merge drops the pending hint of m1 because its message is in the store. The other two
    // stay until theirs arrive.
    EXPECT_EQ(pending, (QStringList{QStringLiteral("m2"), QStringLiteral("m3")}));
    EXPECT_EQ(hints().unreadMessageHintCount(), 3);
}

TEST_F(MessageHintsTest, APushHintOlderThanADayIsDroppedAtTheNextMerge)
{
    hints().rememberMessagePushHint(pushData(QStringLiteral("old"), QStringLiteral("alice")));
    // Puts the first hint past its one-day life. The second is remembered after the step and is
    // fresh at the merge.
    clock.advance(std::chrono::hours(25));
    hints().rememberMessagePushHint(pushData(QStringLiteral("new"), QStringLiteral("bob")));

    runSync(hints().reloadMessageHints());

    EXPECT_EQ(unreadOf(QStringLiteral("alice")), 0);
    EXPECT_EQ(unreadOf(QStringLiteral("bob")), 1);
    ASSERT_EQ(hints().pendingPushHints().size(), 1);
    EXPECT_EQ(hints().pendingPushHints().front().messageId, QStringLiteral("new"));
}

TEST_F(MessageHintsTest, TheOldestPendingHintGoesBeyondTheLimitAndARepeatChangesNothing)
{
    // The loop includes the limit, so it adds one hint too many: m0 to m256 are 257 hints for 256
    // places, and m0 has to go.
    for (int i = 0; i <= MessageHints::maxPendingPushHints; ++i)
        hints().rememberMessagePushHint(pushData(QStringLiteral("m%1").arg(i), QStringLiteral("alice")));
    const auto epoch = hints().hintEpoch();
    // The id m5 is already pending, now with another conversation. The first entry wins: the epoch
    // stays, and m5 still belongs to alice.
    hints().rememberMessagePushHint(pushData(QStringLiteral("m5"), QStringLiteral("bob")));

    const auto pending = hints().pendingPushHints();
    ASSERT_EQ(pending.size(), MessageHints::maxPendingPushHints);
    EXPECT_EQ(pending.front().messageId, QStringLiteral("m1"));
    EXPECT_EQ(pending.back().messageId, QStringLiteral("m256"));
    EXPECT_EQ(hints().hintEpoch(), epoch);
    // With m0 gone the list starts at m1, so index 4 holds m5.
    EXPECT_EQ(pending.at(4).conversationId, QStringLiteral("alice"));
}

TEST_F(MessageHintsTest, MalformedPushDataGivesNoHint)
{
    // Each is one character over its limit: 256 for a message id and 128 for a conversation id.
    // The last checks accept exactly those lengths.
    const QString longMessage(257, u'a');
    const QString longConversation(129, u'a');
    // After the two long ids come an id with a space, an empty id, a wrong type, a number in place
    // of the id, and a value that is no map. Each must give no hint rather than an error.
    std::vector<QVariant> shapes{
        pushData(longMessage, QStringLiteral("alice")),
        pushData(QStringLiteral("m1"), longConversation),
        pushData(QStringLiteral("m 1"), QStringLiteral("alice")),
        pushData(QString(), QStringLiteral("alice")),
        QVariantMap{{QStringLiteral("type"), QStringLiteral("call")}, {QStringLiteral("message_id"), QStringLiteral("m1")},
                    {QStringLiteral("conversation_id"), QStringLiteral("alice")}},
        QVariantMap{{QStringLiteral("type"), QStringLiteral("encrypted_message")}, {QStringLiteral("message_id"), 7},
                    {QStringLiteral("conversation_id"), QStringLiteral("alice")}},
        QVariant(QStringLiteral("encrypted_message")),
    };
    for (const auto& shape : shapes) EXPECT_FALSE(MessagePushHint::parse(shape, clock.now())) << shape.toString().toStdString();
    // The longest ids the limits allow, with every character the pattern allows.
    EXPECT_TRUE(MessagePushHint::parse(pushData(QString(256, u'a'), QStringLiteral("group:A-z_0.9")), clock.now()));
    EXPECT_TRUE(MessagePushHint::parse(pushData(QStringLiteral("m1"), QString(128, u'b')), clock.now()));
}

TEST_F(MessageHintsTest, ReloadsWithoutAChangeShareOneReadAndTheSecondCanAskItToNotify)
{
    storeIncoming(QStringLiteral("m1"), QStringLiteral("alice"), clock.now());
    int notified = 0;
    QObject::connect(state_, &AppState::changed, [&] { ++notified; });
    // The load waits at a gate, so the second reload surely comes while the first read runs.
    Gate loading;
    int loads = 0;
    MessageHintServices services;
    services.store = localStore.get();
    services.notifications = channel;
    // The loader is a coroutine that reads its captures from the lambda object. That object is
    // moved into watched, and the gate and counter it refers to are declared earlier, so they
    // outlive it.
    services.loadHints = [this, &loading, &loads]() -> QCoro::Task<store::ConversationHintSnapshot> {
        ++loads;
        co_await loading.wait();
        co_return co_await localStore->previews().loadContactMessageHints();
    };
    MessageHints watched(*state_, std::move(services));

    // The first reload asks for no notification and the second, which joins it, does. The shared
    // read has to honour the stronger wish: one load, both answers true, and one changed signal.
    auto first = SharedTask<bool>(watched.reloadMessageHints(false));
    auto second = SharedTask<bool>(watched.reloadMessageHints(true));
    loading.open();
    EXPECT_TRUE(runSync(first.join()));
    EXPECT_TRUE(runSync(second.join()));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(watched.hints().at(QStringLiteral("alice")).unreadCount, 1);

    // Nothing changed since: a new read answers false and notifies nobody.
    EXPECT_FALSE(runSync(watched.reloadMessageHints()));
    EXPECT_EQ(notified, 1);
}

TEST_F(MessageHintsTest, AStoreChangeDuringAReadMakesItLoadAgainBeforeItPublishes)
{
    int loads = 0;
    MessageHintServices services;
    services.store = localStore.get();
    services.notifications = channel;
    // The snapshot is taken before the message is saved, so the first load returns data that is
    // already out of date. The read has to see that the store's version moved and load again,
    // which makes two loads.
    services.loadHints = [this, &loads]() -> QCoro::Task<store::ConversationHintSnapshot> {
        ++loads;
        auto snapshot = co_await localStore->previews().loadContactMessageHints();
        // A message arrives while the first load runs.
        if (loads == 1)
            co_await localStore->messages().saveMessage(ChatMessage(QStringLiteral("late"), QStringLiteral("alice"), false,
                                                         QStringLiteral("x"), clock.now(), QStringLiteral("sent"), false));
        co_return snapshot;
    };
    MessageHints watched(*state_, std::move(services));

    EXPECT_TRUE(runSync(watched.reloadMessageHints()));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(watched.hints().at(QStringLiteral("alice")).unreadCount, 1);
    // The counter kept by the read equals the store's version, which says that the published hints
    // miss no change.
    EXPECT_EQ(watched.lastReadChangeCounter(), localStore->historyVersion().current());
}

TEST_F(MessageHintsTest, AStoreThatKeepsChangingEndsTheReadAfterItsLoadsAndTheNextReloadCatchesUp)
{
    int loads = 0;
    bool busy = true;
    MessageHintServices services;
    services.store = localStore.get();
    services.notifications = channel;
    // While busy is set, each load saves one more message after taking its snapshot, so no load is
    // ever up to date. The id holds the load number, which makes each message a new row and not an
    // overwrite.
    services.loadHints = [this, &loads, &busy]() -> QCoro::Task<store::ConversationHintSnapshot> {
        ++loads;
        auto snapshot = co_await localStore->previews().loadContactMessageHints();
        if (busy)
            co_await localStore->messages().saveMessage(ChatMessage(QStringLiteral("m%1").arg(loads), QStringLiteral("alice"), false,
                                                         QStringLiteral("x"), clock.now(), QStringLiteral("sent"), false));
        co_return snapshot;
    };
    MessageHints watched(*state_, std::move(services));

    EXPECT_TRUE(runSync(watched.reloadMessageHints()));
    // The limit keeps a busy store from holding the read for ever. The last snapshot is still
    // published, and the counter stays behind the store as a sign that more is to come.
    EXPECT_EQ(loads, MessageHints::maxLoadsPerRead);
    EXPECT_NE(watched.lastReadChangeCounter(), localStore->historyVersion().current());

    busy = false;
    EXPECT_TRUE(runSync(watched.reloadMessageHints()));
    // Each of the earlier loads saved one message, so a quiet reload finds exactly as many unread
    // ones as there were loads.
    EXPECT_EQ(watched.hints().at(QStringLiteral("alice")).unreadCount, MessageHints::maxLoadsPerRead);
    EXPECT_EQ(watched.lastReadChangeCounter(), localStore->historyVersion().current());
}

TEST_F(MessageHintsTest, HintsFollowStoredChangesThroughTheRefresh)
{
    storeIncoming(QStringLiteral("m1"), QStringLiteral("alice"), clock.now());
    storeIncoming(QStringLiteral("m2"), QStringLiteral("bob"), clock.now());
    runSync(hints().refreshLocalUnreadHints());
    EXPECT_EQ(hints().unreadMessageHintCount(), 2);

    const auto stored = runSync(localStore->messages().loadMessageById(QStringLiteral("m1")));
    ASSERT_TRUE(stored);
    // Two ways for a message to stop being unread: m1 is marked as read and m2 is deleted. Both
    // must take their conversation out of the hints.
    runSync(localStore->readState().markMessagesRead({stored}));
    runSync(localStore->deletions().deleteMessage(QStringLiteral("m2")));
    hints().noteStoreChanged();
    // noteStoreChanged hands back no task to wait for, so the test waits for its effect.
    waitFor([&] { return hints().unreadMessageHintCount() == 0; });
    EXPECT_TRUE(hints().hints().empty());
}

TEST_F(MessageHintsTest, TheRefreshReadsDeliveredNotificationsAndEndsWithTheBadgeStep)
{
    // The entry in the middle is no hint. It must be skipped without losing its neighbours, so
    // alice gets 2.
    channel->answers[QStringLiteral("getMessageNotificationHints")] =
        QVariantList{pushData(QStringLiteral("d1"), QStringLiteral("alice")), QStringLiteral("not a hint"),
                     pushData(QStringLiteral("d2"), QStringLiteral("alice"))};
    runSync(hints().refreshLocalUnreadHints());

    EXPECT_EQ(unreadOf(QStringLiteral("alice")), 2);
    EXPECT_EQ(channel->calls.count(QStringLiteral("getMessageNotificationHints")), 1);
    // The badge step queued a synchronisation with the server.
    waitFor([&] { return push.bodies(QStringLiteral("/push/local-unread")).size() == 1; });
}

TEST_F(MessageHintsTest, WithoutANativeSideTheRefreshStillReloadsAndCallsDuringItFoldIntoOneRerun)
{
    storeIncoming(QStringLiteral("m1"), QStringLiteral("alice"), clock.now());
    // The refresh the stored message started runs to its end first, so the calls below start a pass of their own.
    runSync(hints().settle());
    // The count so far is the base for the comparison below, since the installed hints have
    // already asked the channel. It has no answer for this method and throws, which must not stop
    // the reload.
    const auto asked = channel->calls.count(QStringLiteral("getMessageNotificationHints"));
    auto first = SharedTask<void>(hints().refreshLocalUnreadHints());
    // With nothing new to read, the first pass may already have ended; the later calls then make a pass of
    // their own instead of a rerun.
    const bool firstRunning = !first.isDone();
    auto second = SharedTask<void>(hints().refreshLocalUnreadHints());
    auto third = SharedTask<void>(hints().refreshLocalUnreadHints());
    runSync(third.join());
    EXPECT_TRUE(first.isDone() && second.isDone());
    EXPECT_EQ(unreadOf(QStringLiteral("alice")), 1);
    // The first pass and the one rerun the two later calls folded into.
    EXPECT_EQ(channel->calls.count(QStringLiteral("getMessageNotificationHints")) - asked, firstRunning ? 2 : 3);
}

TEST_F(MessageHintsTest, TheRefreshWaitsForNothingWhileLockedOrInTheBackground)
{
    storeIncoming(QStringLiteral("m1"), QStringLiteral("alice"), clock.now());
    // The two conditions are tried one at a time: first in the background, then locked but in the
    // foreground. Either alone must end the refresh before it asks the channel or publishes hints.
    state_->lock().foreground = false;
    runSync(hints().refreshLocalUnreadHints());
    lock();
    state_->lock().foreground = true;
    runSync(hints().refreshLocalUnreadHints());
    EXPECT_TRUE(hints().hints().empty());
    EXPECT_TRUE(channel->calls.isEmpty());
}

TEST_F(MessageHintsTest, AClearedSessionEmptiesTheHints)
{
    storeIncoming(QStringLiteral("m1"), QStringLiteral("alice"), clock.now());
    hints().rememberMessagePushHint(pushData(QStringLiteral("p1"), QStringLiteral("bob")));
    runSync(hints().reloadMessageHints());
    // One unread message comes from the store and one from a pending push, so both sources have
    // something to lose when the session ends.
    ASSERT_EQ(hints().unreadMessageHintCount(), 2);

    hints().endSession();
    EXPECT_TRUE(hints().hints().empty());
    EXPECT_TRUE(hints().pendingPushHints().isEmpty());
}

TEST_F(MessageHintsTest, TheSettleWaitsForAReadThatTheSessionsEndLetGo)
{
    Gate loading;
    MessageHintServices services;
    services.store = localStore.get();
    services.notifications = channel;
    services.loadHints = [this, &loading]() -> QCoro::Task<store::ConversationHintSnapshot> {
        co_await loading.wait();
        co_return co_await localStore->previews().loadContactMessageHints();
    };
    MessageHints watched(*state_, std::move(services));
    auto read = SharedTask<bool>(watched.reloadMessageHints(false));
    // Ending the session lets the read go, but its task still stands at the gate and will use the
    // store when it resumes.
    watched.endSession();

    // The read still waits on the store: the owner may not close it (or go) before the read ends.
    auto settling = SharedTask<void>(watched.settle());
    // Gives a settle that does not wait for the read the chance to end too early, which the next
    // check would catch.
    QCoreApplication::processEvents();
    EXPECT_FALSE(settling.isDone());
    loading.open();
    runSync(settling.join());
    EXPECT_TRUE(read.isDone());
    // A read that outlived its session answers false, even though its load went through.
    EXPECT_FALSE(runSync(read.join()));
}

TEST_F(MessageHintsTest, TheLabelIsSingularOnlyForOne)
{
    EXPECT_EQ(hints().messageHintLabel(1), QStringLiteral("1 new encrypted message"));
    EXPECT_EQ(hints().messageHintLabel(0), QStringLiteral("0 new encrypted messages"));
    EXPECT_EQ(hints().messageHintLabel(12), QStringLiteral("12 new encrypted messages"));
}

} // namespace
} // namespace kavo::test
