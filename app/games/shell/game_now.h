// The one "now" of game code, read from the injected clock. An instant carries both the wall time (what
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

// The clock every game reads; the system clock until the application or a test sets another. The clock
// must outlive its use.
void setGameClock(Clock& clock);
[[nodiscard]] Clock& gameClock();

[[nodiscard]] GameInstant gameNow();
// Whole milliseconds from one instant to a later one on monotonic time; negative when it lies before.
[[nodiscard]] std::int64_t gameElapsedMillis(const GameInstant& from, const GameInstant& to);

} // namespace kavo
