// The synchronisation loop on the virtual clock: delays and back-off, folded reruns, lifecycle and lock,
// push-triggered syncs and the linked-computer upkeep.
#include "tests/messaging/inbox_fixture.h"
#include "tests/support/fake_linked_routes.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using std::chrono::seconds;

class InboxSyncTest : public InboxTest {
protected:
    void SetUp() override
    {
        InboxTest::SetUp();
        pinKey(QStringLiteral("bob"), bobKey);
        QObject::connect(&server, &FakeServer::requestReceived, [this] {
            if (server.requests().back().path == QStringLiteral("/messages/sync")) syncTimes.push_back(clock.now());
        });
        start = clock.now();
    }

    // Runs that many foreground ticks, each through its sync; answers how far the counter moved meanwhile.
    int movedOverTicks(int ticks, const int& counter)
    {
        const int before = counter;
        for (int tick = 0; tick < ticks; ++tick) {
            const int synced = routes.syncRequests();
            EXPECT_TRUE(sync->timerArmed());
            clock.advanceToNextTimer();
            EXPECT_TRUE(pumpUntil([&] { return routes.syncRequests() == synced + 1 && !sync->syncRunning(); }));
            QCoreApplication::processEvents();
        }
        return counter - before;
    }

    // Seconds after the start of each sync request.
    [[nodiscard]] std::vector<std::int64_t> syncSeconds() const
    {
        std::vector<std::int64_t> out;
        for (const Timestamp at : syncTimes) out.push_back(at.microsSince(start) / 1'000'000);
        return out;
    }

    void runFrames()
    {
        auto pending = std::move(frames);
        frames.clear();
        for (auto& frame : pending) frame();
    }

    Timestamp start;
    std::vector<Timestamp> syncTimes;
};

TEST_F(InboxSyncTest, DelayFollowsFailuresEnergyAndCalls)
{
    struct Case {
        int failures;
        bool energy;
        bool call;
        seconds delay;
    };
    const std::vector<Case> cases{{0, false, false, seconds(2)},  {1, false, false, seconds(4)},
                                  {2, false, false, seconds(8)},  {3, false, false, seconds(16)},
                                  {4, false, false, seconds(30)}, {9, false, false, seconds(30)},
                                  {0, true, false, seconds(6)},   {1, true, false, seconds(6)},
                                  {2, true, false, seconds(8)},   {4, false, true, seconds(2)}};
    for (const Case& c : cases) {
        sync->loop().syncFailureCount = c.failures;
        state().resources().conserveEnergy = c.energy;
        calls->active = c.call;
        EXPECT_EQ(sync->foregroundSyncDelay(), c.delay) << c.failures << " failures, energy " << c.energy;
    }
}

TEST_F(InboxSyncTest, TicksBackOffAfterFailuresAndASuccessReturnsToTheBaseDelay)
{
    routes.refuseNext(500, "Server exploded", 5);
    routes.queue(fromBob(QStringLiteral("m1"), QStringLiteral("at last")));
    sync->updateSyncTimer();
    for (int run = 1; run <= 7; ++run) {
        ASSERT_TRUE(sync->timerArmed());
        clock.advanceToNextTimer();
        ASSERT_TRUE(pumpUntil([&] { return int(syncTimes.size()) == run && !sync->syncRunning(); })) << run;
        // The badge's own request ends before the clock moves on; else the jump could run out its limit.
        runSync(unreadBadge->settle());
    }
    // Each tick arms the next with the failures counted when it started; the success re-arms at 2 s.
    EXPECT_EQ(syncSeconds(), (std::vector<std::int64_t>{2, 4, 8, 16, 32, 62, 64}));
    EXPECT_EQ(sync->loop().syncFailureCount, 0);
    runSync(unreadBadge->settle());
    EXPECT_EQ(routes.consumed(), QStringList{QStringLiteral("m1")});
    // A silent run keeps the status line.
    EXPECT_TRUE(state().status().isEmpty());
}

TEST_F(InboxSyncTest, AFailureOfAnyKindEndsTheForegroundActivityAndTheNextTickRunsItAgain)
{
    calls->plainFailures = 1;
    sync->updateSyncTimer();
    clock.advanceToNextTimer();
    ASSERT_TRUE(pumpUntil([&] { return calls->signalPolls == 1 && sync->timerArmed(); }));
    EXPECT_EQ(routes.syncRequests(), 0);
    clock.advanceToNextTimer();
    ASSERT_TRUE(pumpUntil([&] { return routes.syncRequests() == 1 && !sync->syncRunning(); }));
    EXPECT_EQ(calls->signalPolls, 2);
}

TEST_F(InboxSyncTest, CallsDuringARunFoldIntoOneSilentRerun)
{
    server.hold("GET", QStringLiteral("/messages/sync"));
    const SharedTask<void> first(sync->syncMessages());
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    for (int call = 0; call < 5; ++call) {
        const SharedTask<void> more(sync->syncMessages(true));
        EXPECT_TRUE(more.isDone()) << "a call during a run returns at once";
    }
    server.unhold("GET", QStringLiteral("/messages/sync"));
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return first.isDone(); }));
    EXPECT_EQ(routes.syncRequests(), 2);
    EXPECT_FALSE(sync->syncRunning());
}

TEST_F(InboxSyncTest, InTheBackgroundOnlyACallKeepsTheTimer)
{
    sync->updateSyncTimer();
    EXPECT_TRUE(sync->timerArmed());
    state().updateLifecycleState(AppLifecycleState::hidden);
    EXPECT_FALSE(sync->timerArmed());

    calls->active = true;
    sync->updateSyncTimer();
    ASSERT_TRUE(sync->timerArmed());
    clock.advanceToNextTimer();
    ASSERT_TRUE(pumpUntil([&] { return calls->signalPolls == 1; }));
    EXPECT_TRUE(sync->timerArmed());
    EXPECT_EQ(routes.syncRequests(), 0);
}

TEST_F(InboxSyncTest, BackgroundingMidPassStopsCleanlyAndComingBackResumes)
{
    routes.queue(fromBob(QStringLiteral("m1"), QStringLiteral("after the break")));
    server.hold("GET", QStringLiteral("/messages/sync"));
    const SharedTask<void> running(sync->syncMessages());
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    state().updateLifecycleState(AppLifecycleState::hidden);
    server.unhold("GET", QStringLiteral("/messages/sync"));
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return running.isDone(); }));
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_EQ(sync->loop().syncFailureCount, 0);
    EXPECT_FALSE(sync->timerArmed());

    state().updateLifecycleState(AppLifecycleState::resumed);
    EXPECT_TRUE(sync->timerArmed());
    runFrames(); // the refresh on becoming active runs after the next drawn frame
    ASSERT_TRUE(pumpUntil([&] { return routes.consumed().size() == 1 && !sync->syncRunning(); }));
    EXPECT_EQ(storedIds(), QStringList{QStringLiteral("m1")});
    EXPECT_EQ(badge->localHintRefreshes, 1);
}

TEST_F(InboxSyncTest, APushDuringAPushSyncJoinsItAndAddsOnePass)
{
    server.hold("GET", QStringLiteral("/messages/sync"));
    const SharedTask<void> first(sync->syncMessagesAfterPush());
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    const SharedTask<void> second(sync->syncMessagesAfterPush());
    const SharedTask<void> third(sync->syncMessagesAfterPush());
    routes.queue(fromBob(QStringLiteral("p1"), QStringLiteral("pushed")));
    server.unhold("GET", QStringLiteral("/messages/sync"));
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return first.isDone() && second.isDone() && third.isDone(); }));
    EXPECT_EQ(routes.syncRequests(), 2);
    EXPECT_EQ(storedIds(), QStringList{QStringLiteral("p1")});
}

TEST_F(InboxSyncTest, AHintReloadThatLandsAfterTheLoopWentTouchesNothingOfIt)
{
    badge->holdNotifyingReloads = true;
    const SharedTask<void> pushed(sync->syncMessagesAfterPush());
    ASSERT_TRUE(pumpUntil([&] { return badge->reloadGate.waiters() == 1; }));
    sync.reset();
    badge->reloadGate.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(badge->badgeSyncs, 0);
}

TEST_F(InboxSyncTest, WhileTheAnswerToASentRequestIsAwaitedEveryTickRefreshesTheContacts)
{
    // Nothing tells the asker that the other accepted: at the 30 s pace her list showed it up to 30 s late.
    sync->updateSyncTimer();
    const auto refreshesOver = [&](int ticks) { return movedOverTicks(ticks, refresh->contacts); };
    EXPECT_EQ(refreshesOver(5), 1); // at the first tick only
    refresh->answerAwaited = true;
    EXPECT_EQ(refreshesOver(5), 5);
    // Answered (or no longer watched for): back to the 30 s pace.
    refresh->answerAwaited = false;
    EXPECT_EQ(refreshesOver(5), 0);
    EXPECT_EQ(refreshesOver(10), 1);
}

TEST_F(InboxSyncTest, WhileAGroupInvitationAwaitsItsAnswerEveryTickRefreshesTheGroups)
{
    // Nothing tells the inviter that the invitee accepted: at the 30 s pace the members showed it up to 30 s late.
    sync->updateSyncTimer();
    const auto refreshesOver = [&](int ticks) { return movedOverTicks(ticks, groups->refreshes); };
    EXPECT_EQ(refreshesOver(5), 1); // with the contacts, at the first tick only
    groups->answerAwaited = true;
    EXPECT_EQ(refreshesOver(5), 5);
    groups->answerAwaited = false;
    EXPECT_EQ(refreshesOver(5), 0);
}

TEST_F(InboxSyncTest, ALinkedComputerOnlyKeepsTheRelayLoopAndRefreshesContactsSparingly)
{
    auto linked = std::make_shared<FakeInboxLinked>();
    ports_.linked = linked;
    install();
    state().session().token =
        linkedTestToken(QStringLiteral("u1"), QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab"), 4'000'000'000);

    sync->updateSyncTimer();
    for (int tick = 0; tick < 20; ++tick) { // 40 s of ticks
        ASSERT_TRUE(sync->timerArmed());
        clock.advanceToNextTimer();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(routes.syncRequests(), 0);
    EXPECT_GT(linked->loopChecks, 20);
    EXPECT_EQ(refresh->contacts, 2); // at the first tick and 30 s later
    EXPECT_EQ(refresh->profiles, 2);

    // Becoming active refreshes again only when the last refresh is at least 10 s old.
    sync->refreshActiveMessaging(); // 8 s after the last one
    EXPECT_EQ(refresh->contacts, 2);
    clock.advance(seconds(2));
    sync->refreshActiveMessaging();
    EXPECT_EQ(refresh->contacts, 3);
    sync->refreshActiveMessaging();
    EXPECT_EQ(refresh->contacts, 3);

    syncNow();
    EXPECT_EQ(linked->relaySyncs, 1);
    EXPECT_EQ(routes.syncRequests(), 0);
}

} // namespace
} // namespace kavo::test
