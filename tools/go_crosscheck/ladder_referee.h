// A ladder read to its end on the rules' position, the referee the search's fast reader is checked against.
#pragma once

#include <optional>
#include <vector>

namespace kavo::go {

class GoPosition;

// The hunter plays only ataris on the prey; the prey extends on its liberty or takes a neighbouring hunter
// chain in atari. Each rule below narrows that reading to someone else's, to tell why two readers differ.
struct LadderRules final {
    // The prey escapes as soon as it touches a hunter chain in atari, without reading the capture on.
    bool captureEscapes = false;
    // An atari whose own chain is then in atari is not tried.
    bool skipSelfAtari = false;
};

struct LadderVerdict final {
    // The first atari that catches the chain, or none.
    std::optional<int> attack;
    // A line of the capture, alternating from the first atari: each atari that catches, each time answered by the
    // prey's first way out that is legal (taking a hunter chain before extending).
    std::vector<int> line;
    // The longest line read, in moves.
    int longest = 0;
    // The read stopped at its node budget; the answer is then an escape.
    bool unfinished = false;
};

// Reads the two-liberty chain on the point with its opponent to move; no attack for any other chain.
[[nodiscard]] LadderVerdict readLadder(const GoPosition& position, int point, const LadderRules& rules = {});

} // namespace kavo::go
