// The game clock: one injected clock for all game code.
#include "games/shell/game_now.h"

#include "base/clock.h"

namespace kavo {
namespace {

Clock*& current()
{
    static Clock* clock = nullptr;
    return clock;
}

} // namespace

void setGameClock(Clock& clock) { current() = &clock; }

Clock& gameClock() { return current() != nullptr ? *current() : systemClock(); }

GameInstant gameNow()
{
    const Clock& clock = gameClock();
    return {clock.now(), clock.monotonicMicros()};
}

std::int64_t gameElapsedMillis(const GameInstant& from, const GameInstant& to)
{
    return (to.monotonicMicros - from.monotonicMicros) / 1000;
}

} // namespace kavo
