// gomoku_selfplay RULE LEVEL_A LEVEL_B GAMES SEED: plays the computer against itself at two levels, the
// colours alternating (level A has Black in the even games), and prints level A's wins, losses and draws.
#include "base/errors.h"
#include "games/gomoku/gomoku_ai.h"
#include "games/gomoku/gomoku_rules.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace kavo::gomoku;

// Plays a series of games in one process and tallies them from level A's side. main reads the
// arguments and swaps the colours from game to game, while playGame runs a single game to its end
// and reports the winning colour. Bad numbers exit with 2, like a wrong argument count, and errors
// from the game code exit with 1.
int usage()
{
    std::cerr << "usage: gomoku_selfplay freestyle|renju LEVEL_A LEVEL_B GAMES SEED\n";
    return 2;
}

// The winner's colour, or 0 for a draw.
int playGame(GomokuRule rule, int blackLevel, int whiteLevel, std::int64_t seed)
{
    GomokuPosition position(rule);
    while (position.status() == GomokuStatus::playing) {
        const int level = position.toMove() == kGomokuBlack ? blackLevel : whiteLevel;
        // Each move gets its own seed: game seed 7 with 12 moves played gives 7012. Neighbouring
        // games, whose seeds differ by one, share no move seed as long as a game stays below 1000
        // moves.
        const std::int64_t moveSeed = seed * 1000 + static_cast<std::int64_t>(position.moves().size());
        const auto move = gomokuAiMoveSync(level, position.moves(), rule, moveSeed);
        // Without a move the loop ends while the status is still playing, and the game counts as a
        // draw.
        if (!move) break;
        const bool accepted = *move == kGomokuPass ? position.pass() : position.play(*move);
        if (!accepted) throw kavo::StateError("The computer chose a refused move " + std::to_string(*move));
    }
    return position.status() == GomokuStatus::won ? position.winner() : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) return usage();
    const std::string_view ruleName = argv[1];
    if (ruleName != "freestyle" && ruleName != "renju") return usage();
    const GomokuRule rule = ruleName == "renju" ? GomokuRule::renju : GomokuRule::freestyle;
    try {
        const int levelA = std::stoi(argv[2]);
        const int levelB = std::stoi(argv[3]);
        const int games = std::stoi(argv[4]);
        const std::int64_t seed = std::stoll(argv[5]);
        int wins = 0;
        int losses = 0;
        int draws = 0;
        for (int game = 0; game < games; ++game) {
            const bool aIsBlack = game % 2 == 0;
            const int winner = playGame(rule, aIsBlack ? levelA : levelB, aIsBlack ? levelB : levelA, seed + game);
            if (winner == 0) {
                // Both sides of the comparison are about Black, so it holds for either colour of
                // A: in game 1 A has White, and a White win gives false == false, a win for A.
                ++draws;
            } else if ((winner == kGomokuBlack) == aIsBlack) {
                ++wins;
            } else {
                ++losses;
            }
        }
        std::cout << "wins " << wins << " losses " << losses << " draws " << draws << "\n";
    } catch (const std::invalid_argument&) {
        return usage();
    } catch (const std::out_of_range&) {
        return usage();
    } catch (const kavo::KavoError& error) {
        std::cerr << error.describe() << "\n";
        return 1;
    }
    return 0;
}
