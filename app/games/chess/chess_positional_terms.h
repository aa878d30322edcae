// The terms of the timed levels' evaluation: which features a position has, each counted for White minus
// Black, so the evaluation weighs them and the weight fitting reads the same counts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>

#include "games/chess/chess_bitboards.h"
#include "games/chess/chess_position.h"

namespace kavo::chess::positional {

// The middle-game and end-game weight of one term.
struct TermWeight {
    int middle;
    int end;
};

// Where each term's weights start; a term with several entries is indexed by its count (a rank, a square
// read from the piece's own side with rank 8 first, a number of reachable squares, attack units).
inline constexpr int kMaterial = 0;                       // by piece type 0..6
inline constexpr int kSquares = kMaterial + 7;            // 64 per piece type, pawn first
inline constexpr int kBishopPair = kSquares + 6 * 64;
inline constexpr int kPassed = kBishopPair + 1;           // by rank from the pawn's own side
inline constexpr int kPassedEnemyKing = kPassed + 8;      // enemy king's distance to the stop square × (rank - 2)
inline constexpr int kPassedOwnKing = kPassedEnemyKing + 1;
inline constexpr int kDoubled = kPassedOwnKing + 1;
inline constexpr int kIsolated = kDoubled + 1;
inline constexpr int kRookOpen = kIsolated + 1;
inline constexpr int kRookHalfOpen = kRookOpen + 1;
inline constexpr int kKnightMobility = kRookHalfOpen + 1; // by reachable squares 0..8
inline constexpr int kBishopMobility = kKnightMobility + 9;
inline constexpr int kRookMobility = kBishopMobility + 14;
inline constexpr int kQueenMobility = kRookMobility + 15;
inline constexpr int kPawnThreat = kQueenMobility + 28;
inline constexpr int kMinorThreat = kPawnThreat + 1;
inline constexpr int kKingAttack = kMinorThreat + 1;      // by attack units, two attackers or more
inline constexpr int kKingAttackUnits = 64;
inline constexpr int kShieldGone = kKingAttack + kKingAttackUnits;
inline constexpr int kShieldFar = kShieldGone + 1;
inline constexpr int kKingFileOpen = kShieldFar + 1;
inline constexpr int kKingFileHalfOpen = kKingFileOpen + 1;
inline constexpr int kTempo = kKingFileHalfOpen + 1;
inline constexpr int kPawnSupported = kTempo + 1;         // a pawn guarded by an own pawn
inline constexpr int kPawnPhalanx = kPawnSupported + 1;   // a pawn with an own pawn beside it
inline constexpr int kOutpost = kPawnPhalanx + 1;         // a knight or bishop guarded by a pawn, out of enemy pawns' reach
inline constexpr int kHangingToMove = kOutpost + 1;       // an attacked, unguarded piece of the side to move
inline constexpr int kHangingWaiting = kHangingToMove + 1; // the same of the side that just moved
inline constexpr int kSafeCheck = kHangingWaiting + 1;     // by the checking piece's type: a check the defender does not cover
inline constexpr int kThreatToMove = kSafeCheck + 7;       // a piece of the side to move attacked by a cheaper one
inline constexpr int kThreatWaiting = kThreatToMove + 1;   // the same of the side that moved
inline constexpr int kPassedFree = kThreatWaiting + 1;     // by rank: a passed pawn whose next square is empty
inline constexpr int kKingRingWeak = kPassedFree + 8;      // a square beside the king the enemy attacks and no own piece guards
inline constexpr int kCastlingRight = kKingRingWeak + 1;   // a castling right kept
inline constexpr int kBadBishop = kCastlingRight + 1;      // an own pawn on the squares of a bishop's colour
inline constexpr int kTermCount = kBadBishop + 1;

using Weights = std::array<TermWeight, kTermCount>;

// The weights the timed levels play with.
extern const Weights kWeights;

inline constexpr std::array<int, 7> kPhaseWeights{0, 0, 1, 1, 2, 4, 0};
inline constexpr int kFullPhase = 24;
// Weight of a piece attacking squares around the enemy king, by type.
inline constexpr std::array<int, 7> kAttackWeights{0, 0, 2, 2, 3, 5, 0};

inline constexpr Bitboard kFileA = 0x0101010101010101ULL;
inline constexpr Bitboard kDarkSquares = 0xAA55AA55AA55AA55ULL;
inline constexpr Bitboard kFileH = kFileA << 7;

struct Masks {
    // passed[colour][index]: the squares ahead on the pawn's file and both neighbours that an enemy pawn
    // must not stand on; ahead[colour][index]: the squares ahead on its own file.
    std::array<std::array<Bitboard, 64>, 2> passed{};
    std::array<std::array<Bitboard, 64>, 2> ahead{};
    std::array<Bitboard, 8> neighbours{};
};

constexpr Masks makeMasks() noexcept
{
    Masks m{};
    for (int file = 0; file < 8; ++file) {
        if (file > 0) m.neighbours[file] |= kFileA << (file - 1);
        if (file < 7) m.neighbours[file] |= kFileA << (file + 1);
    }
    for (int at = 0; at < 64; ++at) {
        const int rank = at >> 3;
        const int file = at & 7;
        const Bitboard above = rank == 7 ? 0 : ~Bitboard{0} << (8 * (rank + 1));
        const Bitboard below = (Bitboard{1} << (8 * rank)) - 1;
        const Bitboard span = (kFileA << file) | m.neighbours[file];
        m.passed[kWhite][at] = above & span;
        m.passed[kBlack][at] = below & span;
        m.ahead[kWhite][at] = above & (kFileA << file);
        m.ahead[kBlack][at] = below & (kFileA << file);
    }
    return m;
}

inline constexpr Masks kMasks = makeMasks();

[[nodiscard]] inline int kingDistance(int a, int b) noexcept
{
    return std::max(std::abs((a >> 3) - (b >> 3)), std::abs((a & 7) - (b & 7)));
}

[[nodiscard]] inline Bitboard pawnAttacks(Bitboard pawns, int color) noexcept
{
    if (color == kWhite) return ((pawns & ~kFileA) << 7) | ((pawns & ~kFileH) << 9);
    return ((pawns & ~kFileA) >> 9) | ((pawns & ~kFileH) >> 7);
}

// The squares a colour attacks: all of them, those its pieces but the king attack, and those its pawns
// and pieces of each type reach.
struct SideReach {
    Bitboard all = 0;
    Bitboard guarded = 0;
    std::array<Bitboard, 7> byType{};
};

// The terms of one colour, read from its own side; sink.add(term, count) hears each with the colour's
// sign on the count (+ White, - Black). Returns the squares the colour attacks.
template <class Sink>
SideReach collectSide(const ChessPosition& position, int us, Sink& sink)
{
    SideReach side;
    const int sign = us == kWhite ? 1 : -1;
    const int them = us ^ 1;
    const Bitboard ours = position.occupied(us);
    const Bitboard all = position.occupied();
    const Bitboard pawns = position.pieces(makePiece(us, kPawn));
    const Bitboard theirPawns = position.pieces(makePiece(them, kPawn));
    const int ownKing = toIndex(position.king(us));
    const int theirKing = toIndex(position.king(them));
    // Each side reads the square tables from its own side of the board, rank 8 first.
    const auto ownIndex = [us](int at) { return (us == kWhite ? 7 - (at >> 3) : at >> 3) * 8 + (at & 7); };

    for (Bitboard b = pawns; b != 0; b &= b - 1) {
        const int at = lowestIndex(b);
        const int file = at & 7;
        const int rank = us == kWhite ? at >> 3 : 7 - (at >> 3);
        sink.add(kMaterial + kPawn, sign);
        sink.add(kSquares + ownIndex(at), sign);
        if ((pawnAttacks(bitOf(at), them) & pawns) != 0) sink.add(kPawnSupported, sign);
        if ((kMasks.neighbours[file] & pawns & (Bitboard{0xFF} << (at & 56))) != 0) sink.add(kPawnPhalanx, sign);
        const bool doubled = (kMasks.ahead[us][at] & pawns) != 0;
        if (doubled) sink.add(kDoubled, sign);
        if ((kMasks.neighbours[file] & pawns) == 0) sink.add(kIsolated, sign);
        if (doubled || (kMasks.passed[us][at] & theirPawns) != 0) continue;
        sink.add(kPassed + rank, sign);
        if ((bitOf(us == kWhite ? at + 8 : at - 8) & all) == 0) sink.add(kPassedFree + rank, sign);
        // In the ending a passed pawn is worth more the nearer its own king and the farther the enemy's.
        if (rank >= 3) {
            const int stop = us == kWhite ? at + 8 : at - 8;
            sink.add(kPassedEnemyKing, sign * kingDistance(theirKing, stop) * (rank - 2));
            sink.add(kPassedOwnKing, sign * kingDistance(ownKing, stop) * (rank - 2));
        }
    }
    sink.add(kSquares + 5 * 64 + ownIndex(ownKing), sign);

    // Squares a piece can use: not its own side's, not covered by an enemy pawn.
    const Bitboard area = ~ours & ~pawnAttacks(theirPawns, them);
    const Bitboard kingZone = kAttacks.king[theirKing] | bitOf(theirKing);
    int attackers = 0;
    int attackUnits = 0;
    const Bitboard theirMinors = position.pieces(makePiece(them, kKnight)) | position.pieces(makePiece(them, kBishop));
    const Bitboard theirMajors = position.pieces(makePiece(them, kRook)) | position.pieces(makePiece(them, kQueen));
    if (const int threats = countBits(pawnAttacks(pawns, us) & (theirMinors | theirMajors)); threats > 0) {
        sink.add(kPawnThreat, sign * threats);
    }
    const Bitboard pawnGuard = pawnAttacks(pawns, us);
    Bitboard attacks = pawnGuard | kAttacks.king[ownKing];
    Bitboard minorReach = 0;
    int bishops = 0;
    for (const int type : {kKnight, kBishop, kRook, kQueen}) {
        for (Bitboard b = position.pieces(makePiece(us, type)); b != 0; b &= b - 1) {
            const int at = lowestIndex(b);
            sink.add(kMaterial + type, sign);
            sink.add(kSquares + (type - 1) * 64 + ownIndex(at), sign);
            Bitboard reach = 0;
            switch (type) {
            case kKnight:
                reach = kAttacks.knight[at];
                sink.add(kKnightMobility + countBits(reach & area), sign);
                break;
            case kBishop:
                ++bishops;
                reach = bishopAttacks(at, all);
                sink.add(kBishopMobility + countBits(reach & area), sign);
                break;
            case kRook: {
                reach = rookAttacks(at, all);
                sink.add(kRookMobility + countBits(reach & area), sign);
                const Bitboard file = kFileA << (at & 7);
                if ((file & pawns) == 0) sink.add((file & theirPawns) == 0 ? kRookOpen : kRookHalfOpen, sign);
                break;
            }
            default:
                reach = bishopAttacks(at, all) | rookAttacks(at, all);
                sink.add(kQueenMobility + countBits(reach & area), sign);
                break;
            }
            attacks |= reach;
            side.byType[type] |= reach;
            if (type == kBishop) {
                const Bitboard colour = (bitOf(at) & kDarkSquares) != 0 ? kDarkSquares : ~kDarkSquares;
                if (const int blocked = countBits(pawns & colour); blocked > 0) sink.add(kBadBishop, sign * blocked);
            }
            if (type == kKnight || type == kBishop) {
                minorReach |= reach;
                // No enemy pawn on a neighbouring file ahead can ever chase it away.
                const int rank = us == kWhite ? at >> 3 : 7 - (at >> 3);
                if (rank >= 3 && rank <= 5 && (pawnGuard & bitOf(at)) != 0 &&
                    (kMasks.passed[us][at] & ~kMasks.ahead[us][at] & theirPawns) == 0) {
                    sink.add(kOutpost, sign);
                }
            }
            if (const int hits = countBits(reach & kingZone); hits > 0) {
                ++attackers;
                attackUnits += kAttackWeights[type] * hits;
            }
        }
    }
    if (bishops >= 2) sink.add(kBishopPair, sign);
    if (const int threats = countBits(minorReach & theirMajors); threats > 0) sink.add(kMinorThreat, sign * threats);
    // A lone attacker is easily met; together they grow quickly more dangerous.
    if (attackers >= 2) sink.add(kKingAttack + std::min(attackUnits, kKingAttackUnits - 1), sign);

    // The own king's pawn shield: a pawn one step ahead on its file and each neighbour, a lesser one two
    // steps ahead, and a file without any own pawn beside the king is worse still.
    const int kingFile = ownKing & 7;
    const int kingRank = ownKing >> 3;
    for (int file = std::max(kingFile - 1, 0); file <= std::min(kingFile + 1, 7); ++file) {
        const Bitboard column = kFileA << file;
        const int one = kingRank + (us == kWhite ? 1 : -1);
        const int two = kingRank + (us == kWhite ? 2 : -2);
        const bool near = one >= 0 && one <= 7 && (pawns & column & (Bitboard{0xFF} << (8 * one))) != 0;
        const bool far = two >= 0 && two <= 7 && (pawns & column & (Bitboard{0xFF} << (8 * two))) != 0;
        if (!near) sink.add(far ? kShieldFar : kShieldGone, sign);
        if ((pawns & column) == 0) sink.add((theirPawns & column) == 0 ? kKingFileOpen : kKingFileHalfOpen, sign);
    }
    if (const int rights = countBits(static_cast<Bitboard>(position.castling() >> (us == kWhite ? 0 : 2)) & 3); rights > 0) {
        sink.add(kCastlingRight, sign * rights);
    }
    side.byType[kPawn] = pawnGuard;
    side.guarded = pawnGuard | side.byType[kKnight] | side.byType[kBishop] | side.byType[kRook] | side.byType[kQueen];
    side.all = attacks;
    return side;
}

// What one colour's pieces threaten next to the other's king and pieces: checks from squares the other
// side does not cover, pieces a cheaper one attacks, and squares beside the king only the king guards.
template <class Sink>
void collectPressure(const ChessPosition& position, int us, const SideReach& ours, const SideReach& theirs, Sink& sink)
{
    const int sign = us == kWhite ? 1 : -1;
    const int them = us ^ 1;
    const int king = toIndex(position.king(them));
    const Bitboard all = position.occupied();
    const Bitboard safe = ~position.occupied(us) & ~theirs.all;
    const Bitboard diagonal = bishopAttacks(king, all);
    const Bitboard straight = rookAttacks(king, all);
    const std::array<Bitboard, 7> from{0, 0, kAttacks.knight[king], diagonal, straight, diagonal | straight, 0};
    for (const int type : {kKnight, kBishop, kRook, kQueen}) {
        if (const int checks = countBits(from[type] & ours.byType[type] & safe); checks > 0) {
            sink.add(kSafeCheck + type, sign * checks);
        }
    }
    const Bitboard minors = position.pieces(makePiece(them, kKnight)) | position.pieces(makePiece(them, kBishop));
    const Bitboard rooks = position.pieces(makePiece(them, kRook));
    const Bitboard queens = position.pieces(makePiece(them, kQueen));
    const Bitboard threatened = (ours.byType[kPawn] & (minors | rooks | queens)) |
                                ((ours.byType[kKnight] | ours.byType[kBishop]) & (rooks | queens)) |
                                (ours.byType[kRook] & queens);
    if (const int count = countBits(threatened); count > 0) {
        // The side to move can still answer a threat; the side that moved has to live with it.
        sink.add(position.turn() == them ? kThreatToMove : kThreatWaiting, -sign * count);
    }
    if (const int weak = countBits(kAttacks.king[king] & ours.all & ~theirs.guarded); weak > 0) {
        sink.add(kKingRingWeak, -sign * weak);
    }
}

// Every term of the position, and the game phase (0 bare kings, 24 and more full).
template <class Sink>
[[nodiscard]] int collectTerms(const ChessPosition& position, Sink& sink)
{
    const std::array<SideReach, 2> reach{collectSide(position, kWhite, sink), collectSide(position, kBlack, sink)};
    const std::array<Bitboard, 2> attacks{reach[kWhite].all, reach[kBlack].all};
    collectPressure(position, kWhite, reach[kWhite], reach[kBlack], sink);
    collectPressure(position, kBlack, reach[kBlack], reach[kWhite], sink);
    sink.add(kTempo, position.turn() == kWhite ? 1 : -1);
    for (const int color : {kWhite, kBlack}) {
        const Bitboard pieces = position.occupied(color) & ~position.pieces(makePiece(color, kPawn)) &
                                ~position.pieces(makePiece(color, kKing));
        if (const int hanging = countBits(pieces & attacks[color ^ 1] & ~attacks[color]); hanging > 0) {
            sink.add(position.turn() == color ? kHangingToMove : kHangingWaiting, (color == kWhite ? 1 : -1) * hanging);
        }
    }
    int phase = 0;
    for (const int type : {kKnight, kBishop, kRook, kQueen}) {
        phase += kPhaseWeights[type] *
                 (position.pieceCount(makePiece(kWhite, type)) + position.pieceCount(makePiece(kBlack, type)));
    }
    return std::min(phase, kFullPhase);
}

} // namespace kavo::chess::positional
