// Dead-stone marks of the counting phase: flipping groups or enclosed regions, and judging a user's marks.
#pragma once

#include "games/go/go_score.h"

#include <vector>

namespace kavo::go {

struct GoEstimate;

// Mark sets hold distinct points in the order they were added; every operation returns a new set.

// The group on point flips: all unmarked when all were marked, else all marked. An empty point
// gives the marks unchanged.
[[nodiscard]] std::vector<int> goToggleDead(const GoCells& board, int size, const std::vector<int>& marks, int point);
// Every stone of the start stone's colour reachable through empty points and such stones, the start first.
[[nodiscard]] std::vector<int> goRegionStones(const GoCells& board, int size, int point);
// The stones flip together: all unmarked when all were marked, else all marked.
[[nodiscard]] std::vector<int> goMarkDead(const std::vector<int>& marks, const std::vector<int>& stones);

// True when the user's marks take a computer stone off that the estimate gives clearly to its colour,
// or keep a user stone that the estimate gives clearly to the other colour; also true without an estimate.
[[nodiscard]] bool goClearlyWrongMarks(const GoEstimate* estimate, const GoCells& board,
                                       const std::vector<int>& marks, const std::vector<int>& proposed, int aiStone);

} // namespace kavo::go
