// chess_match [--games N] [--movetime MS] [--skill S | --elo E] [--level L] [--jobs J] [--engine PATH]
//             [--opponent PATH] [--referee PATH] [--moves 0|1]
// Plays N games of the chess computer (through chess_uci) against Stockfish at a fixed time a move and
// Skill Level (or, with --elo, at Stockfish's own limited strength, which places the computer on its Elo
// scale), colours alternating, each game refereed by a third Stockfish process; prints every game,
// then wins, losses and draws and the share of its budget the computer used, beside their floors.
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "match_game.h"
#include "uci_process.h"

namespace {

using namespace kavo::chess::match;

// What the computer is held to against Skill 10: half the points, and four fifths of its time used.
constexpr double kScoreFloor = 50.0;
constexpr double kBudgetFloor = 80.0;
// The machine is shared: more games at once would measure the neighbours.
constexpr int kMaxJobs = 2;
// The range Stockfish 15.1 takes for UCI_Elo.
constexpr int kLowestElo = 1350;
constexpr int kHighestElo = 2850;

int usage()
{
    std::fprintf(stderr, "usage: chess_match [--games N] [--movetime MS] [--skill S | --elo E] [--level L] [--jobs J]\n"
                         "                   [--engine PATH] [--opponent PATH] [--referee PATH] [--moves 0|1]\n");
    return 2;
}

bool readNumber(const char* text, int& out)
{
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), out);
    return error == std::errc() && *end == '\0';
}

const char* resultText(GameResult result)
{
    return result == GameResult::win ? "win" : result == GameResult::loss ? "loss" : "draw";
}

} // namespace

int main(int argc, char** argv)
{
    MatchSettings settings;
    settings.engine = KAVO_CHESS_UCI_PATH;
    settings.opponent = "/usr/games/stockfish";
    settings.referee = "/usr/games/stockfish";
    int games = 10;
    int jobs = kMaxJobs;
    bool printMoves = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag(argv[i]);
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        int number = 0;
        const bool numeric = readNumber(value, number);
        if (flag == "--games" && numeric && number > 0) {
            games = number;
        } else if (flag == "--movetime" && numeric && number > 0) {
            settings.moveTimeMs = number;
        } else if (flag == "--skill" && numeric && number >= 0 && number <= 20) {
            settings.skill = number;
        } else if (flag == "--elo" && numeric && number >= kLowestElo && number <= kHighestElo) {
            settings.elo = number;
        } else if (flag == "--level" && numeric && number >= 1 && number <= 8) {
            settings.level = number;
        } else if (flag == "--jobs" && numeric && number >= 1 && number <= kMaxJobs) {
            jobs = number;
        } else if (flag == "--moves" && numeric && (number == 0 || number == 1)) {
            printMoves = number == 1;
        } else if (flag == "--engine") {
            settings.engine = value;
        } else if (flag == "--opponent") {
            settings.opponent = value;
        } else if (flag == "--referee") {
            settings.referee = value;
        } else {
            return usage();
        }
    }

    if (settings.elo > 0) {
        std::printf("chess_match: level %d against Stockfish Elo %d, %d ms a move, %d games\n", settings.level,
                    settings.elo, settings.moveTimeMs, games);
    } else {
        std::printf("chess_match: level %d against Stockfish Skill %d, %d ms a move, %d games\n", settings.level,
                    settings.skill, settings.moveTimeMs, games);
    }
    std::mutex mutex;
    std::atomic<int> next{0};
    int wins = 0, losses = 0, draws = 0, failed = 0, ourMoves = 0;
    std::int64_t ourMs = 0, depthSum = 0;
    const auto play = [&] {
        for (int game = next++; game < games; game = next++) {
            const bool white = game % 2 == 0;
            try {
                const GameRecord record = playGame(settings, white);
                const std::lock_guard lock(mutex);
                (record.result == GameResult::win ? wins : record.result == GameResult::loss ? losses : draws)++;
                ourMoves += record.ourMoves;
                ourMs += record.ourMs;
                depthSum += record.depthSum;
                std::printf("game %d: computer %s, %s by %s after %zu plies, %.1f ms a move\n", game + 1,
                            white ? "white" : "black", resultText(record.result), record.reason.c_str(),
                            record.moves.size(), record.ourMoves ? double(record.ourMs) / record.ourMoves : 0.0);
                if (printMoves) {
                    std::printf("  moves:");
                    for (const std::string& move : record.moves) std::printf(" %s", move.c_str());
                    std::printf("\n");
                }
                std::fflush(stdout);
            } catch (const EngineFailure& failure) {
                const std::lock_guard lock(mutex);
                ++failed;
                std::printf("game %d: not finished: %s\n", game + 1, failure.what());
            }
        }
    };
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) workers.emplace_back(play);
    for (std::thread& worker : workers) worker.join();

    const int played = wins + losses + draws;
    const double score = played ? 100.0 * (wins + 0.5 * draws) / played : 0.0;
    const double budget = ourMoves ? 100.0 * double(ourMs) / (double(ourMoves) * settings.moveTimeMs) : 0.0;
    std::printf("W %d L %d D %d", wins, losses, draws);
    if (failed) std::printf(" (%d not finished)", failed);
    std::printf("\nscore %.1f %% (floor %.0f %%)\nbudget use %.1f %% of %d ms (floor %.0f %%), mean depth %.1f\n", score,
                kScoreFloor, budget, settings.moveTimeMs, kBudgetFloor, ourMoves ? double(depthSum) / ourMoves : 0.0);
    return failed ? 1 : 0;
}
