/*
 * Reads the public view of an ended game into one outcome per seat by trying the forms of a result
 * in a fixed order: no result, draw, the whole table, one seat, a pair, ranks, a list. The first
 * form that fits decides and the later ones are not looked at. The winner forms set flags per
 * seat, and one helper turns the flags into wins and losses.
 */
#include "server/game_outcomes.h"

#include <cstdint>
#include <optional>

namespace kavo::gameserver {
namespace {

// The range is checked on the 64-bit value before it becomes an index: with four seats, -1 and 4
// both give none.
std::optional<std::size_t> seatIn(const Json& value, std::size_t seats)
{
    if (!value.is_number_integer()) return std::nullopt;
    const std::int64_t seat = value.get<std::int64_t>();
    if (seat < 0 || seat >= std::int64_t(seats)) return std::nullopt;
    return std::size_t(seat);
}

// A missing key reads as null, which equals none of the words or numbers compared below, so
// callers need no presence check.
Json memberOf(const Json& object, const char* key)
{
    const Json* found = jsonMember(object, key);
    return found ? *found : Json();
}

std::vector<SeatOutcome> everySeat(std::size_t seats, SeatOutcome outcome) { return std::vector<SeatOutcome>(seats, outcome); }

// The winning seats' outcomes; with no winner nobody counts.
std::vector<SeatOutcome> won(std::size_t seats, const std::vector<bool>& winners)
{
    std::vector<SeatOutcome> outcomes(seats, SeatOutcome::loss);
    bool any = false;
    for (std::size_t seat = 0; seat < seats; ++seat)
        if (winners[seat]) {
            outcomes[seat] = SeatOutcome::win;
            any = true;
        }
    return any ? outcomes : everySeat(seats, SeatOutcome::notCounted);
}

} // namespace

const char* toWire(SeatOutcome outcome)
{
    switch (outcome) {
    case SeatOutcome::win: return "win";
    case SeatOutcome::loss: return "loss";
    case SeatOutcome::draw: return "draw";
    // Leaves the switch for the return below, so the switch needs no default.
    case SeatOutcome::notCounted: break;
    }
    return "abandoned";
}

std::vector<SeatOutcome> seatOutcomes(const Json& ended, std::size_t seats)
{
    const Json status = memberOf(ended, "status");
    if (!status.is_string() || status == "playing" || status == "abandoned") return everySeat(seats, SeatOutcome::notCounted);
    // Left before its end or let run out: no result, so no count.
    if (const Json reason = memberOf(ended, "reason"); reason == "left" || reason == "expired")
        return everySeat(seats, SeatOutcome::notCounted);
    if (status == "draw") return everySeat(seats, SeatOutcome::draw);
    std::vector<bool> winners(seats, false);
    const Json winner = memberOf(ended, "winner");
    if (winner == "team") return everySeat(seats, SeatOutcome::win);
    if (const std::optional<std::size_t> seat = seatIn(winner, seats)) {
        winners[*seat] = true;
        return won(seats, winners);
    }
    // Partners sit opposite: a team is the seats of one parity.
    if (const Json team = memberOf(ended, "winner_team"); team == 0 || team == 1) {
        // With four seats, team 1 makes seats 1 and 3 win.
        for (std::size_t seat = 0; seat < seats; ++seat) winners[seat] = std::int64_t(seat % 2) == team.get<std::int64_t>();
        return won(seats, winners);
    }
    if (const Json ranks = memberOf(memberOf(ended, "final"), "ranks"); ranks.is_array() && ranks.size() == seats) {
        // First place can be shared: ranks 1, 3, 1, 2 make seats 0 and 2 win.
        for (std::size_t seat = 0; seat < seats; ++seat) winners[seat] = ranks[seat] == 1;
        return won(seats, winners);
    }
    if (const Json listed = memberOf(ended, "winners"); listed.is_array())
        for (const Json& entry : listed)
            if (const std::optional<std::size_t> seat = seatIn(entry, seats)) winners[*seat] = true;
    return won(seats, winners);
}

} // namespace kavo::gameserver
