// Static exchange evaluation over the bitboards, with x-rays revealed as pieces leave the line.
#include "games/chess/chess_exchange.h"

#include <algorithm>
#include <array>

namespace kavo::chess {
namespace {

// The king must be worth more than anything it could win, so taking into an attack never pays.
constexpr std::array<Value, 7> kExchangeValues{0, 100, 320, 330, 500, 900, 20000};

// Every piece of either colour that attacks the square index when the board holds only occupancy.
[[nodiscard]] Bitboard attackersOf(const ChessPosition& position, int index, Bitboard occupancy) noexcept
{
    const Bitboard diagonal = position.pieces(makePiece(kWhite, kBishop)) | position.pieces(makePiece(kBlack, kBishop)) |
                              position.pieces(makePiece(kWhite, kQueen)) | position.pieces(makePiece(kBlack, kQueen));
    const Bitboard straight = position.pieces(makePiece(kWhite, kRook)) | position.pieces(makePiece(kBlack, kRook)) |
                              position.pieces(makePiece(kWhite, kQueen)) | position.pieces(makePiece(kBlack, kQueen));
    const Bitboard attackers =
        (kAttacks.pawn[kBlack][index] & position.pieces(makePiece(kWhite, kPawn))) |
        (kAttacks.pawn[kWhite][index] & position.pieces(makePiece(kBlack, kPawn))) |
        (kAttacks.knight[index] & (position.pieces(makePiece(kWhite, kKnight)) | position.pieces(makePiece(kBlack, kKnight)))) |
        (kAttacks.king[index] & (position.pieces(makePiece(kWhite, kKing)) | position.pieces(makePiece(kBlack, kKing)))) |
        (bishopAttacks(index, occupancy) & diagonal) | (rookAttacks(index, occupancy) & straight);
    return attackers & occupancy;
}

} // namespace

Value staticExchange(const ChessPosition& position, Move move) noexcept
{
    const int from = toIndex(moveFrom(move));
    const int to = toIndex(moveTo(move));
    const int mover = position.turn();
    Bitboard occupancy = position.occupied() ^ bitOf(from);

    // Every entry is written before it is read; zeroing the array would cost more than the exchange.
    std::array<Value, 40> gain;
    if ((moveFlags(move) & kFlagEnPassant) != 0) {
        occupancy ^= bitOf(to + (mover == kWhite ? -8 : 8));
        gain[0] = kExchangeValues[kPawn];
    } else {
        gain[0] = kExchangeValues[pieceType(position.pieceAt(moveTo(move)))];
    }
    Value onSquare = kExchangeValues[pieceType(position.pieceAt(moveFrom(move)))];
    if ((moveFlags(move) & kFlagPromotion) != 0) {
        gain[0] += kExchangeValues[movePromotion(move)] - kExchangeValues[kPawn];
        onSquare = kExchangeValues[movePromotion(move)];
    }

    int depth = 0;
    int side = mover ^ 1;
    while (depth + 1 < static_cast<int>(gain.size())) {
        const Bitboard attackers = attackersOf(position, to, occupancy) & position.occupied(side);
        if (attackers == 0) break;
        int type = kPawn;
        Bitboard chosen = 0;
        for (; type <= kKing; ++type) {
            chosen = attackers & position.pieces(makePiece(side, type));
            if (chosen != 0) break;
        }
        ++depth;
        gain[depth] = onSquare - gain[depth - 1];
        // Neither side can come out ahead from here: the rest of the sequence does not change the result.
        if (std::max(-gain[depth - 1], gain[depth]) < 0) break;
        occupancy ^= chosen & (~chosen + 1);
        onSquare = kExchangeValues[type];
        side ^= 1;
    }
    while (depth > 0) {
        gain[depth - 1] = -std::max(-gain[depth - 1], gain[depth]);
        --depth;
    }
    return gain[0];
}

} // namespace kavo::chess
