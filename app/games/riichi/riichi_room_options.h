// The options a riichi room is created with.
#pragma once

#include "base/json_fwd.h"

#include <QString>

namespace kavo::riichi {

// {"length": length, "bots": bots}: "half" plays East and South, anything else East only; the computer
// seats the room starts with.
[[nodiscard]] Json riichiRoomOptions(const QString& length, int bots = 0);

} // namespace kavo::riichi
