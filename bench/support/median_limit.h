// Times each call of a benchmark loop and reports the median and 99th percentile beside a limit, or the
// ratio of a worst input to a normal one beside the ratio it may reach.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kavo::bench {

template <class F>
double millisOf(F& call)
{
    const auto started = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(call());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

inline double percentile(std::vector<double> millis, std::size_t percent)
{
    if (millis.empty()) return 0;
    std::sort(millis.begin(), millis.end());
    return millis[millis.size() * percent / 100];
}

// The median call against the limit: on a shared machine the slowest of thousands of calls measures the
// scheduler, not the code.
template <class F>
void timeAgainstLimit(benchmark::State& state, double limitMs, F call)
{
    std::vector<double> millis;
    for (auto _ : state) millis.push_back(millisOf(call));
    const double median = percentile(millis, 50);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = percentile(millis, 99);
    state.counters["limit_ms"] = limitMs;
    state.SetLabel(median <= limitMs ? "within limit" : "OVER LIMIT");
}

// The worst input beside the normal one, timed alternately in the same run: the ratio of their medians
// against the most the worst may cost in multiples of the normal.
template <class Normal, class Worst>
void timeRatioAgainstLimit(benchmark::State& state, double limitRatio, Normal normal, Worst worst)
{
    std::vector<double> normalMillis;
    std::vector<double> worstMillis;
    for (auto _ : state) {
        normalMillis.push_back(millisOf(normal));
        worstMillis.push_back(millisOf(worst));
    }
    const double normalMedian = percentile(normalMillis, 50);
    const double worstMedian = percentile(worstMillis, 50);
    const double ratio = normalMedian > 0 ? worstMedian / normalMedian : 0;
    state.counters["normal_ms"] = normalMedian;
    state.counters["worst_ms"] = worstMedian;
    state.counters["ratio"] = ratio;
    state.counters["ratio_limit"] = limitRatio;
    state.SetLabel(ratio <= limitRatio ? "within limit" : "OVER LIMIT");
}

} // namespace kavo::bench
