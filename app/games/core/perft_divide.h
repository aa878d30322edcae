// The body of the perft tools: each root move's leaf count, then the total, in the form of "go perft".
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/errors.h"

namespace kavo::games {

// Prints "move: leaves" per legal root move of the position that readPosition() makes, counted by
// perft(position, depth - 1) after the move, then a blank line and "Nodes searched: total" (sort two
// outputs before comparing them). Answers the exit code: 0, or 1 with the error on stderr when the
// position cannot be read. nameOf(move) is the move's text.
template <class ReadPosition, class Perft, class NameOf>
int printPerftDivide(ReadPosition readPosition, int depth, Perft perft, NameOf nameOf)
{
    try {
        auto position = readPosition();
        std::uint64_t total = 0;
        for (const auto move : position.legalMoves()) {
            position.makeMove(move);
            const std::uint64_t leaves = perft(position, depth - 1);
            position.unmakeMove();
            total += leaves;
            std::printf("%s: %llu\n", nameOf(move).c_str(), static_cast<unsigned long long>(leaves));
        }
        std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    } catch (const kavo::KavoError& e) {
        std::fprintf(stderr, "%s\n", e.describe().c_str());
        return 1;
    }
    return 0;
}

} // namespace kavo::games
