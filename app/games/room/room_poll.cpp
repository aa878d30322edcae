// The poll interval of a room page.
#include "games/room/room_poll.h"

#include <algorithm>

namespace kavo {

std::chrono::seconds roomPollInterval(const RoomPollState& state)
{
    using std::chrono::seconds;
    constexpr seconds longest{30};
    const seconds base = state.socketConnected ? longest
                         : state.playing       ? seconds(state.conserveEnergy ? 4 : 2)
                                               : seconds(state.conserveEnergy ? 10 : 5);
    // With a game running and no energy saving the base is 2 s: three failures give 2 * 8 = 16 s,
    // and four give 32 s, cut to 30. With the socket up the base is already the longest, so
    // failures change nothing.
    const int doublings = std::clamp(state.failures, 0, 4);
    return std::min(base * (1 << doublings), longest);
}

} // namespace kavo
