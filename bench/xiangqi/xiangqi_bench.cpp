// Speed of the xiangqi engine: move generation, search at the top level, and time per move by level.
#include "base/seeded_random.h"
#include "games/xiangqi/xiangqi_ai.h"
#include "games/xiangqi/xiangqi_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kavo::xiangqi;

namespace {

// Measures the xiangqi engine in three ways: counting move-tree leaves from the start position,
// searching a fixed position with level 8's limits, and picking whole moves at levels 1 to 8. The
// last two share one list of samples, each a FEN with the coordinate moves played from it. The
// search benchmark replays those moves itself through positionOf, while the per-level one hands
// FEN and moves to xiangqiAiMoveSync. Random seeds are fixed, and figures beyond the plain time
// are reported as counters.
struct Sample {
    const char* fen;
    std::vector<std::string> moves;
};

// Fixed positions: two openings played past the book, two middlegames, an endgame.
const std::vector<Sample>& samples()
{
    // Built on the first call and then shared. searchAtTopLevel picks entries by index through
    // DenseRange(0, 4), so that range must change when the list grows or shrinks.
    static const std::vector<Sample> list{
        {kXiangqiStartFen.data(), {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7", "c3c4", "g6g5", "b0c2", "a9a8"}},
        {kXiangqiStartFen.data(), {"h2e2", "h9g7", "h0g2", "g6g5", "i0h0", "i9h9", "c3c4", "g7f5"}},
        {"r1bakab1r/9/1cn4c1/p1p1p3p/6p2/2P6/P3P1P1P/1C2C1N2/9/RNBAKAB1R w - - 0 1", {}},
        {"2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1P3P/2N1C1N2/9/2BAKAB2 w - - 0 1", {}},
        {"3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK1R2 w - - 0 1", {}},
    };
    return list;
}

XiangqiPosition positionOf(const Sample& sample)
{
    XiangqiPosition position = positionFromFen(sample.fen);
    // Each move is parsed against the position left by the moves before it, so their order matters
    // and each must parse: the result is dereferenced directly.
    for (const auto& m : sample.moves) position.makeMove(*parseCoord(position, m));
    return position;
}

void perftFromStart(benchmark::State& state)
{
    XiangqiPosition position = positionFromFen();
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        leaves += xiangqiPerft(position, 4);
        benchmark::ClobberMemory();
    }
    // kIsRate divides the total by the elapsed time, so leaves are summed over the iterations.
    state.counters["leaves_per_second"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(perftFromStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Iterative deepening with the strongest level's limits on each fixed position.
void searchAtTopLevel(benchmark::State& state)
{
    const Sample& sample = samples()[static_cast<std::size_t>(state.range(0))];
    const XiangqiAiLevel& top = XiangqiAiLevel::of(8);
    std::uint64_t nodes = 0;
    int depth = 0;
    for (auto _ : state) {
        // Position, search and generator are made anew inside the loop, so none of these objects
        // carries over to another iteration; their setup counts towards the time.
        XiangqiPosition position = positionOf(sample);
        XiangqiSearch search(position);
        kavo::SeededRandom random(1);
        benchmark::DoNotOptimize(search.iterate(top.timeMs, top.depth, top.margin, random));
        nodes += search.nodes();
        depth = search.completedDepth();
    }
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["depth"] = depth;
}
BENCHMARK(searchAtTopLevel)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One move per fixed position and seed at a level: median and maximum time per move.
void movePerLevel(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    std::vector<double> millis;
    for (auto _ : state) {
        for (const Sample& sample : samples()) {
            // Five samples with two seeds give ten timings per iteration.
            for (std::int64_t seed : {11, 12}) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(xiangqiAiMoveSync(sample.fen, level, sample.moves, seed));
                millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }
    std::sort(millis.begin(), millis.end());
    const std::size_t n = millis.size();
    // With ten timings this averages millis[4] and millis[5]; the sort above is also what puts the
    // maximum at the back.
    state.counters["median_ms"] = n % 2 == 1 ? millis[n / 2] : (millis[n / 2 - 1] + millis[n / 2]) / 2;
    state.counters["max_ms"] = millis.back();
}
BENCHMARK(movePerLevel)->DenseRange(1, 8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
