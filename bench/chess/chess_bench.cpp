// Chess engine speed on fixed positions and seeds: perft beside Stockfish, the level 8 search and each
// level's move time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "base/seeded_random.h"
#include "games/chess/chess_ai.h"
#include "games/chess/chess_position.h"
#include "games/chess/chess_search.h"
#include "stockfish_perft.h"

namespace {

using namespace kavo::chess;

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// This position serves twice, in the perft run and as the sharp middle game of the search set, so
// changing it also calls for a new expected leaf count.
constexpr const char* kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Opening, quiet middle game, sharp middle game, rook end game.
constexpr const char* kSearchPositions[] = {
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    kKiwipete,
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 40",
};
constexpr std::int64_t kSeeds[] = {1, 2};

// Our perft beside Stockfish's "go perft" on the same position, timed in the same repetition.
void perftBench(benchmark::State& state, const char* fen, int depth, std::uint64_t expected)
{
    // Both values live outside the loop because the counters below need them; they hold the
    // figures of the last iteration, which is the only one per repetition as registered.
    std::uint64_t leaves = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        // The clock is already running here, so parsing the FEN counts towards our time along with
        // the perft itself.
        ChessPosition position(fen);
        leaves = perft(position, depth);
        benchmark::DoNotOptimize(leaves);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    // A speed means nothing if the tree was counted wrongly, so a wrong total marks the run as
    // failed.
    if (leaves != expected) state.SkipWithError("perft count differs from the published one");
    state.counters["leaves"] = static_cast<double>(leaves);
    state.counters["ours_s"] = seconds;
    state.counters["leaves_per_s"] = seconds > 0 ? static_cast<double>(leaves) / seconds : 0;
    // The peer runs after the state loop, so its time stays out of the benchmark's own figure. It
    // gets the same FEN, depth and expected count, which makes the two times comparable.
    const std::optional<double> peer = kavo::chess::bench::stockfishPerftSeconds(fen, depth, expected);
    if (!peer) {
        state.SetLabel("stockfish not installed");
        return;
    }
    state.counters["stockfish_s"] = *peer;
    // A ratio of wall times: 6 s against Stockfish's 2 s gives 3, just on the aim, and below 1
    // ours is the faster.
    state.counters["x_stockfish"] = seconds / *peer;
    state.SetLabel("aim: x_stockfish <= 3");
}

// The last argument is the known leaf count for this position at this depth, so position, depth
// and count must change together.
void BM_PerftStartDepth6(benchmark::State& state) { perftBench(state, kStart, 6, 119060324); }
void BM_PerftKiwipeteDepth5(benchmark::State& state) { perftBench(state, kKiwipete, 5, 193690690); }

// The level 8 search (2500 ms, depth cap 64, no noise) on one position of the fixed set.
void BM_Level8Search(benchmark::State& state)
{
    // The benchmark argument is an index into kSearchPositions. A longer array needs a wider
    // DenseRange at the registration below, or the added positions are not run.
    const char* fen = kSearchPositions[state.range(0)];
    std::int64_t nodes = 0;
    int depth = 0;
    double seconds = 0;
    for (auto _ : state) {
        ChessPosition position(fen);
        kavo::SeededRandom random(1);
        // The search is built before the clock starts, so nodes_per_s leaves its construction out,
        // and the fixed seed gives every iteration the same random source.
        ChessSearch search(position, random);
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(search.iterate(ChessAiLevel::of(8).timeMs, ChessAiLevel::of(8).depth, 0));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        nodes = search.nodes();
        depth = search.completedDepth();
    }
    state.counters["depth"] = depth;
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes_per_s"] = seconds > 0 ? static_cast<double>(nodes) / seconds : 0;
}

// Time of chessAiMoveSync per move at one level over every position and seed: median and maximum.
void BM_LevelMoveTime(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    std::vector<double> times;
    for (auto _ : state) {
        // Only the last iteration's times are kept: four positions by two seeds make 8 samples.
        times.clear();
        for (const char* fen : kSearchPositions) {
            for (const std::int64_t seed : kSeeds) {
                const auto started = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(chessAiMoveSync(fen, level, {}, seed));
                times.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            }
        }
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    // The median needs the sorted order. With 8 samples it is the mean of times[3] and times[4];
    // an odd count would have a single middle element.
    state.counters["median_ms"] = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    state.counters["max_ms"] = times.back();
}

// Real time is chosen so that the reported figure is wall time, like the counters. Each repetition
// runs one iteration, and only aggregates over the three repetitions are printed.
BENCHMARK(BM_PerftStartDepth6)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftKiwipeteDepth5)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level8Search)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
// The argument here is the level itself, 1 to 8, not an index. One iteration is enough because it
// already times a move for every position and seed.
BENCHMARK(BM_LevelMoveTime)->DenseRange(1, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
