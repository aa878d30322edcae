// A person's missed deadlines at a card or tile table, kept in the position's "timeouts".
#include "server/missed_deadlines.h"

#include <cstddef>
#include <vector>

namespace kavo::gameserver {
namespace {

std::vector<int> timeoutsOf(const Json& position)
{
    // The length of "trusted" sets the number of seats. With three seats, a stored [1] is read as
    // 1, 0, 0, and surplus or non-integer entries are ignored.
    const std::size_t seats = position.contains("trusted") && position.at("trusted").is_array() ? position.at("trusted").size() : 0;
    std::vector<int> timeouts(seats, 0);
    if (const Json* kept = jsonMember(position, "timeouts"); kept && kept->is_array())
        for (std::size_t seat = 0; seat < seats && seat < kept->size(); ++seat)
            if (kept->at(seat).is_number_integer()) timeouts[seat] = kept->at(seat).get<int>();
    return timeouts;
}

} // namespace

void countMissedDeadline(Json& position, int seat)
{
    std::vector<int> timeouts = timeoutsOf(position);
    if (seat < 0 || std::size_t(seat) >= timeouts.size()) return;
    // Trust is only switched on here; a first miss leaves it as it was. A seat outside the table
    // has already returned with the position untouched.
    if (countMissedDeadline(timeouts[std::size_t(seat)])) position["trusted"][std::size_t(seat)] = true;
    position["timeouts"] = timeouts;
}

void clearMissedDeadlines(Json& position, int seat)
{
    std::vector<int> timeouts = timeoutsOf(position);
    if (seat < 0 || std::size_t(seat) >= timeouts.size()) return;
    timeouts[std::size_t(seat)] = 0;
    // Only the count is reset; "trusted" keeps its value.
    position["timeouts"] = timeouts;
}

} // namespace kavo::gameserver
