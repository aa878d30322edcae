// Speed of the draughts engine: perft per variant, the top level's search, and time per move by level.
#include "base/seeded_random.h"
#include "games/draughts/draughts_ai.h"
#include "games/draughts/draughts_position.h"
#include "games/draughts/draughts_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kavo::draughts;

namespace {

struct Sample {
    DraughtsVariant variant;
    DraughtsBoard board;
    int toMove;
};

// The board after at least `moves` moves chosen by a fixed rule, so middlegames are the same every run;
// play goes on until the side to move has a choice, so that the search has something to do.
Sample playedInto(DraughtsVariant variant, int moves)
{
    DraughtsPosition position(variant);
    for (int i = 0; position.status() == DraughtsStatus::playing; ++i) {
        const auto legal = position.legalMoves();
        if (i >= moves && legal.size() > 1) break;
        position.play(legal[static_cast<std::size_t>(i * 5 + 3) % legal.size()]);
    }
    return {variant, position.board(), position.turn()};
}

const std::vector<Sample>& samples()
{
    static const std::vector<Sample> list{
        {DraughtsVariant::international, draughtsStartBoard(DraughtsVariant::international), kWhite},
        playedInto(DraughtsVariant::international, 16),
        playedInto(DraughtsVariant::english, 12),
        playedInto(DraughtsVariant::russian, 12),
        playedInto(DraughtsVariant::brazilian, 20),
    };
    return list;
}

// Leaves per second from the start position of each variant.
void perftFromStart(benchmark::State& state)
{
    const DraughtsVariant variant = draughtsVariantAt(static_cast<int>(state.range(0)));
    const DraughtsMoveGen gen = DraughtsMoveGen::of(variant);
    DraughtsBoard board = draughtsStartBoard(variant);
    const int depth = variant == DraughtsVariant::international ? 6 : 7;
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        leaves += draughtsPerft(gen, board, DraughtsRules::of(variant).firstToMove, depth);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(draughtsVariantName(variant)) + " depth " + std::to_string(depth));
    state.counters["leaves_per_second"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(perftFromStart)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 6 on each fixed position: nodes per second and the depth reached within its 1600 ms.
void searchAtTopLevel(benchmark::State& state)
{
    const Sample& sample = samples()[static_cast<std::size_t>(state.range(0))];
    std::uint64_t nodes = 0;
    int depth = 0;
    for (auto _ : state) {
        kavo::SeededRandom random(1);
        DraughtsSearch search(sample.variant, DraughtsAiLevel::of(6), random);
        DraughtsBoard board = sample.board;
        benchmark::DoNotOptimize(search.bestMove(board, sample.toMove));
        nodes += search.nodes();
        depth = search.completedDepth();
    }
    state.SetLabel(std::string(draughtsVariantName(sample.variant)));
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["depth"] = depth;
}
BENCHMARK(searchAtTopLevel)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One move per fixed position and seed at a level: median and maximum time per move, and how far the
// slowest move ran past the level's limit (its budget, or the 2500 ms cap of the fixed-depth levels).
void movePerLevel(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const DraughtsAiLevel& row = DraughtsAiLevel::of(level);
    const double limitMs = row.timeMs > 0 ? row.timeMs : row.capMs;
    std::vector<double> millis;
    for (auto _ : state) {
        for (const Sample& sample : samples()) {
            for (std::int64_t seed : {11, 12}) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(draughtsAiMoveSync(sample.board, level, seed, sample.toMove, sample.variant));
                millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }
    std::sort(millis.begin(), millis.end());
    const std::size_t n = millis.size();
    state.counters["median_ms"] = n % 2 == 1 ? millis[n / 2] : (millis[n / 2 - 1] + millis[n / 2]) / 2;
    state.counters["max_ms"] = millis.back();
    state.counters["limit_ms"] = limitMs;
    state.counters["overshoot_ms"] = std::max(0.0, millis.back() - limitMs);
}
BENCHMARK(movePerLevel)->DenseRange(1, 6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
