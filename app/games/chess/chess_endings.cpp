// Endings the material sums misjudge: without pawns less than a rook ahead does not win, and a rook or more
// against a side without pawns wins by driving its king to the edge.
#include "games/chess/chess_endings.h"

#include <algorithm>
#include <cstdlib>

#include "games/chess/chess_evaluation.h"
#include "games/chess/chess_positional_terms.h"

namespace kavo::chess {
namespace {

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

// What a colour's pieces other than pawns and the king are worth together.
[[nodiscard]] int pieceMaterial(const ChessPosition& position, int color) noexcept
{
    int total = 0;
    for (const int type : {kKnight, kBishop, kRook, kQueen}) {
        total += position.pieceCount(makePiece(color, type)) * kPieceValues[type];
    }
    return total;
}

} // namespace

Value correctForEnding(const ChessPosition& position, Value white) noexcept
{
    const int strong = white >= 0 ? kWhite : kBlack;
    const int weak = strong ^ 1;
    const int edge = pieceMaterial(position, strong) - pieceMaterial(position, weak);
    const bool strongPawns = position.pieces(makePiece(strong, kPawn)) != 0;
    const bool weakPawns = position.pieces(makePiece(weak, kPawn)) != 0;
    if (!strongPawns && edge < kWinningEdge) return white / 4;
    if (!weakPawns && edge >= kWinningEdge) {
        // Drive the lone defender to the edge and bring the attacking king close.
        const int weakKing = toIndex(position.king(weak));
        const int strongKing = toIndex(position.king(strong));
        const int push = 10 * centreDistance(weakKing) + 4 * (7 - positional::kingDistance(weakKing, strongKing));
        return white + (strong == kWhite ? push : -push);
    }
    return white;
}

bool isForcedWin(const ChessPosition& position) noexcept
{
    const int edge = pieceMaterial(position, kWhite) - pieceMaterial(position, kBlack);
    const int weak = edge >= 0 ? kBlack : kWhite;
    return std::abs(edge) >= kWinningEdge && position.pieces(makePiece(weak, kPawn)) == 0;
}

} // namespace kavo::chess
