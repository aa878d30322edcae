// The ludo turn countdown: its totals, kept for the same deadline, its fraction, and its indifference to
// the computer's clock being set.
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_table_pieces.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::ludo;

namespace {

// A playing version 2 view with the server's deadline and time.
LudoView timedView(std::int64_t left, bool bot = false, std::int64_t deadline = 1'000'000)
{
    test::VirtualClock clock;
    LudoLocalGame game(3, "flight", clock, ludoSeededRandom(4));
    LudoView view = LudoView::parse(game.view());
    view.deadlineAt = deadline;
    // Counting back from the deadline makes exactly `left` ms remain: 4000 with the default
    // deadline gives a server time of 996,000.
    view.serverNow = deadline - left;
    // Every seat gets the same flag, so the result does not depend on whose turn the seeded match
    // opens with.
    view.bots = {bot, bot, bot, bot};
    return view;
}

} // namespace

TEST(LudoSeatPanels, CountdownTotalsFollowTheFloorsAndStayForTheSameDeadline)
{
    struct Case {
        std::int64_t left;
        bool bot;
        std::int64_t total;
    };
    test::VirtualClock clock;
    // The total is the time left, raised to a floor of 15000 ms for a person and 1000 ms for a
    // bot: 4000 becomes 15000 and 400 becomes 1000, while 20000 and 1500 stand.
    for (const Case& c : {Case{4000, false, 15000}, Case{20000, false, 20000}, Case{400, true, 1000}, Case{1500, true, 1500}}) {
        const auto made = ludoMakeCountdown(timedView(c.left, c.bot), true, gameNow(clock), std::nullopt, std::nullopt);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->left, c.left);
        EXPECT_EQ(made->total, c.total) << c.left;
    }
    const auto first = ludoMakeCountdown(timedView(20000), true, gameNow(clock), std::nullopt, std::nullopt);
    // The last two arguments are the previous countdown and the deadline it was made for. Both
    // deadlines are 1,000,000 here, so the total stays 20000, where 9000 ms alone would give
    // 15000.
    const auto again = ludoMakeCountdown(timedView(9000), true, gameNow(clock), first, 1'000'000);
    EXPECT_EQ(again->total, 20000) << "the same turn keeps its ring";
    // A deadline of 2,000,000 no longer matches, so the earlier total is dropped and 9000 is
    // raised to the floor.
    const auto next = ludoMakeCountdown(timedView(9000, false, 2'000'000), true, gameNow(clock), first, 1'000'000);
    EXPECT_EQ(next->total, 15000);
    EXPECT_FALSE(ludoMakeCountdown(timedView(9000), false, gameNow(clock), std::nullopt, std::nullopt)) << "offline";
}

TEST(LudoSeatPanels, TheCountdownRunsOnMonotonicTimeWhateverTheComputersClockSays)
{
    test::VirtualClock clock;
    const auto countdown = ludoMakeCountdown(timedView(10000), true, gameNow(clock), std::nullopt, std::nullopt);
    ASSERT_TRUE(countdown.has_value());
    clock.advance(std::chrono::milliseconds(4000));
    EXPECT_EQ(countdown->remaining(gameNow(clock)), 6000);
    EXPECT_DOUBLE_EQ(countdown->fraction(gameNow(clock)), 6000.0 / 15000.0);
    // Setting the computer's clock an hour back or forward changes nothing.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() - 3'600'000'000LL));
    EXPECT_EQ(countdown->remaining(gameNow(clock)), 6000);
    // Two hours on from the set-back time, so the wall clock now stands one hour ahead.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() + 7'200'000'000LL));
    EXPECT_EQ(countdown->remaining(gameNow(clock)), 6000);
    // 11000 ms have now passed of 10000: the remaining time goes below zero, while the fraction
    // stops at 0.
    clock.advance(std::chrono::milliseconds(7000));
    EXPECT_EQ(countdown->remaining(gameNow(clock)), -1000);
    EXPECT_DOUBLE_EQ(countdown->fraction(gameNow(clock)), 0.0);
}
