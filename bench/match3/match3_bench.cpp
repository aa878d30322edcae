// Speed of the match-3 engine against the interface thread's budget: it runs between two frames.
#include "games/match3/match3_game.h"
#include "games/match3/match3_tiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kavo::match3;

namespace {

// A move or a hint must fit in a frame or two of the interface thread.
constexpr double kLimitMs = 2.0;

Match3Spec spec9x9(int moves, bool withLayout)
{
    Match3Spec spec;
    spec.rows = 9;
    spec.cols = 9;
    spec.colors = 5;
    spec.moves = moves;
    if (withLayout) {
        spec.layout = std::vector<std::string>{"#.......#", "..j...j..", "..1JJJ1..", ".j.....j.", "....2....",
                                               ".j.....j.", "..1JJJ1..", "..j...j..", "#.......#"};
        spec.goals = {Match3Goal::jelly(), Match3Goal::ice()};
    }
    return spec;
}

int specialCount(const Match3Game& game)
{
    return static_cast<int>(std::count_if(game.tiles().begin(), game.tiles().end(), [](int t) { return m3TypeOf(t) > 0; }));
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Hint-driven games on fixed seeds: every position is timed once for its hint and once for the move
// played; the worst positions are those full of specials the hint likes to make.
void moveAndHint(benchmark::State& state)
{
    const bool withLayout = state.range(0) == 1;
    std::vector<double> hintMs;
    std::vector<double> moveMs;
    int mostSpecials = 0;
    for (auto _ : state) {
        for (std::int64_t seed = 1; seed <= 20; ++seed) {
            Match3Game game(spec9x9(40, withLayout), seed);
            while (!game.over()) {
                auto started = std::chrono::steady_clock::now();
                const auto hint = game.hint();
                hintMs.push_back(millisSince(started));
                if (!hint) break;
                mostSpecials = std::max(mostSpecials, specialCount(game));
                started = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(game.move((*hint)[0], (*hint)[1]));
                moveMs.push_back(millisSince(started));
            }
        }
    }
    std::sort(hintMs.begin(), hintMs.end());
    std::sort(moveMs.begin(), moveMs.end());
    state.counters["hint_median_ms"] = hintMs[hintMs.size() / 2];
    state.counters["hint_max_ms"] = hintMs.back();
    state.counters["move_median_ms"] = moveMs[moveMs.size() / 2];
    state.counters["move_max_ms"] = moveMs.back();
    state.counters["limit_ms"] = kLimitMs;
    state.counters["most_specials"] = mostSpecials;
    state.SetLabel(hintMs.back() <= kLimitMs && moveMs.back() <= kLimitMs ? "within the 2 ms limit" : "OVER the 2 ms limit");
}
BENCHMARK(moveAndHint)->Arg(0)->Arg(1)->ArgName("layout")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long game (200 moves on a board without goals) replayed from its move log, as the challenge does.
void replayLongGame(benchmark::State& state)
{
    const Match3Spec spec = spec9x9(200, false);
    Match3Game played(spec, 77);
    while (!played.over()) {
        const auto moves = played.validMoves();
        const Match3Move m = moves[played.moveLog().size() % moves.size()];
        played.move(m[0], m[1]);
    }
    const std::vector<Match3Move> log = played.moveLog();
    for (auto _ : state) benchmark::DoNotOptimize(Match3Game::replay(spec, 77, log).score());
    state.counters["moves"] = static_cast<double>(log.size());
}
BENCHMARK(replayLongGame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
