/*
 * Builds the room options as JSON, clamping the bot count to 0..3.
 */
#include "games/guandan/guandan_room_options.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kavo::guandan {

Json guandanRoomOptions(int bots)
{
    return Json{{"bots", std::clamp(bots, 0, 3)}};
}

} // namespace kavo::guandan
