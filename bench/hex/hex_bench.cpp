// Speed of the hex engine on fixed positions and seeds: playouts per second per board size, the share
// of the playout budget each level reaches within its time, and the time per move against the limit.
#include "base/seeded_random.h"
#include "games/hex/hex_ai.h"
#include "games/hex/hex_engine.h"
#include "games/hex/hex_position.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace kavo::hex;

namespace {

// Positions in which the computer searches (no opening, swap, win, block or bridge shortcut).
const std::vector<std::vector<int>>& searchPositions()
{
    static const std::vector<std::vector<int>> list{
        {60, 61},
        {60, 38, 84, 72},
        {16, 104, 38, 82, 70, 48},
        {56, 64, 34, 86, 45, 75, 67, 53},
    };
    return list;
}

// Playouts per second of one search on an almost empty board of each size.
void playoutsPerSecond(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const HexPosition position = HexPosition::fromMoves(size, {(size / 2) * (size + 1), 0});
    std::int64_t playouts = 0;
    for (auto _ : state) {
        kavo::SeededRandom random(7);
        HexEngine engine(size, random);
        engine.load(position);
        const kavo::games::SearchStopper stopwatch(std::nullopt);
        playouts += engine.search(kHexRed, 0, 4000, 1'000'000, stopwatch).playouts;
    }
    state.counters["playouts_per_second"] = benchmark::Counter(static_cast<double>(playouts), benchmark::Counter::kIsRate);
}
BENCHMARK(playoutsPerSecond)->Arg(9)->Arg(11)->Arg(13)->Arg(19)->ArgName("size")->Unit(benchmark::kMillisecond)->UseRealTime();

// Per level on 11 x 11: the playouts reached beside the level's budget, and the time per move (median,
// maximum and overshoot) beside the level's time limit.
void levelOnEleven(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const HexAiLevel& row = HexAiLevel::of(level);
    const std::int64_t budget = row.playoutsFor(11);
    std::vector<double> millis;
    std::vector<double> shares;
    for (auto _ : state) {
        for (std::size_t i = 0; i < searchPositions().size(); ++i) {
            const HexPosition position = HexPosition::fromMoves(11, searchPositions()[i]);
            const auto started = std::chrono::steady_clock::now();
            const auto reply = hexAiChoose(position, level, static_cast<std::int64_t>(i + 1));
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            if (reply) shares.push_back(static_cast<double>(reply->playouts) / static_cast<double>(budget));
        }
    }
    std::sort(millis.begin(), millis.end());
    std::sort(shares.begin(), shares.end());
    state.counters["budget_playouts"] = static_cast<double>(budget);
    state.counters["reached_share_min"] = shares.empty() ? 0 : shares.front();
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
    state.counters["limit_ms"] = row.timeMs;
    state.counters["overshoot_ms"] = std::max(0.0, millis.back() - row.timeMs);
}
BENCHMARK(levelOnEleven)->DenseRange(1, 6)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
