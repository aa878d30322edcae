// Worst-case hints and computer plays on full hands: doudizhu on 20 cards, paodekuai on 16 with planes,
// each against the 2 ms an interface-thread call may take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "games/doudizhu/ddz_hints.h"
#include "games/paodekuai/pdk_hints.h"
#include "games/paodekuai/pdk_pick.h"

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

// The median call against the limit: on a shared machine the slowest of thousands of calls measures the
// scheduler, not the code.
template <class F>
void timed(benchmark::State& state, F call)
{
    std::vector<double> millis;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(call());
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    std::sort(millis.begin(), millis.end());
    const double median = millis.empty() ? 0 : millis[millis.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = millis.empty() ? 0 : millis[millis.size() * 99 / 100];
    state.counters["limit_ms"] = kLimitMs;
    state.SetLabel(median <= kLimitMs ? "within 2 ms" : "OVER 2 ms");
}

void ddzHintsLeading(benchmark::State& state)
{
    const kavo::doudizhu::DdzHintTable table{ddzHand(), 0, 0, {20, 17, 17}, std::monostate{}, std::nullopt};
    timed(state, [&] { return kavo::doudizhu::ddzHints(table); });
}
BENCHMARK(ddzHintsLeading)->Unit(benchmark::kMillisecond);

void ddzBotPlayFollowing(benchmark::State& state)
{
    // Following a low single with opponents far from out: the planning branch plans every candidate's rest.
    const kavo::doudizhu::DdzHintTable table{ddzHand(), 0, 0, {20, 17, 17}, std::vector<int>{11}, 1};
    timed(state, [&] { return kavo::doudizhu::ddzBotPlay(table); });
}
BENCHMARK(ddzBotPlayFollowing)->Unit(benchmark::kMillisecond);

void ddzBotPlayLeading(benchmark::State& state)
{
    const kavo::doudizhu::DdzHintTable table{ddzHand(), 0, 0, {20, 17, 17}, std::monostate{}, std::nullopt};
    timed(state, [&] { return kavo::doudizhu::ddzBotPlay(table); });
}
BENCHMARK(ddzBotPlayLeading)->Unit(benchmark::kMillisecond);

kavo::paodekuai::PdkTable pdkTable()
{
    return kavo::paodekuai::PdkTable(false, pdkHand(), {16, 16, 16}, std::nullopt, {}, 0);
}

void pdkHintsLeading(benchmark::State& state)
{
    const auto table = pdkTable();
    timed(state, [&] { return kavo::paodekuai::pdkHints(table); });
}
BENCHMARK(pdkHintsLeading)->Unit(benchmark::kMillisecond);

void pdkBotPickLeading(benchmark::State& state)
{
    const auto table = pdkTable();
    const auto legal = kavo::paodekuai::pdkLegal(table);
    timed(state, [&] { return kavo::paodekuai::pdkBotPick(table, legal); });
}
BENCHMARK(pdkBotPickLeading)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
