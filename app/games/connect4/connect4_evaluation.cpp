// Window, threat and centre terms of the connect four evaluation.
#include "games/connect4/connect4_evaluation.h"

namespace kavo::connect4 {
namespace {

// By the number of one side's discs in a window the other side has not entered. Four cannot occur in
// a searched position (a winning drop ends the search first); the last entry keeps the lookup in bounds.
constexpr int kWindowWeights[5] = {0, 1, 6, 30, 30};

} // namespace

template <class Bits>
int connect4Evaluate(const Connect4BoardOf<Bits>& board, Bits current, Bits mask, int moves) noexcept
{
    const auto count = [](Bits x) { return connect4Popcount(x); };
    const Bits opponent = current ^ mask;
    int score = 0;
    for (const Bits* window = board.windowsBegin(); window != board.windowsEnd(); ++window) {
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
    const Bits odd = board.oddRows();
    const Bits even = board.full() & ~odd;
    const auto threatWeight = [&](Bits discs, bool red) {
        const Bits threats = board.winning(discs, mask);
        const Bits strong = red ? odd : even;
        const Bits weak = red ? even : odd;
        return 40 * count(threats & strong) + 18 * count(threats & weak);
    };
    score += threatWeight(current, redToMove);
    score -= threatWeight(opponent, !redToMove);

    score += 4 * (count(current & board.centre()) - count(opponent & board.centre()));
    return score;
}

template int connect4Evaluate(const Connect4Bitboard&, Connect4Bits, Connect4Bits, int) noexcept;
template int connect4Evaluate(const Connect4WideBitboard&, Connect4WideBits, Connect4WideBits, int) noexcept;

} // namespace kavo::connect4
