// The JSON forms the ludo engine writes: its own state and the per-seat view of seat 0 that the table reads.
#pragma once

#include "base/json_fwd.h"
#include "games/ludo/ludo_state.h"

#include <cstdint>

namespace kavo::ludo {

[[nodiscard]] Json toJson(const LudoPos& pos);
[[nodiscard]] Json toJson(const LudoCapture& capture);
[[nodiscard]] Json toJson(const LudoRank& rank);
[[nodiscard]] Json toJson(const LudoEvent& event); // as stored: progress values
[[nodiscard]] Json toJson(const LudoState& state);

// The version 2 view of seat 0 at `now`; every list in it is a fresh copy.
[[nodiscard]] Json ludoView(const LudoState& state, std::int64_t now);
// One stored event with its progress values turned into board places.
[[nodiscard]] Json _wireEvent(const LudoState& state, const LudoEvent& event);

} // namespace kavo::ludo
