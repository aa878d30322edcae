// Which read-once messages of a page ran out and the one timer that wakes the page at the earliest deadline,
// on the virtual clock over a thread whose deadlines the test sets.
#include "tests/conversation/answering_thread.h"
#include "tests/conversation/conversation_messages.h"
#include "tests/support/virtual_clock.h"

#include "conversation/read_once_expiry.h"
#include "tests/conversation/deadline_thread.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Tests how read-once messages are picked out by deadline and how one timer is kept for the
// earliest of them. The thread supplies deadlines from a map that each test fills, and the virtual
// clock moves only when advanced, so firing times are exact. schedule() takes an optional nudge
// and the messages, and arms, keeps or stops the timer; the callback only counts. After firing,
// the timer stays off until schedule() is called again.
class ReadOnceExpiryTest : public ::testing::Test {
protected:
    // Widened to 64 bits before multiplying, since an int would overflow from 2148 seconds on.
    Timestamp at(int seconds) const { return start.plusMicros(std::int64_t(seconds) * 1'000'000); }
    VirtualClock clock;
    Timestamp start = clock.now();
    AnsweringThread thread;
    int fired = 0;
    // Members are initialised in the order of declaration, so the clock and the thread must stay
    // above this one.
    ReadOnceExpiry expiry{clock, thread, [this] { ++fired; }};
    store::MessageList messages{record(QStringLiteral("a"), 0), record(QStringLiteral("b"), 1), record(QStringLiteral("c"), 2)};
};

TEST_F(ReadOnceExpiryTest, AMessageRunsOutAtItsDeadlineNotBefore)
{
    thread.deadlines.insert(QStringLiteral("a"), at(10));
    thread.deadlines.insert(QStringLiteral("b"), at(20));
    EXPECT_TRUE(expiry.expired(messages, at(9)).isEmpty());
    EXPECT_FALSE(expiry.anyExpired(messages, at(9)));
    EXPECT_EQ(expiry.expired(messages, at(10)), QSet<QString>{QStringLiteral("a")});
    EXPECT_TRUE(expiry.anyExpired(messages, at(10)));
    // c has no deadline and so does not run out, however late it is.
    EXPECT_EQ(expiry.expired(messages, at(25)), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(ReadOnceExpiryTest, TheTimerWakesThePageAtTheEarliestDeadlineOrNudge)
{
    thread.deadlines.insert(QStringLiteral("b"), at(20));
    thread.deadlines.insert(QStringLiteral("c"), at(30));
    expiry.schedule(std::nullopt, messages);
    ASSERT_TRUE(expiry.armed());
    EXPECT_EQ(expiry.at(), at(20));
    // A nudge before the earliest deadline wins.
    expiry.schedule(at(1), messages);
    EXPECT_EQ(expiry.at(), at(1));
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(expiry.armed());
    EXPECT_FALSE(expiry.at().has_value());
    expiry.schedule(std::nullopt, messages);
    // One second has passed already, so this reaches second 19, just short of b's deadline at 20.
    clock.advance(std::chrono::seconds(18));
    EXPECT_EQ(fired, 1);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(fired, 2);
}

TEST_F(ReadOnceExpiryTest, APendingTimerForTheSameTimeStaysAndNoneStopsIt)
{
    thread.deadlines.insert(QStringLiteral("a"), at(5));
    expiry.schedule(std::nullopt, messages);
    clock.advance(std::chrono::seconds(3));
    // Asked again for the same time: the timer is not moved by the time that passed.
    expiry.schedule(std::nullopt, messages);
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(fired, 1);

    // A nudge arms the timer even with no messages.
    expiry.schedule(at(100), {});
    ASSERT_TRUE(expiry.armed());
    expiry.schedule(std::nullopt, {});
    EXPECT_FALSE(expiry.armed());
    EXPECT_FALSE(expiry.at().has_value());
    clock.advance(std::chrono::seconds(200));
    EXPECT_EQ(fired, 1);
}

TEST_F(ReadOnceExpiryTest, APastDeadlineFiresAtOnceAndStopDisarms)
{
    clock.advance(std::chrono::seconds(50));
    thread.deadlines.insert(QStringLiteral("a"), at(10));
    expiry.schedule(std::nullopt, messages);
    EXPECT_TRUE(expiry.armed());
    // An advance by nothing is enough, as the deadline passed 40 seconds ago.
    clock.advance(std::chrono::microseconds(0));
    EXPECT_EQ(fired, 1);
    thread.deadlines.insert(QStringLiteral("b"), at(90));
    // Only b is passed, because a is still overdue and would be due at once.
    expiry.schedule(std::nullopt, {messages[1]});
    expiry.stop();
    EXPECT_FALSE(expiry.armed());
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(fired, 1);
}

TEST(ReadOnceExpiryWindow, LeavingOutIdsKeepsTheVeryWindowWhenNoneIsInIt)
{
    const store::MessageWindow window = std::make_shared<const store::MessageList>(
        store::MessageList{record(QStringLiteral("a"), 0), record(QStringLiteral("b"), 1)});
    // The windows are shared pointers, so this compares identity: nothing was copied.
    EXPECT_EQ(ReadOnceExpiry::without(window, {}), window);
    EXPECT_EQ(ReadOnceExpiry::without(window, {QStringLiteral("z")}), window);
    const store::MessageWindow kept = ReadOnceExpiry::without(window, {QStringLiteral("a")});
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front(), window->back());
}

} // namespace
} // namespace kavo::test
