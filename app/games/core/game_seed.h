// The seed a game opponent draws from when none is given.
#pragma once

#include <cstdint>

namespace kavo::games {

// Microseconds of the wall clock: differs from game to game, which is all a missing seed needs.
[[nodiscard]] std::int64_t defaultGameSeed();

} // namespace kavo::games
