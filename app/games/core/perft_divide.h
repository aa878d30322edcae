// The output of the perft tools: each root move's leaf count, then the total, in the form of "go perft".
#pragma once

#include <cstdint>
#include <cstdio>

namespace kavo::games {

// Prints "move: leaves" per root move, a blank line and "Nodes searched: total" (sort two outputs before
// comparing them); leavesAfter(move) plays the move, counts and takes it back; nameOf(move) is its text.
template <class Moves, class LeavesAfter, class NameOf>
void printPerftDivide(const Moves& moves, LeavesAfter leavesAfter, NameOf nameOf)
{
    std::uint64_t total = 0;
    for (const auto move : moves) {
        const std::uint64_t leaves = leavesAfter(move);
        total += leaves;
        std::printf("%s: %llu\n", nameOf(move).c_str(), static_cast<unsigned long long>(leaves));
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
}

} // namespace kavo::games
