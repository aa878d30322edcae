// The "now" of game code, read from the clock the games are given. An instant carries both the wall time (what
// a screen shows) and the monotonic time (what durations are measured on), so setting the computer's
// clock back or forward never makes a running countdown jump.
#pragma once

#include "base/timestamp.h"

#include <cstdint>

namespace kavo {

class Clock;

struct GameInstant {
    Timestamp wall;
    std::int64_t monotonicMicros = 0;
    friend bool operator==(const GameInstant&, const GameInstant&) = default;
};

// The instant on the clock: the installation's (GameServices::clock), or the virtual one of a test.
[[nodiscard]] GameInstant gameNow(const Clock& clock);
// Whole milliseconds from one instant to a later one on monotonic time; negative when it lies before.
[[nodiscard]] std::int64_t gameElapsedMillis(const GameInstant& from, const GameInstant& to);

} // namespace kavo
