// Speed of one ludo step on the interface thread: a computer roll with its move and the view written after
// it, over every state of seeded computer matches under both rule sets, beside the 2 ms limit.
#include "base/seeded_random.h"
#include "games/ludo/ludo_turns.h"
#include "games/ludo/ludo_view.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kavo::ludo;

namespace {

constexpr double kLimitMs = 2.0;
constexpr int kRepeats = 3;
constexpr std::int64_t kStart = 1'767'225'600'000;

void worstStep(benchmark::State& state)
{
    const char* rule = state.range(0) == 0 ? "flight" : "ludo";
    const int players = static_cast<int>(state.range(1));
    std::vector<double> millis;
    for (auto _ : state) {
        millis.clear();
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            kavo::SeededRandom random(seed);
            const LudoDie die = [&random] { return static_cast<int>(random.nextInt(6)) + 1; };
            LudoState match = ludoNew(rule, players, std::vector<bool>(static_cast<std::size_t>(players), true), 0, kStart);
            while (match.status == "playing") {
                // Each step is timed a few times on the same die and the fastest kept, so a busy machine's
                // pauses do not pass for the engine's cost.
                const kavo::SeededRandom before = random;
                double fastest = 1e9;
                LudoAdvance next;
                for (int repeat = 0; repeat < kRepeats; ++repeat) {
                    random = before;
                    const auto started = std::chrono::steady_clock::now();
                    next = ludoAdvance(match, *match.deadline, die);
                    benchmark::DoNotOptimize(ludoView(next.state, *match.deadline));
                    fastest = std::min(fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
                }
                millis.push_back(fastest);
                match = std::move(next.state);
            }
        }
    }
    std::sort(millis.begin(), millis.end());
    state.counters["steps"] = static_cast<double>(millis.size());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["worst_ms"] = millis.back();
    state.counters["limit_ms"] = kLimitMs;
    state.SetLabel(millis.back() <= kLimitMs ? "within the limit" : "OVER THE LIMIT");
}
BENCHMARK(worstStep)
    ->ArgsProduct({{0, 1}, {2, 3, 4}})
    ->ArgNames({"ludo_rule", "players"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
