// Window, threat and centre terms of the connect four evaluation.
#include "games/connect4/connect4_evaluation.h"

namespace kavo::connect4 {
namespace {

// By the number of one side's discs in a window the other side has not entered. Four cannot occur in
// a searched position (a winning drop ends the search first); the last entry keeps the lookup in bounds.
constexpr int kWindowWeights[5] = {0, 1, 6, 30, 30};

int count(Connect4Bits x) { return std::popcount(x); }

} // namespace

int connect4Evaluate(const Connect4Bitboard& board, Connect4Bits current, Connect4Bits mask, int moves) noexcept
{
    const Connect4Bits opponent = current ^ mask;
    int score = 0;
    for (const Connect4Bits* window = board.windowsBegin(); window != board.windowsEnd(); ++window) {
        const int own = count(current & *window);
        const int theirs = count(opponent & *window);
        if (theirs == 0) {
            score += kWindowWeights[own];
        } else if (own == 0) {
            score -= kWindowWeights[theirs];
        }
    }

    // Red (first to move) profits from threats on the first, third, fifth rows, yellow from the others.
    const bool redToMove = moves % 2 == 0;
    const Connect4Bits odd = board.oddRows();
    const Connect4Bits even = board.full() & ~odd;
    const auto threatWeight = [&](Connect4Bits discs, bool red) {
        const Connect4Bits threats = board.winning(discs, mask);
        const Connect4Bits strong = red ? odd : even;
        const Connect4Bits weak = red ? even : odd;
        return 40 * count(threats & strong) + 18 * count(threats & weak);
    };
    score += threatWeight(current, redToMove);
    score -= threatWeight(opponent, !redToMove);

    score += 4 * (count(current & board.centre()) - count(opponent & board.centre()));
    return score;
}

} // namespace kavo::connect4
