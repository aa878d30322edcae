// Each seat's outcome of an ended game, read from every form a game's end takes: a draw, one winning seat,
// a winning team, the seats ranked, or a list of winners. A game left or expired before its end counts for
// nobody.
#pragma once

#include "base/json.h"

#include <cstddef>
#include <vector>

namespace kavo::gameserver {

enum class SeatOutcome { win, loss, draw, notCounted };

// The record's "my_outcome": "win", "loss", "draw" or "abandoned".
[[nodiscard]] const char* toWire(SeatOutcome outcome);

// The outcomes of the seats of the ended position as its public view shows it.
[[nodiscard]] std::vector<SeatOutcome> seatOutcomes(const Json& ended, std::size_t seats);

} // namespace kavo::gameserver
