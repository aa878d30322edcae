// How long a room page waits before its next load: fast while a game runs, slower otherwise or while the
// device saves energy, slow while the event socket is up, and doubled after each failed load.
#pragma once

#include <chrono>

namespace kavo {

struct RoomPollState {
    int failures = 0; // consecutive failed loads, 0 to 4
    bool playing = false;
    bool conserveEnergy = false;
    bool socketConnected = false;
};

[[nodiscard]] std::chrono::seconds roomPollInterval(const RoomPollState& state);

} // namespace kavo
