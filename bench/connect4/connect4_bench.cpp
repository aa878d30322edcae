// Speed of the connect four engine on fixed positions and seeds: exact solving, time per move by level.
#include "games/connect4/connect4_ai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace kavo::connect4;

namespace {

struct Sample {
    const char* moves; // 1-based columns
    int rows;
};

std::vector<int> columns(const char* text)
{
    std::vector<int> moves;
    for (const char* c = text; *c; ++c) moves.push_back(*c - '1');
    return moves;
}

// Fixed positions from the middle game to the end, on the usual six rows and on four, five and eight.
const std::vector<Sample>& solveSamples()
{
    static const std::vector<Sample> list{
        {"", 4},
        {"4453", 5},
        {"4444443", 6},
        {"53732527", 6},
        {"1256121125", 6},
        {"676115777632", 6},
        {"43376126766174", 6},
        {"2442725714672116", 6},
        {"445324365512", 8},
    };
    return list;
}

void exactSolve(benchmark::State& state)
{
    const Sample& sample = solveSamples()[static_cast<std::size_t>(state.range(0))];
    const std::vector<int> moves = columns(sample.moves);
    Connect4Value value;
    for (auto _ : state) value = connect4Solve(moves, sample.rows);
    state.SetLabel(std::string(sample.moves) + " on " + std::to_string(sample.rows) + " rows");
    state.counters["score"] = value.score;
    state.counters["distance"] = value.distance;
}
BENCHMARK(exactSolve)->DenseRange(0, 8)->ArgName("position")->Unit(benchmark::kMillisecond)->UseRealTime();

// Exact values from the start and after centre discs on six rows, the opening's hardest family; the aim
// for the first centre disc alone is two minutes on one core. The shipped table of opening values answers
// from the eighth disc on, so these measure the search above it.
void centreSolve(benchmark::State& state)
{
    const std::string discs(static_cast<std::size_t>(state.range(0)), '4');
    const std::vector<int> moves = columns(discs.c_str());
    Connect4Value value;
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        value = connect4Solve(moves, 6);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    state.SetLabel(discs + " on 6 rows, aim for \"4\": 120 s");
    state.counters["seconds"] = seconds;
    state.counters["score"] = value.score;
    state.counters["distance"] = value.distance;
}
BENCHMARK(centreSolve)->DenseRange(0, 6)->ArgName("centre_discs")->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Median and maximum time of one move per level over fixed six-row positions, each with a fixed seed.
void timePerMove(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const std::vector<const char*> samples{"",           "4",          "44",           "4453",
                                           "53732527",   "1256121125", "676115777632", "43376126766174",
                                           "2442725714672116"};
    std::vector<double> millis;
    for (auto _ : state) {
        millis.clear();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::vector<int> moves = columns(samples[i]);
            const auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(connect4AiMoveSync(level, moves, 6, static_cast<std::int64_t>(i + 1)));
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
}
BENCHMARK(timePerMove)->DenseRange(1, 6)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
