// The game instant: both times of one clock.
#include "games/shell/game_now.h"

#include "base/clock.h"

namespace kavo {

GameInstant gameNow(const Clock& clock) { return {clock.now(), clock.monotonicMicros()}; }

std::int64_t gameElapsedMillis(const GameInstant& from, const GameInstant& to)
{
    return (to.monotonicMicros - from.monotonicMicros) / 1000;
}

} // namespace kavo
