// Static score of a chess position: material plus piece-square tables, blended by the game phase.
#include "games/chess/chess_evaluation.h"

namespace kavo::chess {
namespace {

using Table = std::array<int, 64>;

// Written from White's side: rank 8 first, file a first.
constexpr Table kPawnTable{
    0,  0,  0,   0,   0,   0,   0,  0,   //
    50, 50, 50,  50,  50,  50,  50, 50,  //
    10, 10, 20,  30,  30,  20,  10, 10,  //
    5,  5,  10,  25,  25,  10,  5,  5,   //
    0,  0,  0,   20,  20,  0,   0,  0,   //
    5,  -5, -10, 0,   0,   -10, -5, 5,   //
    5,  10, 10,  -20, -20, 10,  10, 5,   //
    0,  0,  0,   0,   0,   0,   0,  0,
};
// In centipawns, added to the piece's value: a knight in a corner counts 320 - 50 = 270, one on e4
// 320 + 20 = 340.
constexpr Table kKnightTable{
    -50, -40, -30, -30, -30, -30, -40, -50,  //
    -40, -20, 0,   0,   0,   0,   -20, -40,  //
    -30, 0,   10,  15,  15,  10,  0,   -30,  //
    -30, 5,   15,  20,  20,  15,  5,   -30,  //
    -30, 0,   15,  20,  20,  15,  0,   -30,  //
    -30, 5,   10,  15,  15,  10,  5,   -30,  //
    -40, -20, 0,   5,   5,   0,   -20, -40,  //
    -50, -40, -30, -30, -30, -30, -40, -50,
};
constexpr Table kBishopTable{
    -20, -10, -10, -10, -10, -10, -10, -20,  //
    -10, 0,   0,   0,   0,   0,   0,   -10,  //
    -10, 0,   5,   10,  10,  5,   0,   -10,  //
    -10, 5,   5,   10,  10,  5,   5,   -10,  //
    -10, 0,   10,  10,  10,  10,  0,   -10,  //
    -10, 10,  10,  10,  10,  10,  10,  -10,  //
    -10, 5,   0,   0,   0,   0,   5,   -10,  //
    -20, -10, -10, -10, -10, -10, -10, -20,
};
constexpr Table kRookTable{
    0,  0,  0,  0,  0,  0,  0,  0,   //
    5,  10, 10, 10, 10, 10, 10, 5,   //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    0,  0,  0,  5,  5,  0,  0,  0,
};
// Not symmetric from left to right: for White a4 scores 0 and h4 scores -5. The lookup therefore
// flips only the rank for a colour, never the file.
constexpr Table kQueenTable{
    -20, -10, -10, -5, -5, -10, -10, -20,  //
    -10, 0,   0,   0,  0,  0,   0,   -10,  //
    -10, 0,   5,   5,  5,  5,   0,   -10,  //
    -5,  0,   5,   5,  5,  5,   0,   -5,   //
    0,   0,   5,   5,  5,  5,   0,   -5,   //
    -10, 5,   5,   5,  5,  5,   0,   -10,  //
    -10, 0,   5,   0,  0,  0,   0,   -10,  //
    -20, -10, -10, -5, -5, -10, -10, -20,
};
constexpr Table kKingMiddleTable{
    -30, -40, -40, -50, -50, -40, -40, -30,  //
    -30, -40, -40, -50, -50, -40, -40, -30,  //
    -30, -40, -40, -50, -50, -40, -40, -30,  //
    -30, -40, -40, -50, -50, -40, -40, -30,  //
    -20, -30, -30, -40, -40, -30, -30, -20,  //
    -10, -20, -20, -20, -20, -20, -20, -10,  //
    20,  20,  0,   0,   0,   0,   20,  20,   //
    20,  30,  10,  0,   0,   10,  30,  20,
};
// Read beside the middle-game table for the same king, so the blend moves it from shelter to the
// centre: a white king on e4 scores -40 there and 40 here.
constexpr Table kKingEndTable{
    -50, -40, -30, -20, -20, -30, -40, -50,  //
    -30, -20, -10, 0,   0,   -10, -20, -30,  //
    -30, -10, 20,  30,  30,  20,  -10, -30,  //
    -30, -10, 30,  40,  40,  30,  -10, -30,  //
    -30, -10, 30,  40,  40,  30,  -10, -30,  //
    -30, -10, 20,  30,  30,  20,  -10, -30,  //
    -30, -30, 0,   0,   0,   0,   -30, -30,  //
    -50, -30, -30, -30, -30, -30, -30, -50,
};

// Looked up with type - 1, so the order must stay that of the piece types 1 to 6. The king's
// end-game table stands apart because only the king has two.
constexpr std::array<const Table*, 6> kTables{&kPawnTable, &kKnightTable, &kBishopTable, &kRookTable, &kQueenTable,
                                              &kKingMiddleTable};
// By piece type 0..6. A full set of both colours adds up to 24: eight minor pieces give 8, four
// rooks 8 and two queens 8. Pawns and kings add nothing.
constexpr std::array<int, 7> kPhaseWeights{0, 0, 1, 1, 2, 4, 0};
constexpr int kPlainFullPhase = 24;

} // namespace

// Walks the occupied squares once, adding White's pieces and subtracting Black's in both sums,
// while the phase grows with the pieces of either colour.
TaperedScore materialAndTables(const ChessPosition& position) noexcept
{
    int mg = 0;
    int eg = 0;
    int phase = 0;
    std::array<int, 2> bishops{};
    // Each turn clears the lowest set bit, so the loop runs once per piece and not once per
    // square.
    for (Bitboard pieces = position.occupied(); pieces != 0; pieces &= pieces - 1) {
        const int at = lowestIndex(pieces);
        // A white pawn on e4 has index 28, so rank 3 and file 4, and reads entry (7 - 3) * 8 + 4 =
        // 36, worth 20. A black pawn on e5 has rank 4 and reads the same entry 36.
        const int rank = at >> 3;
        const int file = at & 7;
        const Piece code = position.pieceAt(toSquare(at));
        const int type = pieceType(code);
        const int color = pieceColor(code);
        const int sign = color == kWhite ? 1 : -1;
        // Each side reads the tables from its own side of the board.
        const int index = (color == kWhite ? 7 - rank : rank) * 8 + file;
        phase += kPhaseWeights[type];
        // A king has no material value, only its two tables, so it leaves the loop before the
        // common lookup.
        if (type == kKing) {
            mg += sign * kKingMiddleTable[index];
            eg += sign * kKingEndTable[index];
            continue;
        }
        const int value = kPieceValues[type];
        const int entry = (*kTables[type - 1])[index];
        mg += sign * (value + entry);
        // Pawn entries count double in the end game, penalties too: a white pawn on e7 adds 150
        // and 200, one on e2 adds 80 and 60.
        eg += sign * (value + (type == kPawn ? 2 * entry : entry));
        if (type == kBishop) ++bishops[color];
    }
    // A flat bonus per side: a third bishop adds nothing more.
    if (bishops[kWhite] >= 2) {
        mg += 30;
        eg += 50;
    }
    if (bishops[kBlack] >= 2) {
        mg -= 30;
        eg -= 50;
    }
    return {mg, eg, phase};
}

// With middle 100, end 40 and phase 6 the blend is (100 * 6 + 40 * 18) / 24 = 55, returned as -55
// when Black is to move.
Value blendPhases(const TaperedScore& score, int turn) noexcept
{
    // Extra queens from promotion can lift the phase above 24; without the cap the end-game weight
    // would turn negative.
    const int q = score.phase < kPlainFullPhase ? score.phase : kPlainFullPhase;
    // Integer division in C++ truncates toward zero, as the blend requires.
    const int blended = (score.middle * q + score.end * (kPlainFullPhase - q)) / kPlainFullPhase;
    // The sign changes after the division, so both sides see the same magnitude for one position.
    return turn == kWhite ? blended : -blended;
}

Value evaluate(const ChessPosition& position) noexcept
{
    return blendPhases(materialAndTables(position), position.turn());
}

} // namespace kavo::chess
