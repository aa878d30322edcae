// The read-once messages a page stops showing, on the virtual clock over a thread whose deadlines the test
// sets and a page that holds a window: what runs out in the window and the references is hidden and stays
// hidden until deleted, a deadline wakes the page and deletes what it hid, a failed deletion is tried again a
// second later, one deletion runs at a time, and a page that may not acknowledge is never woken.
#include "conversation/read_once_sweep.h"
#include "tests/conversation/chat_screen_fixture.h"
#include "tests/conversation/conversation_messages.h"
#include "tests/conversation/deadline_thread.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class ReadOnceSweepTest : public ::testing::Test {
protected:
    ReadOnceSweepTest()
    {
        ReadOnceSweepPage page;
        page.active = [this] { return active; };
        page.visible = [this]() -> const store::MessageList& { return *window; };
        page.rebuild = [this] {
            ++rebuilds;
            const ReadOnceSweep::Hidden hidden = sweep->hideExpiredReadMessages(*window, references, clock.now());
            window = ReadOnceExpiry::without(window, hidden.ids);
        };
        page.dropping = [this](const QSet<QString>& ids) { dropped.push_back(QStringList(ids.begin(), ids.end())); };
        page.deleteLocal = [this](QStringList ids) -> QCoro::Task<void> {
            ids.sort();
            deletions << ids.join(QLatin1Char(','));
            co_await gate.wait();
            if (failures > 0) {
                --failures;
                throw StateError("the store is busy");
            }
        };
        page.deleted = [this] { ++reloads; };
        sweep = std::make_unique<ReadOnceSweep>(clock, thread, std::move(page));
    }

    // A message of the window, as a member so that the test units built together do not clash.
    static store::MessageRecord message(const QString& id, int seconds) { return kavo::test::record(id, seconds); }
    Timestamp at(int seconds) const { return start.plusMicros(std::int64_t(seconds) * 1'000'000); }
    void advance(int seconds) { clock.advance(std::chrono::seconds(seconds)); }

    VirtualClock clock;
    Timestamp start = clock.now();
    DeadlineThread thread;
    store::MessageWindow window = std::make_shared<const store::MessageList>(
        store::MessageList{message(QStringLiteral("a"), 0), message(QStringLiteral("b"), 1), message(QStringLiteral("c"), 2)});
    std::map<QString, store::MessageRecord> references{{QStringLiteral("r"), message(QStringLiteral("r"), -5)}};
    bool active = true;
    int rebuilds = 0;
    int reloads = 0;
    int failures = 0;
    std::vector<QStringList> dropped;
    QStringList deletions;
    LoadGate gate;
    std::unique_ptr<ReadOnceSweep> sweep;
};

TEST_F(ReadOnceSweepTest, WhatRunsOutInTheWindowOrTheReferencesStaysHiddenUntilDeleted)
{
    thread.deadlines.insert(QStringLiteral("a"), at(10));
    thread.deadlines.insert(QStringLiteral("r"), at(10));
    EXPECT_FALSE(sweep->hasExpiredReadMessages(*window, references, at(9)));
    EXPECT_TRUE(sweep->hideExpiredReadMessages(*window, references, at(9)).ids.isEmpty());

    EXPECT_TRUE(sweep->hasExpiredReadMessages(*window, {}, at(10)));
    EXPECT_TRUE(sweep->hasExpiredReadMessages(store::MessageList{}, references, at(10)));
    ReadOnceSweep::Hidden hidden = sweep->hideExpiredReadMessages(*window, references, at(10));
    EXPECT_EQ(hidden.ids, (QSet<QString>{QStringLiteral("a"), QStringLiteral("r")}));
    EXPECT_TRUE(hidden.fresh);
    hidden = sweep->hideExpiredReadMessages(*window, references, at(11));
    EXPECT_EQ(hidden.ids.size(), 2);
    EXPECT_FALSE(hidden.fresh);

    // A hidden message that comes back with a window read again is hidden again, whatever its deadline says.
    thread.deadlines.clear();
    EXPECT_TRUE(sweep->hasExpiredReadMessages(*window, {}, at(11)));
    EXPECT_EQ(sweep->hideExpiredReadMessages(*window, {}, at(11)).ids, QSet<QString>{QStringLiteral("a")});
    EXPECT_EQ(sweep->hidden(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("r")}));
}

TEST_F(ReadOnceSweepTest, ADeadlineWakesThePageWhichDeletesWhatItHidAndAFailedDeletionIsTriedASecondLater)
{
    thread.deadlines.insert(QStringLiteral("b"), at(10));
    failures = 1;
    sweep->ensureReadDeleteTicker();
    advance(9);
    EXPECT_EQ(rebuilds, 0);
    advance(1);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(window->size(), 2u);
    EXPECT_EQ(deletions, QStringList{QStringLiteral("b")});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], QStringList{QStringLiteral("b")});
    // The failure leaves it hidden and tries again a second later.
    EXPECT_EQ(sweep->hidden(), QSet<QString>{QStringLiteral("b")});
    EXPECT_FALSE(sweep->deleting());
    EXPECT_EQ(reloads, 0);
    ASSERT_TRUE(sweep->expiry().armed());
    EXPECT_EQ(sweep->expiry().at(), at(11));
    advance(1);
    EXPECT_EQ(deletions, (QStringList{QStringLiteral("b"), QStringLiteral("b")}));
    EXPECT_TRUE(sweep->hidden().isEmpty());
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(sweep->expiry().armed());
}

TEST_F(ReadOnceSweepTest, OneDeletionRunsAtATimeAndWhatRanOutMeanwhileGoesAfterIt)
{
    thread.deadlines.insert(QStringLiteral("a"), at(10));
    thread.deadlines.insert(QStringLiteral("b"), at(11));
    gate.held = true;
    sweep->ensureReadDeleteTicker();
    advance(10);
    EXPECT_EQ(deletions, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(sweep->deleting());
    // While it runs no second second's nudge is asked for; b's own deadline still wakes the page.
    sweep->ensureReadDeleteTicker();
    EXPECT_EQ(sweep->expiry().at(), at(11));
    advance(1);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(deletions, QStringList{QStringLiteral("a")});
    EXPECT_EQ(sweep->hidden(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));

    gate.open();
    EXPECT_EQ(sweep->hidden(), QSet<QString>{QStringLiteral("b")});
    EXPECT_EQ(reloads, 1);
    advance(1);
    EXPECT_EQ(deletions, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(sweep->hidden().isEmpty());
}

TEST_F(ReadOnceSweepTest, APageThatMayNotAcknowledgeIsNeverWoken)
{
    thread.deadlines.insert(QStringLiteral("a"), at(10));
    sweep->ensureReadDeleteTicker();
    ASSERT_TRUE(sweep->expiry().armed());
    active = false;
    sweep->ensureReadDeleteTicker();
    EXPECT_FALSE(sweep->expiry().armed());
    advance(20);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(deletions.isEmpty());

    // A timer that fires after the page went out of front does nothing either.
    active = true;
    sweep->ensureReadDeleteTicker();
    active = false;
    advance(1);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(deletions.isEmpty());
}

} // namespace
} // namespace kavo::test
