// Ludo move planning: which pieces can move by a die and the whole outcome of each move.
#pragma once

#include "games/ludo/ludo_state.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kavo::ludo {

// One legal move; `to` is -1 when the move ends in a crash.
struct LudoPlan {
    int piece = 0;
    int to = 0;
    std::vector<LudoStep> path;
    std::vector<LudoCapture> captured;
    bool crash = false;
    bool operator==(const LudoPlan&) const = default;
};

// Per track cell, the (seat, piece) pairs standing there, in seat then piece order.
using LudoOccupancy = std::array<std::vector<std::pair<int, int>>, kLudoTrackCells>;

[[nodiscard]] LudoOccupancy ludoOccupancy(const LudoState& state);
// Some seat other than `seat` has two or more pieces on cell t.
[[nodiscard]] bool ludoStackAt(const LudoOccupancy& occupancy, int t, int seat);
// The move of `piece` of `seat` by `die`, or none; pass the occupancy when planning many moves of one state.
[[nodiscard]] std::optional<LudoPlan> ludoPlan(const LudoState& state, int seat, int piece, int die,
                                               const LudoOccupancy* occupancy = nullptr);
[[nodiscard]] std::vector<LudoPlan> ludoLegal(const LudoState& state, int seat, int die);

} // namespace kavo::ludo
