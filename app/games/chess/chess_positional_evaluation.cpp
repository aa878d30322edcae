// The timed levels' static score: the plain sums plus positional terms, blended by the game phase, then
// corrected for endings that are won by force or drawn despite the material.
#include "games/chess/chess_positional_evaluation.h"

#include <algorithm>
#include <cstdlib>

#include "games/chess/chess_evaluation.h"

namespace kavo::chess {
namespace {

constexpr Bitboard kFileA = 0x0101010101010101ULL;
constexpr Bitboard kFileH = kFileA << 7;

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

constexpr Masks kMasks = makeMasks();

// By the rank counted from the pawn's own side (1 = its start rank, 6 = one step from promotion).
constexpr std::array<int, 8> kPassedMiddle{0, 5, 10, 15, 25, 45, 70, 0};
constexpr std::array<int, 8> kPassedEnd{0, 10, 15, 25, 45, 80, 130, 0};
constexpr int kDoubledMiddle = 10;
constexpr int kDoubledEnd = 20;
constexpr int kIsolatedMiddle = 10;
constexpr int kIsolatedEnd = 15;
constexpr int kRookOpenMiddle = 25;
constexpr int kRookOpenEnd = 10;
constexpr int kRookHalfOpenMiddle = 12;
constexpr int kRookHalfOpenEnd = 6;
// Weight of a piece attacking squares around the enemy king, by type.
constexpr std::array<int, 7> kAttackWeights{0, 0, 2, 2, 3, 5, 0};
constexpr int kSafetyCap = 400;
// A piece attacked by a pawn, or a rook or queen attacked by a minor piece, must usually give way.
constexpr int kPawnThreatMiddle = 50;
constexpr int kPawnThreatEnd = 35;
constexpr int kMinorThreatMiddle = 30;
constexpr int kMinorThreatEnd = 20;
// The side to move is a little better off than the same board with the other side to move.
constexpr int kTempo = 10;
// Any material edge of at least a rook, with no pawns left to the weaker side, wins by force; less than
// that without pawns of its own does not.
constexpr int kWinningEdge = 400;

[[nodiscard]] int distance(int a, int b) noexcept
{
    return std::max(std::abs((a >> 3) - (b >> 3)), std::abs((a & 7) - (b & 7)));
}

// 0 on the four centre squares, 6 in a corner.
[[nodiscard]] int centreDistance(int at) noexcept
{
    const int rank = at >> 3;
    const int file = at & 7;
    return std::max(3 - rank, rank - 4) + std::max(3 - file, file - 4);
}

[[nodiscard]] Bitboard pawnAttacks(Bitboard pawns, int color) noexcept
{
    if (color == kWhite) return ((pawns & ~kFileA) << 7) | ((pawns & ~kFileH) << 9);
    return ((pawns & ~kFileA) >> 9) | ((pawns & ~kFileH) >> 7);
}

struct Side {
    int middle = 0;
    int end = 0;
    int material = 0; // knights, bishops, rooks and queens
};

// The terms of one colour, from that colour's side.
Side evaluateSide(const ChessPosition& position, int us) noexcept
{
    const int them = us ^ 1;
    const Bitboard ours = position.occupied(us);
    const Bitboard all = position.occupied();
    const Bitboard pawns = position.pieces(makePiece(us, kPawn));
    const Bitboard theirPawns = position.pieces(makePiece(them, kPawn));
    const int ownKing = toIndex(position.king(us));
    const int theirKing = toIndex(position.king(them));
    Side side;

    for (Bitboard b = pawns; b != 0; b &= b - 1) {
        const int at = lowestIndex(b);
        const int file = at & 7;
        const int rank = us == kWhite ? at >> 3 : 7 - (at >> 3);
        const bool doubled = (kMasks.ahead[us][at] & pawns) != 0;
        if (doubled) {
            side.middle -= kDoubledMiddle;
            side.end -= kDoubledEnd;
        }
        if ((kMasks.neighbours[file] & pawns) == 0) {
            side.middle -= kIsolatedMiddle;
            side.end -= kIsolatedEnd;
        }
        if (doubled || (kMasks.passed[us][at] & theirPawns) != 0) continue;
        side.middle += kPassedMiddle[rank];
        side.end += kPassedEnd[rank];
        // In the ending a passed pawn is worth more the nearer its own king and the farther the enemy's.
        if (rank >= 3) {
            const int stop = us == kWhite ? at + 8 : at - 8;
            side.end += (5 * distance(theirKing, stop) - 2 * distance(ownKing, stop)) * (rank - 2);
        }
    }

    // Squares a piece can use: not its own side's, not covered by an enemy pawn.
    const Bitboard area = ~ours & ~pawnAttacks(theirPawns, them);
    const Bitboard kingZone = kAttacks.king[theirKing] | bitOf(theirKing);
    int attackers = 0;
    int attackUnits = 0;
    const Bitboard theirMinors = position.pieces(makePiece(them, kKnight)) | position.pieces(makePiece(them, kBishop));
    const Bitboard theirMajors = position.pieces(makePiece(them, kRook)) | position.pieces(makePiece(them, kQueen));
    const int pawnThreats = countBits(pawnAttacks(pawns, us) & (theirMinors | theirMajors));
    side.middle += kPawnThreatMiddle * pawnThreats;
    side.end += kPawnThreatEnd * pawnThreats;
    Bitboard minorReach = 0;
    for (const int type : {kKnight, kBishop, kRook, kQueen}) {
        for (Bitboard b = position.pieces(makePiece(us, type)); b != 0; b &= b - 1) {
            const int at = lowestIndex(b);
            side.material += kPieceValues[type];
            Bitboard reach = 0;
            int mobility = 0;
            switch (type) {
            case kKnight:
                reach = kAttacks.knight[at];
                mobility = countBits(reach & area);
                side.middle += 4 * (mobility - 4);
                side.end += 4 * (mobility - 4);
                break;
            case kBishop:
                reach = bishopAttacks(at, all);
                mobility = countBits(reach & area);
                side.middle += 5 * (mobility - 6);
                side.end += 5 * (mobility - 6);
                break;
            case kRook: {
                reach = rookAttacks(at, all);
                mobility = countBits(reach & area);
                side.middle += 2 * (mobility - 7);
                side.end += 4 * (mobility - 7);
                const Bitboard file = kFileA << (at & 7);
                if ((file & pawns) == 0) {
                    const bool open = (file & theirPawns) == 0;
                    side.middle += open ? kRookOpenMiddle : kRookHalfOpenMiddle;
                    side.end += open ? kRookOpenEnd : kRookHalfOpenEnd;
                }
                break;
            }
            default:
                reach = bishopAttacks(at, all) | rookAttacks(at, all);
                mobility = countBits(reach & area);
                side.middle += mobility - 14;
                side.end += 2 * (mobility - 14);
                break;
            }
            if (type == kKnight || type == kBishop) minorReach |= reach;
            if (const int hits = countBits(reach & kingZone); hits > 0) {
                ++attackers;
                attackUnits += kAttackWeights[type] * hits;
            }
        }
    }
    const int minorThreats = countBits(minorReach & theirMajors);
    side.middle += kMinorThreatMiddle * minorThreats;
    side.end += kMinorThreatEnd * minorThreats;
    // A lone attacker is easily met; together they grow quickly more dangerous.
    if (attackers >= 2) side.middle += std::min(attackUnits * attackUnits / 3, kSafetyCap);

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
        if (!near) side.middle -= far ? 8 : 20;
        if ((pawns & column) == 0) side.middle -= (theirPawns & column) == 0 ? 25 : 15;
    }
    return side;
}

} // namespace

Value evaluatePositional(const ChessPosition& position) noexcept
{
    TaperedScore score = materialAndTables(position);
    const Side white = evaluateSide(position, kWhite);
    const Side black = evaluateSide(position, kBlack);
    score.middle += white.middle - black.middle;
    score.end += white.end - black.end;
    int value = blendPhases(score, kWhite) + (position.turn() == kWhite ? kTempo : -kTempo);

    // Endings the material sums misjudge, read from the side ahead.
    const int strong = value >= 0 ? kWhite : kBlack;
    const int weak = strong ^ 1;
    const int edge = (strong == kWhite ? 1 : -1) * (white.material - black.material);
    const bool strongPawns = position.pieces(makePiece(strong, kPawn)) != 0;
    const bool weakPawns = position.pieces(makePiece(weak, kPawn)) != 0;
    if (!strongPawns && edge < kWinningEdge) {
        value /= 4;
    } else if (!weakPawns && edge >= kWinningEdge) {
        // Drive the lone defender to the edge and bring the attacking king close.
        const int weakKing = toIndex(position.king(weak));
        const int strongKing = toIndex(position.king(strong));
        const int push = 10 * centreDistance(weakKing) + 4 * (7 - distance(weakKing, strongKing));
        value += strong == kWhite ? push : -push;
    }
    return position.turn() == kWhite ? value : -value;
}

} // namespace kavo::chess
