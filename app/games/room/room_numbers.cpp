// Reading a room's seat and revision.
#include "games/room/room_numbers.h"

#include <limits>

namespace kavo {

// Gives -1 for a seat that is absent, negative or beyond the seats array: my_seat 2 with two seats
// is refused. Without an array the limit is the largest int, which keeps the narrowing cast in
// range.
int roomSeat(const Json& room)
{
    const Json* seat = jsonMember(room, "my_seat");
    const std::optional<std::int64_t> value = seat ? jsonInt64(*seat) : std::nullopt;
    if (!value || *value < 0) return -1;
    const Json* seats = jsonMember(room, "seats");
    const std::int64_t limit = seats && seats->is_array() ? std::int64_t(seats->size()) : std::numeric_limits<int>::max();
    return *value < limit ? int(*value) : -1;
}

std::optional<std::int64_t> roomRevision(const Json& room)
{
    const Json* revision = jsonMember(room, "revision");
    return revision ? jsonInt64(*revision) : std::nullopt;
}

// Two rooms without a revision count as the same, one without as changed. Revisions that do not
// read as integers never match, even when identical.
bool sameRoomRevision(const Json* before, const Json& after)
{
    const Json* a = before ? jsonMember(*before, "revision") : nullptr;
    const Json* b = jsonMember(after, "revision");
    if (!a && !b) return true;
    if (!a || !b) return false;
    const std::optional<std::int64_t> x = jsonInt64(*a);
    const std::optional<std::int64_t> y = jsonInt64(*b);
    return x && y && *x == *y;
}

} // namespace kavo
