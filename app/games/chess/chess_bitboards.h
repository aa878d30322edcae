// Chess bitboards: 64-square indexes beside the 0x88 squares, attack tables and slider rays.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kavo::chess {

// One bit per square, index rank * 8 + file (a1 = 0, h8 = 63). Moves and the board keep 0x88 squares;
// the bitboards serve move generation and attack tests.
using Bitboard = std::uint64_t;

[[nodiscard]] constexpr int toIndex(int square88) noexcept { return (square88 + (square88 & 7)) >> 1; }
[[nodiscard]] constexpr int toSquare(int index) noexcept { return index + (index & ~7); }
[[nodiscard]] constexpr Bitboard bitOf(int index) noexcept { return Bitboard{1} << index; }
[[nodiscard]] inline int lowestIndex(Bitboard b) noexcept { return std::countr_zero(b); }
[[nodiscard]] inline int highestIndex(Bitboard b) noexcept { return 63 - std::countl_zero(b); }
// Without the POPCNT instruction in the target, std::popcount becomes a library call; the bit-parallel
// count inlines and runs on every x86-64 processor.
[[nodiscard]] inline int countBits(Bitboard b) noexcept
{
#if defined(__POPCNT__) || !defined(__GNUC__)
    return std::popcount(b);
#else
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
#endif
}

// The queen's directions in the generator's order, as 0x88 offsets: +17, +16, +15, +1, -1, -15, -16, -17.
// The first four run toward higher indexes, so their nearest square is the lowest bit of a ray.
inline constexpr std::array<int, 8> kDirectionOffsets{17, 16, 15, 1, -1, -15, -16, -17};
inline constexpr int kNorthEast = 0;
inline constexpr int kNorth = 1;
inline constexpr int kNorthWest = 2;
inline constexpr int kEast = 3;
inline constexpr int kWest = 4;
inline constexpr int kSouthEast = 5;
inline constexpr int kSouth = 6;
inline constexpr int kSouthWest = 7;
// The generator's ray orders: bishops +17, +15, -17, -15; rooks +16, -16, +1, -1.
inline constexpr std::array<int, 4> kBishopDirections{kNorthEast, kNorthWest, kSouthWest, kSouthEast};
inline constexpr std::array<int, 4> kRookDirections{kNorth, kSouth, kEast, kWest};
inline constexpr std::array<int, 8> kQueenDirections{0, 1, 2, 3, 4, 5, 6, 7};

struct AttackTables {
    std::array<Bitboard, 64> knight;
    std::array<Bitboard, 64> king;
    // pawn[colour][index]: the squares a pawn of that colour on index attacks.
    std::array<std::array<Bitboard, 64>, 2> pawn;
    // ray[direction][index]: every square from index toward the edge, index itself excluded.
    std::array<std::array<Bitboard, 64>, 8> ray;
    std::array<Bitboard, 64> bishopSpan; // the four diagonal rays on an empty board
    std::array<Bitboard, 64> rookSpan;   // the four straight rays on an empty board
    // For two squares on one rank, file or diagonal: the squares strictly between them, and the whole
    // line through both; 0 for squares not in line.
    std::array<std::array<Bitboard, 64>, 64> between;
    std::array<std::array<Bitboard, 64>, 64> line;
    // Knight and king targets in the generator's offset order, -1 after the last.
    std::array<std::array<std::int8_t, 8>, 64> knightTargets;
    std::array<std::array<std::int8_t, 8>, 64> kingTargets;
};

namespace detail {

inline constexpr std::array<int, 8> kKnightOffsets88{33, 31, 18, 14, -33, -31, -18, -14};

[[nodiscard]] constexpr bool onBoard88(int sq) noexcept { return (sq & ~0x77) == 0; }

constexpr AttackTables makeAttackTables() noexcept
{
    AttackTables t{};
    for (int from = 0; from < 64; ++from) {
        const int sq = toSquare(from);
        int knights = 0;
        for (auto& slot : t.knightTargets[from]) slot = -1;
        for (auto& slot : t.kingTargets[from]) slot = -1;
        for (const int offset : kKnightOffsets88) {
            if (!onBoard88(sq + offset)) continue;
            t.knight[from] |= bitOf(toIndex(sq + offset));
            t.knightTargets[from][knights++] = static_cast<std::int8_t>(toIndex(sq + offset));
        }
        int kings = 0;
        for (int dir = 0; dir < 8; ++dir) {
            const int offset = kDirectionOffsets[dir];
            if (onBoard88(sq + offset)) {
                t.king[from] |= bitOf(toIndex(sq + offset));
                t.kingTargets[from][kings++] = static_cast<std::int8_t>(toIndex(sq + offset));
            }
            Bitboard passed = 0;
            for (int to = sq + offset; onBoard88(to); to += offset) {
                const int index = toIndex(to);
                t.between[from][index] = passed;
                passed |= bitOf(index);
            }
            t.ray[dir][from] = passed;
        }
        for (const int offset : {15, 17}) {
            if (onBoard88(sq + offset)) t.pawn[0][from] |= bitOf(toIndex(sq + offset));
            if (onBoard88(sq - offset)) t.pawn[1][from] |= bitOf(toIndex(sq - offset));
        }
    }
    for (int from = 0; from < 64; ++from) {
        for (int dir = 0; dir < 8; ++dir) {
            const Bitboard whole = t.ray[dir][from] | t.ray[7 - dir][from] | bitOf(from);
            for (Bitboard b = t.ray[dir][from]; b != 0; b &= b - 1) t.line[from][std::countr_zero(b)] = whole;
        }
        t.bishopSpan[from] =
            t.ray[kNorthEast][from] | t.ray[kNorthWest][from] | t.ray[kSouthEast][from] | t.ray[kSouthWest][from];
        t.rookSpan[from] = t.ray[kNorth][from] | t.ray[kSouth][from] | t.ray[kEast][from] | t.ray[kWest][from];
    }
    return t;
}

} // namespace detail

inline constexpr AttackTables kAttacks = detail::makeAttackTables();

// The squares a slider on from reaches along one direction: up to and including the first occupied one.
[[nodiscard]] inline Bitboard rayAttacks(int dir, int from, Bitboard occupied) noexcept
{
    Bitboard ray = kAttacks.ray[dir][from];
    const Bitboard blockers = ray & occupied;
    if (blockers != 0) ray ^= kAttacks.ray[dir][dir < 4 ? lowestIndex(blockers) : highestIndex(blockers)];
    return ray;
}

[[nodiscard]] inline Bitboard bishopAttacks(int from, Bitboard occupied) noexcept
{
    return rayAttacks(kNorthEast, from, occupied) | rayAttacks(kNorthWest, from, occupied) |
           rayAttacks(kSouthEast, from, occupied) | rayAttacks(kSouthWest, from, occupied);
}

[[nodiscard]] inline Bitboard rookAttacks(int from, Bitboard occupied) noexcept
{
    return rayAttacks(kNorth, from, occupied) | rayAttacks(kSouth, from, occupied) |
           rayAttacks(kEast, from, occupied) | rayAttacks(kWest, from, occupied);
}

} // namespace kavo::chess
