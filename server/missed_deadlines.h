// A person who lets a deadline pass at a card or tile table: the engine moves for them that once, and only the
// second miss in a row hands the seat to auto-play until they take over.
#pragma once

#include "base/json.h"

namespace kavo::gameserver {

inline constexpr int missedDeadlinesToAutoPlay = 2;

// One more missed deadline in a row of a seat; true when the seat now plays by itself.
[[nodiscard]] inline bool countMissedDeadline(int& missed) { return ++missed >= missedDeadlinesToAutoPlay; }

// The same kept in a position's "timeouts" (one count per seat of its "trusted"; a position without it
// counts none yet). The seat's "trusted" turns on at the second miss in a row.
void countMissedDeadline(Json& position, int seat);

// The seat acted, or took over or handed over its play: its misses count from none again.
void clearMissedDeadlines(Json& position, int seat);

} // namespace kavo::gameserver
