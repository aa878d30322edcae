// The online tables' turn clock on the virtual clock: its steps and their length, the overdue reload's
// waits, and the low-time cue once a second.
#include "games/shell/game_turn_clock.h"

#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

// Drives the turn clock by advancing a virtual clock, so waits take no real time and step times
// compare exactly. The clock under test asks a predicate that reads a flag of the fixture, and
// calls back on each step; the callback records the time and then runs an optional hook. Overdue
// reloads and the low-time cue are asked for directly, with no step needed.
class GameTurnClockTest : public ::testing::Test {
protected:
    [[nodiscard]] std::int64_t nowMs() const { return gameNow(clock).monotonicMicros / 1000; }

    VirtualClock clock;
    bool running = true;
    std::vector<std::int64_t> steps;
    std::function<void()> onStep;
    // Declared last, so it is built after the clock it is given and destroyed before the members
    // its callbacks use.
    GameTurnClock turns{clock, [this] { return running; }, [this] {
                            steps.push_back(nowMs());
                            if (onStep) onStep();
                        }};
};

TEST_F(GameTurnClockTest, StepsEvery200MsWhileRunningAndStopsOnceNot)
{
    const std::int64_t start = nowMs();
    turns.sync();
    clock.advance(milliseconds(1000));
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps.front(), start + 200);
    EXPECT_EQ(steps.back(), start + 1000);
    running = false;
    // The step already due still runs, which makes the sixth; the clock stops after it.
    clock.advance(milliseconds(200));
    EXPECT_EQ(steps.size(), 6u);
    EXPECT_FALSE(turns.stepping());
    clock.advance(milliseconds(1000));
    EXPECT_EQ(steps.size(), 6u);
}

TEST_F(GameTurnClockTest, AGivenStepLengthTakesHoldAtTheNextStartWhileARunningClockKeepsItsOwn)
{
    turns.sync();
    turns.setStep(milliseconds(1000));
    // Syncing a running clock does not restart it: 1000 ms still hold five steps of 200. After
    // stop() the new length applies, and 3000 ms hold three.
    turns.sync();
    clock.advance(milliseconds(1000));
    EXPECT_EQ(steps.size(), 5u);
    turns.stop();
    steps.clear();
    turns.sync();
    clock.advance(milliseconds(3000));
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(GameTurnClockTest, AStepThatSyncsTheClockKeepsItsPace)
{
    // A sync from inside a step must neither add a second timer nor start the wait afresh; either
    // would change the count of five.
    onStep = [this] { turns.sync(); };
    turns.sync();
    clock.advance(milliseconds(1000));
    EXPECT_EQ(steps.size(), 5u);
    EXPECT_TRUE(turns.stepping());
}

TEST_F(GameTurnClockTest, AnOverdueDeadlineAsksAgainAfterWaitsThatDoubleUpToFiveSeconds)
{
    const std::optional<std::int64_t> deadline = 1000;
    EXPECT_FALSE(turns.reloadDue(-100, deadline, gameNow(clock)));
    EXPECT_TRUE(turns.reloadDue(-101, deadline, gameNow(clock)));
    // 1200 doubles to 2400 and 4800, and the next, 9600, is capped at 5000. A wait must be
    // exceeded: at its exact end the answer is still no, 1 ms later yes.
    for (const int wait : {1200, 2400, 4800, 5000, 5000}) {
        clock.advance(milliseconds(wait));
        EXPECT_FALSE(turns.reloadDue(-5000, deadline, gameNow(clock))) << wait;
        clock.advance(milliseconds(1));
        EXPECT_TRUE(turns.reloadDue(-5000, deadline, gameNow(clock))) << wait;
    }
    // Another deadline is asked for at once, and its waits start over.
    EXPECT_TRUE(turns.reloadDue(-200, std::optional<std::int64_t>(2000), gameNow(clock)));
    EXPECT_EQ(turns.reloadTries(), 0);
}

TEST_F(GameTurnClockTest, TheLowTimeCuePlaysOnceASecondInTheLastSecondsAndAgainAfterAReset)
{
    EXPECT_FALSE(turns.lowTimeDue(5001));
    EXPECT_TRUE(turns.lowTimeDue(5000));
    // Seconds are rounded up: 4001 ms is still second 5, already cued, and 4000 ms begins second
    // 4.
    EXPECT_FALSE(turns.lowTimeDue(4001));
    EXPECT_TRUE(turns.lowTimeDue(4000));
    EXPECT_EQ(turns.lowTimeSecond(), 4);
    EXPECT_FALSE(turns.lowTimeDue(0));
    EXPECT_TRUE(turns.lowTimeDue(2900, 3000));
    turns.resetLowTime();
    EXPECT_TRUE(turns.lowTimeDue(2900, 3000));
}

} // namespace
} // namespace kavo::test
