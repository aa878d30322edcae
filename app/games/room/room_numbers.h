// The numbers of a room snapshot, read without trusting them: the viewer's seat and the revision.
#pragma once

#include "base/json.h"

#include <cstdint>
#include <optional>

namespace kavo {

// The room's "my_seat": −1 when absent, null, not an integer, negative, or not below the length of the
// room's "seats" list (or of int when there is none).
[[nodiscard]] int roomSeat(const Json& room);

// The revision when it is an integer.
[[nodiscard]] std::optional<std::int64_t> roomRevision(const Json& room);

// Equal revisions: both integers and equal, or both absent.
[[nodiscard]] bool sameRoomRevision(const Json* before, const Json& after);

} // namespace kavo
