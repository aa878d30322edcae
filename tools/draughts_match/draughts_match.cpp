// draughts_match VARIANT LEVEL_A LEVEL_B GAMES SEED: two computer levels play each other under the full
// rules of the variant, colours alternating, and the result is printed as W/L/D for LEVEL_A.
#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/draughts/draughts_ai.h"
#include "games/draughts/draughts_game_history.h"
#include "games/draughts/draughts_position.h"

#include <chrono>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

using namespace kavo::draughts;

namespace {

// The first moves of a game are drawn at random, so that the games differ; each opening is played
// twice, once with each level on either side.
constexpr int kOpeningPlies = 2;
// A game still going after this many moves is counted as a draw.
constexpr int kMovesCap = 1000;

void usage()
{
    // The text goes to stderr, so stdout carries nothing but the game lines and the summary.
    std::fprintf(stderr,
                 "usage: draughts_match VARIANT LEVEL_A LEVEL_B GAMES SEED\n"
                 "  VARIANT  international, english, russian or brazilian (or a room game id such as checkers)\n"
                 "  LEVEL_A, LEVEL_B  computer levels 1..6\n"
                 "  GAMES    games to play; LEVEL_A takes the first side in the odd games, the other in the even\n"
                 "  SEED     the seed of the random openings (%d moves) and of the levels' random choices\n"
                 "Prints one line per game and W/L/D from LEVEL_A's side.\n",
                 kOpeningPlies);
}

// Accepts only text that is a number from its first to its last character: from_chars skips no
// spaces and takes no plus sign, and the comparison of end rejects "12x". A number outside
// low..high has already been stored in value when false comes back, so value may be used only
// after a true result.
bool number(std::string_view text, long long low, long long high, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

// The steady clock is not moved by changes of the system time. Its zero point has no meaning here,
// so only the difference of two readings is of use.
double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The running totals of one level over the whole match, whichever colour it has in a game. The
// random opening moves are counted in neither field, so seconds / moves is the mean time of a
// computed move.
struct Side {
    int level;
    double seconds = 0;
    int moves = 0;
};

} // namespace

// Returns 2 for bad arguments, 1 when an error ends the match early and 0 after the summary. An
// early end prints no summary, but the lines of the finished games are already out.
int main(int argc, char** argv)
{
    long long levelA = 0;
    long long levelB = 0;
    long long games = 0;
    long long seed = 0;
    // With a wrong argument count the variant stays empty, and the condition below then stops at
    // its first operand, before it reads an argv entry that may not exist.
    std::optional<DraughtsVariant> variant = argc == 6 ? draughtsVariantOfName(argv[1]) : std::nullopt;
    if (!variant && argc == 6) variant = draughtsVariantOfGameId(argv[1]);
    if (!variant || !number(argv[2], 1, 6, levelA) || !number(argv[3], 1, 6, levelB) ||
        !number(argv[4], 1, 100000, games) || !number(argv[5], 0, 0x7FFFFFFFFFFFFFFF, seed)) {
        usage();
        return 2;
    }
    const std::string name(draughtsVariantName(*variant));
    const int first = DraughtsRules::of(*variant).firstToMove;
    int wins = 0;
    int losses = 0;
    int draws = 0;
    Side a{static_cast<int>(levelA)};
    Side b{static_cast<int>(levelB)};
    try {
        for (long long game = 0; game < games; ++game) {
            // Integer division gives two games in a row the same opening: games 0 and 1 draw from
            // seed + 0, games 2 and 3 from seed + 1. Since aColour changes between the two, each
            // level meets the opening from both sides. With an odd GAMES the last opening is
            // played once.
            kavo::SeededRandom random(static_cast<std::uint64_t>(seed + game / 2));
            // The count starts at 0 here but at 1 in the printed lines, so an even value is an odd
            // game in the usage text and gives LEVEL_A the first move.
            const int aColour = game % 2 == 0 ? first : draughtsOther(first);
            DraughtsPosition position(*variant);
            while (position.status() == DraughtsStatus::playing && position.moves().size() < kMovesCap) {
                const std::vector<DraughtsMove> legal = position.legalMoves();
                const int mover = position.turn();
                // The opening moves count towards kMovesCap as well. The continue leads back to
                // the loop condition, so the status is looked at again before the next move.
                if (static_cast<int>(position.moves().size()) < kOpeningPlies) {
                    (void)position.play(legal[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(legal.size())))]);
                    continue;
                }
                Side& side = mover == aColour ? a : b;
                const std::int64_t moveSeed = seed * 1000003 + game * 1009 + static_cast<long long>(position.moves().size());
                const double start = nowSeconds();
                // The history is built as an argument of this call, so its cost is part of the
                // measured time; turning the answer into a move and playing it are not.
                const DraughtsAiAnswer answer = draughtsAiMoveSync(position.board(), side.level, moveSeed, mover, *variant,
                                                                   draughtsGameHistoryOf(position));
                side.seconds += nowSeconds() - start;
                ++side.moves;
                // The answer has to match a move for this board and side. If it does not, or the
                // position refuses the move, the throw ends the whole match and not just this
                // game.
                const std::optional<DraughtsMove> move = draughtsMoveForAnswer(*variant, position.board(), mover, answer);
                if (!move || !position.play(*move)) throw kavo::StateError("the computer gave no legal move");
            }
            std::string outcome;
            // Everything but a win lands in the draw branch, including a game stopped by
            // kMovesCap, whose status is still playing.
            if (position.status() == DraughtsStatus::won) {
                const bool aWon = position.winner() == aColour;
                (aWon ? wins : losses) += 1;
                outcome = "level " + std::to_string(aWon ? a.level : b.level) + " wins";
            } else {
                ++draws;
                outcome = "draw";
            }
            // A game that gives no reason of its own is reported as stopped by the cap.
            const std::string reason = position.reason().value_or("move cap");
            std::printf("game %lld: level %d plays %s: %s (%s) after %zu moves\n", game + 1, a.level,
                        aColour == kWhite ? "white" : "black", outcome.c_str(), reason.c_str(), position.moves().size());
            // Without the flush, a piped or redirected stdout would hold the lines back, and a
            // long match would show no progress.
            std::fflush(stdout);
        }
    } catch (const kavo::KavoError& error) {
        std::fprintf(stderr, "draughts_match: %s\n", error.describe().c_str());
        return 1;
    }
    // W/L/D is counted from the side of a. A level that never got to move, for example because the
    // games ended within the opening, shows 0.000 instead of dividing by zero.
    std::printf("%s, level %d against level %d, %lld games: W/L/D %d/%d/%d (level %d %.3f s a move, level %d %.3f s)\n",
                name.c_str(), a.level, b.level, games, wins, losses, draws, a.level,
                a.moves > 0 ? a.seconds / a.moves : 0.0, b.level, b.moves > 0 ? b.seconds / b.moves : 0.0);
    return 0;
}
