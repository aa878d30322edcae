// The computer opponent's board: two 64-bit words (the side to move, the other side), bit i = point i.
#pragma once

#include <bit>
#include <cstdint>

#include "games/reversi/reversi_position.h"

namespace kavo::reversi {

using ReversiBits = std::uint64_t;

inline constexpr ReversiBits kReversiCorners = 0x8100000000000081ull;

enum class ReversiStep { east, west, south, north, southEast, southWest, northEast, northWest };

// One step in a direction; the masks drop bits that would wrap round to the other edge of a row.
template <ReversiStep S>
[[nodiscard]] constexpr ReversiBits reversiShift(ReversiBits x) noexcept
{
    if constexpr (S == ReversiStep::east) return (x << 1) & 0xfefefefefefefefeull;
    if constexpr (S == ReversiStep::west) return (x >> 1) & 0x7f7f7f7f7f7f7f7full;
    if constexpr (S == ReversiStep::south) return x << 8;
    if constexpr (S == ReversiStep::north) return x >> 8;
    if constexpr (S == ReversiStep::southEast) return (x << 9) & 0xfefefefefefefe00ull;
    if constexpr (S == ReversiStep::southWest) return (x << 7) & 0x7f7f7f7f7f7f7f7full;
    if constexpr (S == ReversiStep::northEast) return (x >> 7) & 0x00fefefefefefefeull;
    if constexpr (S == ReversiStep::northWest) return (x >> 9) & 0x007f7f7f7f7f7f7full;
}

namespace detail {

template <ReversiStep S>
[[nodiscard]] constexpr ReversiBits movesAlong(ReversiBits own, ReversiBits m) noexcept
{
    ReversiBits t = reversiShift<S>(own) & m;
    t |= reversiShift<S>(t) & m;
    t |= reversiShift<S>(t) & m;
    t |= reversiShift<S>(t) & m;
    t |= reversiShift<S>(t) & m;
    t |= reversiShift<S>(t) & m;
    return reversiShift<S>(t);
}

template <ReversiStep S>
[[nodiscard]] constexpr ReversiBits flipsAlong(ReversiBits own, ReversiBits opp, ReversiBits from) noexcept
{
    ReversiBits run = 0;
    ReversiBits x = reversiShift<S>(from);
    while (x & opp) {
        run |= x;
        x = reversiShift<S>(x);
    }
    return (x & own) ? run : 0;
}

} // namespace detail

// The legal moves of own, by the fill method in each of the eight directions.
[[nodiscard]] constexpr ReversiBits reversiMoveBits(ReversiBits own, ReversiBits opp) noexcept
{
    using namespace detail;
    const ReversiBits inner = opp & 0x7e7e7e7e7e7e7e7eull;
    ReversiBits moves = movesAlong<ReversiStep::south>(own, opp) | movesAlong<ReversiStep::north>(own, opp) |
                        movesAlong<ReversiStep::east>(own, inner) | movesAlong<ReversiStep::west>(own, inner) |
                        movesAlong<ReversiStep::southEast>(own, inner) |
                        movesAlong<ReversiStep::southWest>(own, inner) |
                        movesAlong<ReversiStep::northEast>(own, inner) | movesAlong<ReversiStep::northWest>(own, inner);
    return moves & ~(own | opp);
}

// The opp discs that own playing at point turns over (empty when the move flips nothing).
[[nodiscard]] constexpr ReversiBits reversiFlipBits(ReversiBits own, ReversiBits opp, int point) noexcept
{
    using namespace detail;
    const ReversiBits from = ReversiBits{1} << point;
    return flipsAlong<ReversiStep::east>(own, opp, from) | flipsAlong<ReversiStep::west>(own, opp, from) |
           flipsAlong<ReversiStep::south>(own, opp, from) | flipsAlong<ReversiStep::north>(own, opp, from) |
           flipsAlong<ReversiStep::southEast>(own, opp, from) | flipsAlong<ReversiStep::southWest>(own, opp, from) |
           flipsAlong<ReversiStep::northEast>(own, opp, from) | flipsAlong<ReversiStep::northWest>(own, opp, from);
}

// The squares next to any square of x.
[[nodiscard]] constexpr ReversiBits reversiNeighbours(ReversiBits x) noexcept
{
    return reversiShift<ReversiStep::east>(x) | reversiShift<ReversiStep::west>(x) |
           reversiShift<ReversiStep::south>(x) | reversiShift<ReversiStep::north>(x) |
           reversiShift<ReversiStep::southEast>(x) | reversiShift<ReversiStep::southWest>(x) |
           reversiShift<ReversiStep::northEast>(x) | reversiShift<ReversiStep::northWest>(x);
}

[[nodiscard]] constexpr int reversiCount(ReversiBits x) noexcept { return std::popcount(x); }
[[nodiscard]] constexpr int reversiLowPoint(ReversiBits x) noexcept { return std::countr_zero(x); }

// The points equal to disc on a byte board.
[[nodiscard]] ReversiBits reversiBitsOf(const ReversiBoard& board, int disc) noexcept;

// Leaf count of the move tree to depth plies. A forced pass is one ply; a finished game is one leaf.
[[nodiscard]] std::uint64_t reversiPerft(ReversiBits own, ReversiBits opp, int depth) noexcept;

} // namespace kavo::reversi
