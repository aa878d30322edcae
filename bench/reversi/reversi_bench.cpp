// Speed of the reversi engine on fixed positions and seeds: perft, the exact solver, time per move by level.
#include "base/seeded_random.h"
#include "games/reversi/reversi_ai.h"
#include "games/reversi/reversi_bitboard.h"
#include "games/reversi/reversi_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kavo::reversi;

namespace {

struct Sample {
    ReversiBoard board;
    int toMove;
};

// A position reached by seeded random moves from the start with `empties` squares left. The generator is
// the same on every platform, so the seed fixes the position.
Sample randomSample(std::uint64_t seed, int empties)
{
    for (;; ++seed) {
        kavo::SeededRandom random(seed);
        ReversiPosition position;
        while (position.status() == ReversiStatus::playing && position.empties() > empties) {
            const std::vector<int> moves = position.legalMoves();
            (void)position.play(moves[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(moves.size())))]);
        }
        if (position.status() == ReversiStatus::playing && !position.legalMoves().empty()) {
            return {position.board(), position.toMove()};
        }
    }
}

void perftFromStart(benchmark::State& state)
{
    const ReversiBoard start = reversiStartBoard();
    const ReversiBits black = reversiBitsOf(start, kReversiBlack);
    const ReversiBits white = reversiBitsOf(start, kReversiWhite);
    const int depth = static_cast<int>(state.range(0));
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        leaves += reversiPerft(black, white, depth);
        benchmark::ClobberMemory();
    }
    state.counters["leaves_per_second"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(perftFromStart)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The exact value of three fixed positions per number of empty squares, without a time limit.
void exactSolve(benchmark::State& state)
{
    const int empties = static_cast<int>(state.range(0));
    const Sample sample = randomSample(1000 + static_cast<std::uint64_t>(state.range(1)), empties);
    const ReversiBits own = reversiBitsOf(sample.board, sample.toMove);
    const ReversiBits opp = reversiBitsOf(sample.board, 3 - sample.toMove);
    std::uint64_t nodes = 0;
    int value = 0;
    for (auto _ : state) {
        ReversiSearch search(ReversiAiLevel::of(6), 1);
        value = search.solve(own, opp);
        nodes += search.nodes();
    }
    state.counters["value"] = value;
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(exactSolve)
    ->ArgsProduct({{12, 14, 16}, {0, 1, 2}})
    ->ArgNames({"empties", "position"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Median and maximum time of one move per level over fixed positions from the opening to the endgame,
// each with a fixed seed.
void timePerMove(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    std::vector<Sample> samples;
    for (int empties : {58, 50, 44, 38, 32, 26, 20, 16, 14, 12, 10, 8}) {
        samples.push_back(randomSample(static_cast<std::uint64_t>(empties), empties));
    }
    std::vector<double> millis;
    for (auto _ : state) {
        millis.clear();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(
                reversiAiMoveSync(samples[i].board, level, static_cast<std::int64_t>(i + 1), samples[i].toMove));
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
