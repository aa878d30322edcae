// Speed and strength of the go computer: playouts per second, budgets reached in time, nodes, estimates,
// time per move by level, and (with gnugo and KAVO_GO_VS_GNUGO_GAMES set) wins, draws and losses against
// GNU Go with our seconds a move.
#include "games/core/search_stopper.h"
#include "games/go/go_ai.h"
#include "games/go/go_position.h"
#include "games/go/go_search.h"
#include "gtp_peer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace kavo::go;

namespace {

// A few opening moves per size, so the searches start past the book.
std::vector<int> openingOf(int size)
{
    const int m = size / 2;
    const int c = size >= 13 ? 3 : 2;
    const int f = size - 1 - c;
    return {m * size + m, c * size + c, f * size + f, c * size + f, f * size + c, (m - 1) * size + m + 1};
}

void playoutsPerSecond(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const GoPosition position = GoPosition::fromMoves(size, openingOf(size));
    std::int64_t playouts = 0;
    for (auto _ : state) {
        GoSearch search(position, kavo::games::GoPlayoutRng(7));
        benchmark::DoNotOptimize(search.ownershipRun(500));
        playouts += search.ownershipSamples();
    }
    state.counters["playouts_per_second"] = benchmark::Counter(static_cast<double>(playouts), benchmark::Counter::kIsRate);
}
BENCHMARK(playoutsPerSecond)->Arg(9)->Arg(13)->Arg(19)->Unit(benchmark::kMillisecond)->UseRealTime();

// Per level and size, a move on each of three positions: share of the playout budget reached in time,
// nodes used, and time per move (median, maximum, overshoot beyond the level's limit).
void movePerLevel(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    const GoAiLevel& row = GoAiLevel::of(level);
    const int budget = row.playoutsFor(size);
    std::vector<double> millis;
    double shareSum = 0;
    double nodes = 0;
    int samples = 0;
    for (auto _ : state) {
        for (int extra = 0; extra < 3; ++extra) {
            std::vector<int> moves = openingOf(size);
            moves.resize(moves.size() - static_cast<std::size_t>(extra));
            // As a hint, so the book never answers instead of the search.
            const GoAiReply reply = goAiMoveSync(size, moves, 0, std::nullopt, level, 11 + extra, true);
            millis.push_back(static_cast<double>(reply.elapsedMs));
            shareSum += static_cast<double>(reply.playouts) / budget;
            nodes += reply.nodes;
            ++samples;
        }
    }
    std::sort(millis.begin(), millis.end());
    state.counters["budget_share"] = shareSum / samples;
    state.counters["playout_budget"] = budget;
    state.counters["nodes_used"] = nodes / samples;
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
    state.counters["limit_ms"] = row.timeLimitMs;
    state.counters["overshoot_ms"] = std::max(0.0, millis.back() - row.timeLimitMs);
}
BENCHMARK(movePerLevel)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {9, 13, 19}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The estimate of a 19-line opening at the local game's 1,500 and the counting phase's 2,000 playouts;
// the ownership run gives up after 2,500 ms once 64 simulations are done.
void estimate(benchmark::State& state)
{
    const int playouts = static_cast<int>(state.range(0));
    const std::vector<int> moves = openingOf(19);
    for (auto _ : state) benchmark::DoNotOptimize(goEstimateSync(19, moves, 0, std::nullopt, playouts, 5));
    state.counters["limit_ms"] = 2500;
}
BENCHMARK(estimate)->Arg(1500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One game on 9 lines, Chinese rules, from our side: +1 won, 0 drawn, -1 lost, with our thinking time.
struct GameOutcome final {
    int result = -1;
    std::int64_t ourMillis = 0;
    int ourMoves = 0;
    std::int64_t maxMillis = 0;
    // The moves in GTP names and GNU Go's final score, for the record.
    std::string record;
};

std::string movesText(const GoPosition& position)
{
    std::string text;
    for (int move : position.moveList()) text += (move < 0 ? "pass" : goPointName(9, move)) + " ";
    return text;
}

int resultOf(const std::string& score, bool weAreBlack)
{
    if (score.empty() || score[0] == '0') return 0;
    return score[0] == (weAreBlack ? 'B' : 'W') ? 1 : -1;
}

GameOutcome playAgainstGnuGo(const std::string& program, int level, int gnuLevel, bool weAreBlack, int seed)
{
    GtpPeer peer({program, "--mode", "gtp", "--chinese-rules", "--level", std::to_string(gnuLevel)});
    peer.ask("boardsize 9");
    peer.ask("clear_board");
    peer.ask("komi 7");
    GoPosition position(9, 0, 7.0);
    const int ours = weAreBlack ? kGoBlack : kGoWhite;
    GameOutcome outcome;
    for (int turn = 0; turn < 200 && !position.bothPassed(); ++turn) {
        const bool ourTurn = position.toMove() == ours;
        const char* colour = position.toMove() == kGoBlack ? "black" : "white";
        int move = kGoPass;
        if (ourTurn) {
            const GoAiReply reply = goAiMoveSync(9, position.moveList(), 0, 7.0, level, seed + turn, false);
            outcome.ourMillis += reply.elapsedMs;
            outcome.maxMillis = std::max(outcome.maxMillis, reply.elapsedMs);
            ++outcome.ourMoves;
            if (reply.move == kGoResign) {
                outcome.record = movesText(position) + "we resign";
                return outcome;
            }
            move = reply.move;
            peer.ask(std::string("play ") + colour + " " + goPointName(9, move));
        } else {
            const std::string answer = peer.ask(std::string("genmove ") + colour);
            if (answer == "resign" || answer == "RESIGN") {
                outcome.record = movesText(position) + "GNU Go resigns";
                outcome.result = 1;
                return outcome;
            }
            move = *goParsePoint(9, answer);
        }
        if (move == kGoPass) {
            position.pass();
        } else if (!position.play(move)) {
            outcome.result = ourTurn ? -1 : 1;
            return outcome;
        }
    }
    const std::string score = peer.ask("final_score");
    outcome.result = resultOf(score, weAreBlack);
    outcome.record = movesText(position) + score;
    return outcome;
}

// Colours alternate by game; KAVO_GO_VS_GNUGO_PARALLEL games (default 1) are played at once, each on
// its own thread, so the level's clock is shared with no more than that many games.
void winRateAgainstGnuGo(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int gnuLevel = static_cast<int>(state.range(1));
    const char* gamesText = std::getenv("KAVO_GO_VS_GNUGO_GAMES");
    const auto program = GtpPeer::find("gnugo");
    if (gamesText == nullptr || !program) {
        state.SkipWithError("needs gnugo and KAVO_GO_VS_GNUGO_GAMES (games per pairing)");
        for (auto _ : state) {
        }
        return;
    }
    const int games = std::max(1, std::atoi(gamesText));
    const char* parallelText = std::getenv("KAVO_GO_VS_GNUGO_PARALLEL");
    const int parallel = std::clamp(parallelText == nullptr ? 1 : std::atoi(parallelText), 1, games);
    std::vector<GameOutcome> outcomes(static_cast<std::size_t>(games));
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> players;
        for (int p = 0; p < parallel; ++p)
            players.emplace_back([&] {
                for (int game = next++; game < games; game = next++)
                    outcomes[static_cast<std::size_t>(game)] =
                        playAgainstGnuGo(*program, level, gnuLevel, game % 2 == 0, 100 * game);
            });
        for (std::thread& player : players) player.join();
    }
    int wins = 0;
    int draws = 0;
    std::int64_t millis = 0;
    std::int64_t maxMillis = 0;
    int moves = 0;
    const bool records = std::getenv("KAVO_GO_VS_GNUGO_RECORDS") != nullptr;
    for (std::size_t game = 0; game < outcomes.size(); ++game) {
        const GameOutcome& outcome = outcomes[game];
        if (records)
            std::fprintf(stderr, "game %zu, we are %s, result %d: %s\n", game, game % 2 == 0 ? "black" : "white",
                         outcome.result, outcome.record.c_str());
        wins += outcome.result > 0 ? 1 : 0;
        draws += outcome.result == 0 ? 1 : 0;
        millis += outcome.ourMillis;
        moves += outcome.ourMoves;
        maxMillis = std::max(maxMillis, outcome.maxMillis);
    }
    state.counters["win_rate"] = static_cast<double>(wins) / games;
    state.counters["win_floor"] = 0.6;
    state.counters["games"] = games;
    state.counters["wins"] = wins;
    state.counters["draws"] = draws;
    state.counters["losses"] = games - wins - draws;
    state.counters["s_per_move"] = moves == 0 ? 0.0 : static_cast<double>(millis) / moves / 1000.0;
    state.counters["max_s_per_move"] = static_cast<double>(maxMillis) / 1000.0;
    state.counters["move_limit_s"] = 3;
}
BENCHMARK(winRateAgainstGnuGo)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, benchmark::CreateDenseRange(0, 10, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
