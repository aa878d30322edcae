// Reading a version 1 riichi position with fourteen discard choices, whose hints the client computes.
// It runs on the interface thread once per new position, so it is compared with a 2 ms frame budget.
#include "games/riichi/riichi_model.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>

using namespace kavo::riichi;

namespace {

std::shared_ptr<const kavo::Json> busyPosition()
{
    // A nine-gates shape plus a drawn tile: nearly every discard leaves a many-sided wait.
    const std::vector<std::string> hand{"m1", "m1", "m1", "m2", "m3", "m4", "m5",
                                        "m6", "m7", "m8", "m9", "m9", "m9", "m5"};
    kavo::Json position = {{"status", "playing"}, {"dealer", 0}, {"turn", 0}, {"hand", hand}, {"drawn", "m5"},
                           {"dora", {"p3"}},
                           {"rivers", {{"s1", "z2", "p9"}, {"z1", "s3"}, {"p1", "p2*"}, {"m4="}}},
                           {"melds", {kavo::Json::array(), {"p5-67"}, kavo::Json::array(), {"z555="}}}};
    kavo::Json choices = kavo::Json::array();
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const std::string tile = i + 1 == hand.size() ? hand[i] + "_" : hand[i];
        choices.push_back({{"type", "discard"}, {"tile", tile}});
        choices.push_back({{"type", "riichi"}, {"tile", tile}});
    }
    position["choices"] = choices;
    return std::make_shared<const kavo::Json>(std::move(position));
}

void BM_RiichiParseWithHints(benchmark::State& state)
{
    const auto position = busyPosition();
    for (auto _ : state) {
        RiichiView view = RiichiView::parse(position, 0);
        benchmark::DoNotOptimize(view.tenpaiHints);
    }
    state.counters["limit_ms"] = 2.0;
}
BENCHMARK(BM_RiichiParseWithHints)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
