// Worst-case hints and computer plays on full hands: doudizhu on 20 cards, paodekuai on 16 with planes,
// each against the 2 ms an interface-thread call may take.
#include <benchmark/benchmark.h>

#include "median_limit.h"

#include <vector>

#include "games/doudizhu/doudizhu_hints.h"
#include "games/paodekuai/paodekuai_hints.h"
#include "games/paodekuai/paodekuai_pick.h"

namespace {

constexpr double kLimitMs = 2.0;

// The landlord's 20 cards: long runs, pairs, trios, a bomb and the rocket make the most candidate plays.
const std::vector<int>& ddzHand()
{
    static const std::vector<int> hand{8, 9, 10, 12, 13, 14, 16, 17, 20, 21, 24, 28, 32, 36, 40, 44, 48, 0, 52, 53};
    return hand;
}

// 16 paodekuai cards with two planes (3-4-5 and 9-10) and loose cards to carry.
const std::vector<int>& pdkHand()
{
    static const std::vector<int> hand{8, 9, 10, 12, 13, 14, 16, 17, 18, 32, 33, 34, 36, 37, 38, 4};
    return hand;
}

void ddzHintsLeading(benchmark::State& state)
{
    const kavo::doudizhu::DdzHintTable table{ddzHand(), 0, 0, {20, 17, 17}, std::monostate{}, std::nullopt};
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return kavo::doudizhu::ddzHints(table); });
}
BENCHMARK(ddzHintsLeading)->Unit(benchmark::kMillisecond);

void ddzBotPlayFollowing(benchmark::State& state)
{
    // Following a low single with opponents far from out: the planning branch plans every candidate's rest.
    const kavo::doudizhu::DdzHintTable table{ddzHand(), 0, 0, {20, 17, 17}, std::vector<int>{11}, 1};
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return kavo::doudizhu::ddzBotPlay(table); });
}
BENCHMARK(ddzBotPlayFollowing)->Unit(benchmark::kMillisecond);

void ddzBotPlayLeading(benchmark::State& state)
{
    const kavo::doudizhu::DdzHintTable table{ddzHand(), 0, 0, {20, 17, 17}, std::monostate{}, std::nullopt};
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return kavo::doudizhu::ddzBotPlay(table); });
}
BENCHMARK(ddzBotPlayLeading)->Unit(benchmark::kMillisecond);

kavo::paodekuai::PdkTable pdkTable()
{
    return kavo::paodekuai::PdkTable(false, pdkHand(), {16, 16, 16}, std::nullopt, {}, 0);
}

void pdkHintsLeading(benchmark::State& state)
{
    const auto table = pdkTable();
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return kavo::paodekuai::pdkHints(table); });
}
BENCHMARK(pdkHintsLeading)->Unit(benchmark::kMillisecond);

void pdkBotPickLeading(benchmark::State& state)
{
    const auto table = pdkTable();
    const auto legal = kavo::paodekuai::pdkLegal(table);
    kavo::bench::timeAgainstLimit(state, kLimitMs, [&] { return kavo::paodekuai::pdkBotPick(table, legal); });
}
BENCHMARK(pdkBotPickLeading)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
