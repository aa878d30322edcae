// The options a guandan room is created with.
#pragma once

#include "base/json_fwd.h"

namespace kavo::guandan {

// {"bots": n}: the computer seats the room starts with, 0..3.
[[nodiscard]] Json guandanRoomOptions(int bots = 0);

} // namespace kavo::guandan
