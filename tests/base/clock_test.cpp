// The virtual clock fires timers in order without waiting, and delays resume coroutines on it.
#include "base/async.h"
#include "base/clock.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using kavo::test::VirtualClock;

// Checks the clock that the other tests rely on, and the delays and timers built on it. Time moves
// only through advance(), which runs the timers falling due on the way, so each test schedules
// first, advances and then looks at what ran.
TEST(VirtualClock, FiresTimersInDueOrderIncludingTimersSetByTimers)
{
    VirtualClock clock;
    std::vector<std::string> fired;
    clock.schedule(30ms, [&] { fired.push_back("30"); });
    clock.schedule(10ms, [&] {
        fired.push_back("10");
        clock.schedule(5ms, [&] { fired.push_back("10+5"); });
        clock.schedule(50ms, [&] { fired.push_back("10+50"); });
    });
    clock.schedule(10ms, [&] { fired.push_back("10b"); });
    const auto start = clock.monotonicMicros();

    // A timer set by a timer counts from the moment its parent fired. From 10 ms on, the 5 ms one
    // is due at 15 and still runs in this call, before the one at 30; the 50 ms one is due at 60
    // and stays pending.
    clock.advance(40ms);

    EXPECT_EQ(fired, (std::vector<std::string>{"10", "10b", "10+5", "30"}));
    EXPECT_EQ(clock.monotonicMicros() - start, 40'000);
    EXPECT_EQ(clock.pendingTimers(), 1u);
    // This reaches 60 ms exactly, and a timer due at the very end of the step fires.
    clock.advance(20ms);
    EXPECT_EQ(fired.back(), "10+50");
}

TEST(VirtualClock, CancelledTimerNeverFires)
{
    VirtualClock clock;
    bool fired = false;
    const auto id = clock.schedule(1s, [&] { fired = true; });
    clock.cancel(id);
    clock.advance(12h);
    EXPECT_FALSE(fired);
}

TEST(VirtualClock, WallAndMonotonicMoveTogetherUntilTheWallIsSet)
{
    VirtualClock clock;
    const auto wall = clock.now();
    clock.advance(25s);
    EXPECT_EQ(clock.now().microsSince(wall), 25'000'000);
    const auto mono = clock.monotonicMicros();
    // Setting the wall time back must leave the monotonic time alone, so measured spans do not
    // jump.
    clock.setWallTime(kavo::Timestamp::fromMicros(0));
    EXPECT_EQ(clock.monotonicMicros(), mono);
}

TEST(VirtualClock, DelayResumesTheCoroutineWhenTimeArrives)
{
    VirtualClock clock;
    int stage = 0;
    auto task = [](VirtualClock& c, int& s) -> QCoro::Task<void> {
        s = 1;
        co_await c.delay(2s);
        s = 2;
        co_await c.delay(1s);
        s = 3;
    }(clock, stage);
    // The coroutine runs at once up to its first await, before the clock has moved.
    EXPECT_EQ(stage, 1);
    clock.advance(1999ms);
    EXPECT_EQ(stage, 1);
    clock.advance(1ms);
    EXPECT_EQ(stage, 2);
    clock.advance(1s);
    EXPECT_EQ(stage, 3);
    EXPECT_TRUE(task.isReady());
}

TEST(ClockTimer, RestartReplacesThePendingShotAndDestructionCancels)
{
    VirtualClock clock;
    int count = 0;
    {
        kavo::ClockTimer timer(clock);
        timer.start(1s, [&] { ++count; });
        timer.start(2s, [&] { count += 10; });
        clock.advance(3s);
        // Had the replaced shot fired as well, the count would be 11.
        EXPECT_EQ(count, 10);
        EXPECT_FALSE(timer.isActive());
        // Started and left pending on purpose: the timer goes out of scope here, and the count
        // must still be 10 afterwards.
        timer.start(1s, [&] { ++count; });
    }
    clock.advance(5s);
    EXPECT_EQ(count, 10);
}
