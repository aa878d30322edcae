// The search stopper stops on its time budget, read from a fake clock, and on its node budget.
#include <gtest/gtest.h>

#include <cstdint>

#include "games/core/search_stopper.h"
#include "tests/games/core/fake_now.h"

namespace kavo::games {
namespace {

using FakeClock = testing::FakeNow;

// Ticks until the stopper says stop, at most limit times; the count of ticks that returned false.
std::uint64_t runUntilStopped(SearchStopper& stopper, std::uint64_t limit = 100'000'000)
{
    std::uint64_t ran = 0;
    while (ran < limit && !stopper.tick()) ++ran;
    return ran;
}

TEST(SearchStopperTest, TimeBudgetStopsAtTheCheckThatSeesItSpent)
{
    FakeClock clock;
    SearchStopper stopper(10, clock.clock());
    // The construction read the start; every kCheckEvery nodes read one more millisecond.
    const std::uint64_t ran = runUntilStopped(stopper);
    EXPECT_TRUE(stopper.stopped());
    EXPECT_EQ(ran, 10 * SearchStopper::kCheckEvery - 1);
    EXPECT_EQ(stopper.nodes(), 10 * SearchStopper::kCheckEvery);
    EXPECT_EQ(clock.reads, 11);
}

TEST(SearchStopperTest, ClockIsReadOnlyEveryCheckInterval)
{
    FakeClock clock;
    SearchStopper stopper(1'000'000, clock.clock());
    for (std::uint64_t i = 0; i < 5 * SearchStopper::kCheckEvery; ++i) ASSERT_FALSE(stopper.tick());
    EXPECT_EQ(clock.reads, 1 + 5);
}

TEST(SearchStopperTest, WithoutBudgetsItNeverStopsAndNeverReadsTheClockWhileTicking)
{
    FakeClock clock;
    clock.stepMs = 1'000'000;
    SearchStopper stopper(std::nullopt, clock.clock());
    for (std::uint64_t i = 0; i < 20 * SearchStopper::kCheckEvery; ++i) ASSERT_FALSE(stopper.tick());
    EXPECT_EQ(clock.reads, 1);
    EXPECT_FALSE(stopper.overBudget());
}

TEST(SearchStopperTest, NodeBudgetStopsOnTheFirstNodeBeyondIt)
{
    FakeClock clock;
    SearchStopper stopper(std::nullopt, clock.clock(), 100);
    EXPECT_EQ(runUntilStopped(stopper), 100u);
    EXPECT_TRUE(stopper.stopped());
}

TEST(SearchStopperTest, StopIsStickyAndCountsNoMoreNodes)
{
    FakeClock clock;
    SearchStopper stopper(std::nullopt, clock.clock());
    EXPECT_FALSE(stopper.tick());
    stopper.stop();
    EXPECT_TRUE(stopper.stopped());
    EXPECT_TRUE(stopper.tick());
    EXPECT_TRUE(stopper.tick());
    EXPECT_EQ(stopper.nodes(), 1u);
}

TEST(SearchStopperTest, ElapsedAndOverBudgetReadTheClockFromTheStart)
{
    FakeClock clock;
    clock.stepMs = 4;
    SearchStopper stopper(10, clock.clock());
    EXPECT_EQ(stopper.elapsedMs(), 4);
    EXPECT_FALSE(stopper.overBudget()); // reads 8
    EXPECT_TRUE(stopper.overBudget());  // reads 12
}

TEST(SearchStopperTest, NewBudgetLetsAStoppedSearchRunAgainFromTheSameStart)
{
    FakeClock clock;
    SearchStopper stopper(2, clock.clock());
    runUntilStopped(stopper);
    ASSERT_TRUE(stopper.stopped());
    const std::uint64_t before = stopper.nodes();
    stopper.setBudgetMs(5);
    EXPECT_FALSE(stopper.stopped());
    // Two milliseconds were spent; three more checks spend the new budget.
    EXPECT_EQ(runUntilStopped(stopper), 3 * SearchStopper::kCheckEvery - 1);
    EXPECT_EQ(stopper.nodes(), before + 3 * SearchStopper::kCheckEvery);
}

TEST(SearchStopperTest, NewBudgetDoesNotLiftASpentNodeBudget)
{
    FakeClock clock;
    SearchStopper stopper(std::nullopt, clock.clock(), 3);
    runUntilStopped(stopper);
    stopper.setBudgetMs(100);
    EXPECT_TRUE(stopper.stopped());
}

TEST(SearchStopperTest, ProductionClockNeverRunsBackwards)
{
    const NowMs now = monotonicNowMs();
    const std::int64_t first = now();
    EXPECT_GE(now(), first);
}

} // namespace
} // namespace kavo::games
