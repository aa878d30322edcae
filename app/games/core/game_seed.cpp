// The default seed of game opponents.
#include "games/core/game_seed.h"

#include <chrono>

namespace kavo::games {

std::int64_t defaultGameSeed()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace kavo::games
