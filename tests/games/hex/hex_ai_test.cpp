// The hex computer's choice: opening, swap, win, block and bridge shortcuts, levels and repeatable seeds.
#include <gtest/gtest.h>

#include "games/hex/hex_ai.h"
#include "games/hex/hex_openings.h"
#include "games/hex/hex_position.h"

#include <algorithm>
#include <memory>
#include <set>

namespace kavo::hex {
namespace {

games::NowMs frozenAiClock()
{
    return [] { return std::int64_t{0}; };
}

// A clock that has run out of every budget at its first reading after the start.
games::NowMs expiredClock()
{
    auto ticks = std::make_shared<std::int64_t>(0);
    return [ticks] { return *ticks += 1'000'000; };
}

HexAiReply choose(const HexPosition& position, int level, std::int64_t seed, games::NowMs now = frozenAiClock())
{
    const std::optional<HexAiReply> reply = hexAiChoose(position, level, seed, std::move(now));
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(HexAiReply{});
}

// Red to move on 5 x 5 with blue threatening to cross the middle row at c3 (cell 12) only.
HexPosition singleThreat() { return HexPosition::fromMoves(5, {0, 10, 4, 11, 20, 13, 24, 14}); }
// The same with two crossings, b3... c2 (7) and c3 (12).
HexPosition twoThreats() { return HexPosition::fromMoves(5, {0, 10, 4, 11, 20, 8, 24, 9}); }
// Red to move after blue took one carrier (f5) of the bridge between red f6 and g4.
HexPosition brokenBridge() { return HexPosition::fromMoves(11, {60, 110, 39, 49}); }

TEST(HexAiTest, LevelsAndBudgets)
{
    EXPECT_EQ(&HexAiLevel::of(0), &HexAiLevel::of(1));
    EXPECT_EQ(&HexAiLevel::of(9), &HexAiLevel::of(6));
    EXPECT_EQ(HexAiLevel::of(6).playouts, 1LL << 30);
    EXPECT_EQ(HexAiLevel::of(6).timeMs, 2200);
    const std::pair<int, std::vector<std::int64_t>> expected[] = {{1, {134, 90, 64, 40}},
                                                                  {3, {3286, 2200, 1575, 737}}};
    for (const auto& [level, budgets] : expected) {
        std::vector<std::int64_t> actual;
        for (int size : {9, 11, 13, 19}) actual.push_back(HexAiLevel::of(level).playoutsFor(size));
        EXPECT_EQ(actual, budgets) << level;
    }
    EXPECT_EQ(HexAiLevel::of(6).playoutsFor(19), 1LL << 30);
}

TEST(HexAiTest, OpeningStone)
{
    const HexAiReply centre = choose(HexPosition(11, false), 4, 1);
    EXPECT_EQ(centre.cell, 60);
    EXPECT_EQ(centre.kind, "opening");
    EXPECT_EQ(centre.playouts, 0);
    EXPECT_DOUBLE_EQ(centre.winRate, 0.5);

    const std::vector<int> fair = hexFairOpenings(11);
    std::set<int> seen;
    for (std::int64_t seed = 0; seed < 40; ++seed) {
        const HexAiReply reply = choose(HexPosition(11), 2, seed);
        EXPECT_EQ(reply.kind, "opening");
        EXPECT_TRUE(std::binary_search(fair.begin(), fair.end(), reply.cell)) << reply.cell;
        EXPECT_DOUBLE_EQ(reply.winRate, hexOpeningValue(11, fair.front()));
        seen.insert(reply.cell);
    }
    EXPECT_GT(seen.size(), 5u);
}

TEST(HexAiTest, SwapFollowsTheOpeningValueFromLevelThree)
{
    for (int level = 3; level <= 6; ++level) {
        for (int cell = 0; cell < 81; ++cell) {
            HexPosition position(9);
            position.play(cell);
            const HexAiReply reply = choose(position, level, cell, expiredClock());
            EXPECT_EQ(reply.cell == kHexSwap, hexShouldSwap(9, cell)) << level << " " << hexCellName(9, cell);
            if (reply.cell == kHexSwap) {
                EXPECT_EQ(reply.kind, "swap");
                EXPECT_DOUBLE_EQ(reply.winRate, hexOpeningValue(9, cell));
            }
        }
    }
}

TEST(HexAiTest, LowLevelsSwapWithNoise)
{
    // f6 is worth 0.52 and a1 0.45: within 0.15 of the limit either way, each decision happens.
    for (int level : {1, 2}) {
        for (int cell : {60, 0}) {
            std::set<bool> decisions;
            for (std::int64_t seed = 0; seed < 40; ++seed) {
                HexPosition position(11);
                position.play(cell);
                decisions.insert(choose(position, level, seed, expiredClock()).cell == kHexSwap);
            }
            EXPECT_EQ(decisions.size(), 2u) << level << " " << cell;
        }
    }
}

TEST(HexAiTest, AWinComesBeforeABlock)
{
    // 3 x 3: red b1 and b3 and blue a2 and c2; the centre wins for either side.
    const HexPosition position = HexPosition::fromMoves(3, {1, 3, 7, 5});
    for (int level = 1; level <= 6; ++level) {
        for (std::int64_t seed = 0; seed < 5; ++seed) {
            const HexAiReply reply = choose(position, level, seed);
            EXPECT_EQ(reply.cell, 4);
            EXPECT_EQ(reply.kind, "win");
            EXPECT_DOUBLE_EQ(reply.winRate, 1.0);
        }
    }
}

TEST(HexAiTest, ASingleThreatIsBlockedFromLevelThree)
{
    for (int level = 3; level <= 6; ++level) {
        const HexAiReply reply = choose(singleThreat(), level, level);
        EXPECT_EQ(reply.cell, 12);
        EXPECT_EQ(reply.kind, "block");
        EXPECT_DOUBLE_EQ(reply.winRate, 0.3);
        EXPECT_EQ(reply.playouts, 0);
    }
    // Level 1 blocks only now and then.
    std::set<std::string> kinds;
    for (std::int64_t seed = 0; seed < 30; ++seed) kinds.insert(choose(singleThreat(), 1, seed).kind);
    EXPECT_EQ(kinds, (std::set<std::string>{"block", "search"}));
}

TEST(HexAiTest, SeveralThreatsAreTheOnlyCandidates)
{
    for (std::int64_t seed = 0; seed < 5; ++seed) {
        const HexAiReply reply = choose(twoThreats(), 3, seed);
        EXPECT_EQ(reply.kind, "block");
        EXPECT_TRUE(reply.cell == 7 || reply.cell == 12) << reply.cell;
        EXPECT_GT(reply.playouts, 0);
    }
}

TEST(HexAiTest, TheBridgeIsSavedFromLevelThree)
{
    for (int level = 3; level <= 6; ++level) {
        const HexAiReply reply = choose(brokenBridge(), level, 7);
        EXPECT_EQ(reply.cell, 50);
        EXPECT_EQ(reply.kind, "bridge");
        EXPECT_DOUBLE_EQ(reply.winRate, 0.5);
    }
    // Joined elsewhere, the bridge needs no save and the computer searches.
    const HexPosition joined = HexPosition::fromMoves(11, {60, 110, 39, 120, 61, 0, 51, 10, 40, 49});
    EXPECT_EQ(choose(joined, 3, 7, expiredClock()).kind, "search");
}

TEST(HexAiTest, TheClockEndsTheUnboundedLevel)
{
    // Every reading advances 100 ms: 2200 ms are reached at the 22nd check of the clock.
    auto ticks = std::make_shared<std::int64_t>(0);
    const HexPosition position = HexPosition::fromMoves(9, {40, 30});
    const HexAiReply reply = choose(position, 6, 1, [ticks] { return *ticks += 100; });
    EXPECT_EQ(reply.kind, "search");
    EXPECT_EQ(reply.playouts, 21 * 32);
    EXPECT_GE(reply.millis, 2200);
    EXPECT_TRUE(position.isLegal(reply.cell));
}

TEST(HexAiTest, EqualSeedsRepeatEveryShortcutAndABudgetedSearch)
{
    HexPosition lone(11);
    lone.play(0);
    const std::pair<HexPosition, int> cases[] = {
        {HexPosition(11), 1},       {lone, 1},           {HexPosition::fromMoves(3, {1, 3, 7, 5}), 2},
        {singleThreat(), 1},        {twoThreats(), 2},   {brokenBridge(), 1},
        {HexPosition::fromMoves(9, {40, 30}), 1},        {HexPosition::fromMoves(9, {40, 30}), 3},
    };
    for (const auto& [position, level] : cases) {
        for (std::int64_t seed : {3, 99}) {
            EXPECT_EQ(toString(choose(position, level, seed)), toString(choose(position, level, seed)))
                << level << " " << seed;
        }
    }
}

TEST(HexAiTest, ReplyTextAndDecidedGames)
{
    EXPECT_EQ(toString(HexAiReply{60, 0.5, 0, 3, "opening"}), "HexAiReply(60, opening, win 50.0%, 0 playouts, 3 ms)");
    EXPECT_EQ(toString(HexAiReply{-1, 0.546, 0, 0, "swap"}), "HexAiReply(-1, swap, win 54.6%, 0 playouts, 0 ms)");
    const HexPosition won = HexPosition::fromMoves(3, {1, 0, 4, 2, 7});
    EXPECT_EQ(hexAiChoose(won, 3, 1, frozenAiClock()), std::nullopt);
}

} // namespace
} // namespace kavo::hex
