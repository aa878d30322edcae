// Speed of the Chinese checkers opponent on fixed positions and seeds: time per move (median and maximum,
// beside the level's limit) and nodes searched, per level with 2, 3, 4 and 6 seats.
#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/chinese_checkers/chinese_checkers_game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kavo::chinese_checkers;

namespace {

// The opening and the positions after 6, 12 and 24 moves of the level-2 computer for every seat.
std::vector<CcGame> positions(int players)
{
    std::vector<CcGame> list;
    CcGame game(players, std::vector<bool>(static_cast<std::size_t>(players), true), 0);
    list.push_back(game);
    // The move number doubles as the seed, so each move of the playout has its own fixed seed. A
    // game that ends early yields fewer than four positions.
    for (int played = 1; played <= 24 && game.status() == "playing"; ++played) {
        const int seat = *game.turn();
        const auto pick = ccAiPick(2, {}, game.pieces(), players, seat, played);
        game.play(seat, pick->first, pick->second);
        if (played == 6 || played == 12 || played == 24) list.push_back(game);
    }
    return list;
}

// Times one choice per sample position, then reports figures over all samples of a level and seat
// count.
void timePerMove(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int players = static_cast<int>(state.range(1));
    const std::vector<CcGame> samples = positions(players);
    std::vector<double> millis;
    std::int64_t nodes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const CcGame& game = samples[i];
            // Finished and retired seats are passed to the search as one list, built before the
            // clock starts so that only the choice is timed.
            std::vector<int> out = game.finished();
            out.insert(out.end(), game.retired().begin(), game.retired().end());
            const auto started = std::chrono::steady_clock::now();
            // The seed follows the sample's index, so a position gets the same seed at every
            // level.
            const CcAiChoice choice = ccAiChoose(level, out, game.pieces(), players, *game.turn(), static_cast<std::int64_t>(i + 1));
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            // Keeps the largest search of the samples, not their sum, to compare with the budget
            // of a single move.
            nodes = std::max(nodes, choice.nodes);
            benchmark::DoNotOptimize(choice.pick);
        }
    }
    std::sort(millis.begin(), millis.end());
    const CcAiLevel& row = CcAiLevel::of(level);
    // With an even count this is the upper of the two middle values: of 1, 2, 3 and 9 ms it gives
    // 3.
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
    // Above two seats the limit shown is six tenths of the level's, so 1000 ms becomes 600.
    // Multiplying first keeps the integer division from losing the fraction early.
    state.counters["limit_ms"] = players > 2 ? row.timeMs * 6 / 10 : row.timeMs; // 0: no time limit
    state.counters["max_nodes"] = static_cast<double>(nodes);
    state.counters["node_budget"] = static_cast<double>(row.maxNodes);
}
// Sixteen runs, four levels by four seat counts. The single iteration means each sample adds one
// time to the median.
BENCHMARK(timePerMove)
    ->ArgsProduct({{1, 2, 3, 4}, {2, 3, 4, 6}})
    ->ArgNames({"level", "seats"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
