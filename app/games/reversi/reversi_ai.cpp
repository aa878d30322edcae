// The level table of the reversi opponent and the synchronous move choice a worker runs.
#include "games/reversi/reversi_ai.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/errors.h"
#include "games/reversi/reversi_search.h"

namespace kavo::reversi {
namespace {

// Rows are positional, so their order must match the fields of ReversiAiLevel, and row i serves
// level i + 1. Only the last two rows set a time budget, and there the depth is a ceiling.
constexpr ReversiAiLevel kLevels[6] = {
    {1, 0, 450, 0, ReversiEval::greedy},
    {2, 0, 900, 0, ReversiEval::squares},
    {3, 0, 4000, 6, ReversiEval::full},
    {4, 0, 1200, 10, ReversiEval::full},
    {12, 400, 0, 12, ReversiEval::full},
    {24, 1100, 0, 14, ReversiEval::full},
};

} // namespace

// Clamping before subtracting keeps the index in 0..5: level 0 gets the first row, level 9 the
// last.
ReversiAiLevel ReversiAiLevel::of(int n) noexcept { return kLevels[std::clamp(n, 1, 6) - 1]; }

std::optional<int> reversiAiMoveSync(const ReversiBoard& board, int level, std::int64_t seed, int toMove,
                                     games::NowMs now)
{
    // This runs before 3 - toMove is used, which swaps 1 and 2 but would turn 0 into side 3.
    if (toMove != kReversiBlack && toMove != kReversiWhite) {
        throw ArgumentError("the side to move is 1 or 2, not " + std::to_string(toMove));
    }
    const ReversiBits own = reversiBitsOf(board, toMove);
    const ReversiBits opp = reversiBitsOf(board, 3 - toMove);
    // A negative seed wraps modulo 2^64, so distinct seeds stay distinct.
    ReversiSearch search(ReversiAiLevel::of(level), static_cast<std::uint64_t>(seed), std::move(now));
    return search.bestMove(own, opp);
}

} // namespace kavo::reversi
