// Speed of the jigsaw core against the interface thread's budget: a drop (with its joins), cutting all
// outlines of a 150-piece puzzle and the cut hash all run between two frames.
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_cut_hash.h"
#include "games/jigsaw/jigsaw_grid.h"
#include "games/jigsaw/jigsaw_rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kavo::jigsaw;

namespace {

constexpr double kLimitMs = 2.0;
// Far from home, so nothing settles and every group lies at the same pose: neighbours always join.
constexpr JigsawPose kHeap{-1000, -1000, 0};

JigsawCut cut150(std::uint64_t seed)
{
    const JigsawGridSize grid = jigsawGrid(150, 1, 1);
    return JigsawCut(grid.rows, grid.cols, seed);
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Half the pieces (a chequerboard, so no two touch) lie loose as groups of one; the other half are then
// dropped one by one onto them, each joining up to four groups into an ever larger one.
void dropWithJoins(benchmark::State& state)
{
    std::vector<double> dropMs;
    std::size_t mostJoined = 0;
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const JigsawCut cut = cut150(seed);
            JigsawBoard board = JigsawBoard::fresh(cut);
            for (const int pass : {0, 1}) {
                for (int piece = 0; piece < cut.count(); ++piece) {
                    if ((piece / cut.cols() + piece % cut.cols()) % 2 != pass) continue;
                    const int group = board.pieces()[piece];
                    // A drop never changes its board, so each is timed five times and its median kept:
                    // one slow run on a shared machine is the scheduler's, not the drop's.
                    std::vector<double> tries;
                    for (int k = 0; k < 5; ++k) {
                        const auto started = std::chrono::steady_clock::now();
                        benchmark::DoNotOptimize(jigsawDrop(board, group, kHeap, false));
                        tries.push_back(millisSince(started));
                    }
                    std::sort(tries.begin(), tries.end());
                    dropMs.push_back(tries[2]);
                    JigsawDropResult result = jigsawDrop(board, group, kHeap, false);
                    mostJoined = std::max(mostJoined, result.joined.size());
                    board = std::move(result.board);
                }
            }
            benchmark::DoNotOptimize(board.groups().size());
        }
    }
    std::sort(dropMs.begin(), dropMs.end());
    state.counters["pieces"] = cut150(1).count();
    state.counters["drop_median_ms"] = dropMs[dropMs.size() / 2];
    state.counters["drop_max_ms"] = dropMs.back();
    state.counters["limit_ms"] = kLimitMs;
    state.counters["most_joined"] = static_cast<double>(mostJoined);
    state.SetLabel(dropMs.back() <= kLimitMs ? "within the 2 ms limit" : "OVER the 2 ms limit");
}
BENCHMARK(dropWithJoins)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Repeated runs on a shared machine: the median is the figure, a single slow run is the scheduler's.
void reportMedian(benchmark::State& state, std::vector<double>& runMs)
{
    std::sort(runMs.begin(), runMs.end());
    const double median = runMs[runMs.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["limit_ms"] = kLimitMs;
    state.SetLabel(median <= kLimitMs ? "within the 2 ms limit" : "OVER the 2 ms limit");
}

// Every outline of a fresh 150-piece cut, as the sprite maker asks for them.
void allOutlines(benchmark::State& state)
{
    std::vector<double> runMs;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const JigsawCut cut = cut150(7);
        for (int piece = 0; piece < cut.count(); ++piece) benchmark::DoNotOptimize(cut.outline(piece).elements().size());
        runMs.push_back(millisSince(started));
    }
    reportMedian(state, runMs);
}
BENCHMARK(allOutlines)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The hash of a 150-piece cut with rotations, as a save or a sprite cache lookup computes it.
void cutHash150(benchmark::State& state)
{
    const JigsawGridSize grid = jigsawGrid(150, 1, 1);
    const JigsawCut cut(grid.rows, grid.cols, 7, true);
    std::vector<double> runMs;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cutHash(cut));
        runMs.push_back(millisSince(started));
    }
    reportMedian(state, runMs);
}
BENCHMARK(cutHash150)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
