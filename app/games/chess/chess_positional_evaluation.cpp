// The timed levels' static score: the weighted terms blended by the game phase, then corrected for endings
// that are won by force or drawn despite the material.
#include "games/chess/chess_positional_evaluation.h"

#include <algorithm>
#include <cstdlib>

#include "games/chess/chess_evaluation.h"
#include "games/chess/chess_positional_terms.h"

namespace kavo::chess {
namespace {

using namespace positional;

// Any material edge of at least a rook, with no pawns left to the weaker side, wins by force; less than
// that without pawns of its own does not.
constexpr int kWinningEdge = 400;

// 0 on the four centre squares, 6 in a corner.
[[nodiscard]] int centreDistance(int at) noexcept
{
    const int rank = at >> 3;
    const int file = at & 7;
    return std::max(3 - rank, rank - 4) + std::max(3 - file, file - 4);
}

struct WeightedSums {
    int middle = 0;
    int end = 0;
    std::array<int, 2> material{};
    void add(int term, int count) noexcept
    {
        middle += kWeights[term].middle * count;
        end += kWeights[term].end * count;
    }
    void piece(int color, int type) noexcept { material[color] += kPieceValues[type]; }
};

} // namespace

Value evaluatePositional(const ChessPosition& position) noexcept
{
    WeightedSums sums;
    const int phase = collectTerms(position, sums);
    // Integer division truncates toward zero.
    int value = (sums.middle * phase + sums.end * (kFullPhase - phase)) / kFullPhase;

    // Endings the material sums misjudge, read from the side ahead.
    const int strong = value >= 0 ? kWhite : kBlack;
    const int weak = strong ^ 1;
    const int edge = sums.material[strong] - sums.material[weak];
    const bool strongPawns = position.pieces(makePiece(strong, kPawn)) != 0;
    const bool weakPawns = position.pieces(makePiece(weak, kPawn)) != 0;
    if (!strongPawns && edge < kWinningEdge) {
        value /= 4;
    } else if (!weakPawns && edge >= kWinningEdge) {
        // Drive the lone defender to the edge and bring the attacking king close.
        const int weakKing = toIndex(position.king(weak));
        const int strongKing = toIndex(position.king(strong));
        const int push = 10 * centreDistance(weakKing) + 4 * (7 - kingDistance(weakKing, strongKing));
        value += strong == kWhite ? push : -push;
    }
    return position.turn() == kWhite ? value : -value;
}

} // namespace kavo::chess
