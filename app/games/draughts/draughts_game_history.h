// What the game before a searched position tells the draw rules: the positions since the last capture or
// man move, the run of quiet king moves, and the moves played inside each endgame class.
#pragma once

#include "games/draughts/draughts_position.h"

#include <optional>
#include <vector>

namespace kavo::draughts {

struct DraughtsEarlierPosition {
    DraughtsBoard board;
    int toMove = kWhite;
};

struct DraughtsGameHistory {
    // Oldest first; the searched position itself is not among them.
    std::vector<DraughtsEarlierPosition> earlier;
    // Consecutive non-capturing king moves that led to the searched position.
    int quietKingPlies = 0;
    // Per entry of the rules' endgames, in their order: moves played inside its class, none outside it.
    std::vector<std::optional<int>> endgameMoves;
};

// The history of a position between moves (no capture in progress); an empty history otherwise.
[[nodiscard]] DraughtsGameHistory draughtsGameHistoryOf(const DraughtsPosition& position);

} // namespace kavo::draughts
