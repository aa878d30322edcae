// Speed of the gomoku engine on fixed positions and seeds: time per move by level, search nodes per
// second, the root threat searches, and the renju forbidden set of a dense board.
#include "base/seeded_random.h"
#include "games/core/search_stopper.h"
#include "games/gomoku/gomoku_ai.h"
#include "games/gomoku/gomoku_engine.h"
#include "games/gomoku/gomoku_search.h"
#include "games/gomoku/gomoku_threats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace kavo::gomoku;

namespace {

// Positions of games between the level-2 computer and itself under both rules, from fixed seeds,
// taken at several move numbers from the opening to the middle game.
struct Sample {
    GomokuRule rule;
    std::vector<int> moves;
};

const std::vector<Sample>& samples()
{
    static const std::vector<Sample> list = [] {
        std::vector<Sample> built;
        for (GomokuRule rule : {GomokuRule::freestyle, GomokuRule::renju}) {
            for (std::int64_t seed = 1; seed <= 3; ++seed) {
                GomokuPosition position(rule);
                for (const std::size_t length : {4u, 10u, 18u, 28u}) {
                    while (position.moves().size() < length && position.status() == GomokuStatus::playing) {
                        const auto move = gomokuAiMoveSync(2, position.moves(), rule, seed * 100 + static_cast<std::int64_t>(position.moves().size()));
                        if (!move || !(*move == kGomokuPass ? position.pass() : position.play(*move))) break;
                    }
                    if (position.status() == GomokuStatus::playing) built.push_back({rule, position.moves()});
                }
            }
        }
        return built;
    }();
    return list;
}

double millisSince(std::chrono::steady_clock::time_point started)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Median and maximum time of one move per level over the fixed positions, each with a fixed seed; on
// the timed levels the overshoot is the maximum beyond the level's budget (the limit printed beside it).
void timePerMove(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    std::vector<double> millis;
    for (auto _ : state) {
        millis.clear();
        for (std::size_t i = 0; i < samples().size(); ++i) {
            const Sample& sample = samples()[i];
            const auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(gomokuAiMoveSync(level, sample.moves, sample.rule, static_cast<std::int64_t>(i + 1)));
            millis.push_back(millisSince(started));
        }
    }
    std::sort(millis.begin(), millis.end());
    const int limit = GomokuAiLevel::of(level).timeMs;
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
    state.counters["limit_ms"] = limit;
    state.counters["overshoot_ms"] = limit > 0 ? std::max(0.0, millis.back() - limit) : 0.0;
    state.SetLabel(std::to_string(samples().size()) + " positions");
}
BENCHMARK(timePerMove)->DenseRange(1, 8)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Search nodes per second of the level-8 choice (threat searches and the alpha-beta search together).
void nodesPerSecondAtLevel8(benchmark::State& state)
{
    const GomokuAiLevel& level = GomokuAiLevel::of(8);
    std::uint64_t nodes = 0;
    double seconds = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < samples().size(); ++i) {
            const Sample& sample = samples()[i];
            const GomokuPosition position = GomokuPosition::fromMoves(sample.rule, sample.moves);
            const kavo::games::NowMs now = kavo::games::monotonicNowMs();
            auto engine = std::make_unique<GomokuEngine>(sample.rule, now, now(), level.timeMs);
            engine->load(position);
            auto search = std::make_unique<GomokuSearch>(*engine, level);
            kavo::SeededRandom random(i + 1);
            const auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(search->choose(random));
            seconds += millisSince(started) / 1000;
            nodes += engine->nodes();
        }
    }
    state.counters["nodes_per_s"] = seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(nodesPerSecondAtLevel8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The root threat searches of level 8 on every fixed position, without a time limit: VCF with the root's
// 30,000-node limit, VCT to depth 4 with a budget of 15% of 1,250 ms (the limit printed beside it).
void threatSearch(benchmark::State& state)
{
    const bool vct = state.range(0) == 1;
    std::vector<double> millis;
    int found = 0;
    for (auto _ : state) {
        millis.clear();
        found = 0;
        for (const Sample& sample : samples()) {
            const kavo::games::NowMs now = kavo::games::monotonicNowMs();
            auto engine = std::make_unique<GomokuEngine>(sample.rule, now, now(), 0);
            engine->load(GomokuPosition::fromMoves(sample.rule, sample.moves));
            auto threats = std::make_unique<GomokuThreats>(*engine);
            const auto started = std::chrono::steady_clock::now();
            const int move = vct ? threats->vctRoot(4, 188) : threats->vcfRoot(20, 30000);
            millis.push_back(millisSince(started));
            found += move >= 0 ? 1 : 0;
        }
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
    state.counters["limit_ms"] = vct ? 188 : 0;
    state.counters["found"] = found;
    state.SetLabel(vct ? "VCT depth 4" : "VCF depth 20");
}
BENCHMARK(threatSearch)->DenseRange(0, 1)->ArgName("vct")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Dense renju boards with Black to move, played out legally stone by stone from fixed seeds: the stones of
// each colour drawn at random from a square around the centre (`spread` points from it), no stone that
// ends the game. The interface thread computes this set, so it must stay within the limit printed beside it.
std::vector<int> denseRenjuMoves(std::uint64_t seed, int spread, int stones)
{
    kavo::SeededRandom random(seed);
    GomokuPosition position(GomokuRule::renju);
    const int side = 2 * spread + 1;
    for (int tries = 0; position.stones() < stones && tries < 20000; ++tries) {
        const int row = 7 - spread + static_cast<int>(random.nextInt(side));
        const int col = 7 - spread + static_cast<int>(random.nextInt(side));
        if (!position.play(row * kGomokuSize + col)) continue;
        if (position.status() != GomokuStatus::playing) position.undo();
    }
    if (position.toMove() != kGomokuBlack) position.undo();
    return position.moves();
}

// The whole forbidden set of a position, as the board view asks for it once per state.
void forbiddenSet(benchmark::State& state)
{
    std::vector<std::vector<int>> boards;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        boards.push_back(denseRenjuMoves(seed, 4 + static_cast<int>(seed % 4), 40 + static_cast<int>(seed % 5) * 10));
    }
    std::vector<double> millis(boards.size(), 0.0);
    std::size_t forbidden = 0;
    for (auto _ : state) {
        forbidden = 0;
        for (std::size_t i = 0; i < boards.size(); ++i) {
            const GomokuPosition position = GomokuPosition::fromMoves(GomokuRule::renju, boards[i]);
            const auto started = std::chrono::steady_clock::now();
            forbidden += position.forbiddenPoints().size();
            millis[i] = std::max(millis[i], millisSince(started));
        }
    }
    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
    state.counters["limit_ms"] = 2;
    state.counters["forbidden"] = static_cast<double>(forbidden);
    state.SetLabel(std::to_string(boards.size()) + " dense boards");
}
BENCHMARK(forbiddenSet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
