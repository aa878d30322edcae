// Times each call of a benchmark loop and reports the median and 99th percentile beside a limit.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kavo::bench {

// The median call against the limit: on a shared machine the slowest of thousands of calls measures the
// scheduler, not the code.
template <class F>
void timeAgainstLimit(benchmark::State& state, double limitMs, F call)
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
    state.counters["limit_ms"] = limitMs;
    state.SetLabel(median <= limitMs ? "within limit" : "OVER LIMIT");
}

} // namespace kavo::bench
