// The room-state value readers of the board games.
#include "games/core/room_reader.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/errors.h"

namespace kavo::games {
namespace {

// 2^63: every double in [-2^63, 2^63) truncates into a 64-bit integer.
constexpr double kTwoTo63 = 9223372036854775808.0;

// Shared lookup of the room readers. An absent key, a null value and a state that is no map all
// come back as nullptr, so callers treat the three alike.
const Json* valueAt(const Json& state, std::string_view key)
{
    if (!state.is_object()) return nullptr;
    const auto found = state.find(key);
    if (found == state.end() || found->is_null()) return nullptr;
    // The pointer refers into state itself, so it holds only while state lives and that member is
    // not changed.
    return &*found;
}

} // namespace

const Json& memberOrNull(const Json& map, std::string_view key)
{
    // A function-local static gives the missing case something to refer to after the call returns;
    // a local value would leave the reference dangling.
    static const Json null;
    if (!map.is_object()) return null;
    const auto found = map.find(key);
    return found == map.end() ? null : *found;
}

const Json& elementOrNull(const Json& list, std::size_t i)
{
    static const Json null;
    return list.is_array() && i < list.size() ? list[i] : null;
}

std::string textOrDump(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::optional<std::int64_t> numberAsInt64(const Json& value) noexcept
{
    // In nlohmann::json is_number_integer is also true for unsigned values, so those are excluded
    // here and get their own range check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        // The top half of the unsigned range has no signed counterpart: 9223372036854775807
        // passes, 9223372036854775808 gives nothing.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Checked as a double first: converting one out of range is undefined.
        if (!(d >= -kTwoTo63 && d < kTwoTo63)) return std::nullopt;
        // The cast drops the fraction toward zero, so 2.9 reads as 2 and -2.9 as -2.
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::int64_t> truncatedNumber(const Json& value)
{
    if (value.is_null()) return std::nullopt;
    if (const auto n = numberAsInt64(value)) return n;
    // A number that numberAsInt64 turned down can only have failed its range check, so the message
    // names the size and not the kind.
    if (value.is_number()) throw FormatError("room state number beyond 64 bits");
    throw FormatError(std::string("room state holds ") + value.type_name() + " where a number belongs");
}

std::optional<std::int64_t> roomNumberOrNone(const Json& state, std::string_view key)
{
    const Json* value = valueAt(state, key);
    return value == nullptr ? std::nullopt : numberAsInt64(*value);
}

// Goes through the lenient reader, so a malformed "white_seat" yields seat 0 and not a
// FormatError. An empty optional never equals 1, which covers the absent case.
int roomFirstSeat(const Json& state) { return roomNumberOrNone(state, "white_seat") == 1 ? 1 : 0; }

std::optional<std::int64_t> roomNumber(const Json& state, std::string_view key)
{
    const Json* value = valueAt(state, key);
    if (value == nullptr) return std::nullopt;
    try {
        // truncatedNumber knows nothing of the key, so its error is caught and thrown again with
        // the key added to the message.
        return truncatedNumber(*value);
    } catch (const FormatError& error) {
        throw FormatError(std::string(error.what()) + " under \"" + std::string(key) + "\"");
    }
}

std::int64_t roomNumberOr(const Json& state, std::string_view key, std::int64_t fallback)
{
    return roomNumber(state, key).value_or(fallback);
}

std::optional<std::string> roomText(const Json& state, std::string_view key)
{
    const Json* value = valueAt(state, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) {
        throw FormatError(std::string("room state holds ") + value->type_name() + " under \"" + std::string(key) +
                          "\" where a text belongs");
    }
    return value->get<std::string>();
}

bool roomTextIs(const Json& state, std::string_view key, std::string_view text)
{
    const Json* value = valueAt(state, key);
    // The kind is tested before get_ref, which throws on a value that is no string; with the test
    // first, a number or list simply compares as false.
    return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == text;
}

const Json* roomList(const Json& state, std::string_view key)
{
    const Json* value = valueAt(state, key);
    return value != nullptr && value->is_array() ? value : nullptr;
}

bool flagOf(const Json& value) { return value.is_boolean() && value.get<bool>(); }

bool roomFlag(const Json& state, std::string_view key)
{
    const Json* value = valueAt(state, key);
    return value != nullptr && flagOf(*value);
}

std::vector<bool> roomFlags(const Json& state, std::string_view key)
{
    std::vector<bool> flags;
    if (const Json* list = roomList(state, key)) {
        for (const Json& entry : *list) flags.push_back(flagOf(entry));
    }
    return flags;
}

int discOf(const Json& value)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "black" || text == "b") return 1;
        if (text == "white" || text == "w") return 2;
        return 0;
    }
    // Compared as a double without truncation, so 1 and 1.0 are both disc 1 while 1.5 is no disc
    // and reads as 0.
    if (value.is_number()) {
        const double n = value.get<double>();
        if (n == 1.0) return 1;
        if (n == 2.0) return 2;
    }
    return 0;
}

std::optional<int> pointOf(const Json& value, int rows, int columns, BadPoint bad)
{
    if (value.is_object()) {
        // The two modes differ only here: drop reads a malformed coordinate as missing, refuse
        // lets the FormatError of roomNumber leave pointOf. An absent or null coordinate is
        // missing in both modes.
        const auto coordinate = [&](std::string_view key) {
            return bad == BadPoint::drop ? roomNumberOrNone(value, key) : roomNumber(value, key);
        };
        const std::optional<std::int64_t> row = coordinate("row");
        const std::optional<std::int64_t> col = coordinate("col");
        // Both coordinates are checked against their own bound before they are combined. Otherwise
        // row 0, col 9 on a 9 x 9 board would pass as index 9, which is row 1, col 0.
        if (!row || !col || *row < 0 || *row >= rows || *col < 0 || *col >= columns) return std::nullopt;
        // The product is formed in 64 bits and fits the board by now: row 2, col 3 with 9 columns
        // gives 2 * 9 + 3 = 21.
        return static_cast<int>(*row * columns + *col);
    }
    if (value.is_number()) {
        const double n = value.get<double>();
        // The range is tested before the fraction is cut. On a 9 x 9 board 80.9 becomes 80, while
        // 81 and -0.5 are refused. The negated form also turns down a NaN, and the product is
        // taken as a double so that it cannot overflow an int.
        if (!(n >= 0 && n < static_cast<double>(rows) * columns)) return std::nullopt;
        return static_cast<int>(n);
    }
    return std::nullopt;
}

std::optional<int> roomPoint(const Json& state, std::string_view key, int rows, int columns)
{
    const Json* value = valueAt(state, key);
    // Uses the default mode of pointOf, so a point map with a malformed coordinate throws here.
    return value == nullptr ? std::nullopt : pointOf(*value, rows, columns);
}

std::vector<int> roomPoints(const Json& state, std::string_view key, int rows, int columns, BadPoint bad)
{
    std::vector<int> points;
    if (const Json* list = roomList(state, key)) {
        for (const Json& entry : *list) {
            if (const std::optional<int> point = pointOf(entry, rows, columns, bad)) points.push_back(*point);
        }
    }
    return points;
}

std::optional<std::vector<int>> roomPointSet(const Json& state, std::string_view key, int rows, int columns,
                                             BadPoint bad)
{
    const Json* list = roomList(state, key);
    if (list == nullptr) return std::nullopt;
    std::vector<int> points;
    // One mark per cell makes the duplicate test constant time. Indexing it needs no further
    // check, because pointOf returns only indices below rows * columns.
    std::vector<bool> seen(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), false);
    for (const Json& entry : *list) {
        const std::optional<int> point = pointOf(entry, rows, columns, bad);
        if (!point || seen[static_cast<std::size_t>(*point)]) continue;
        seen[static_cast<std::size_t>(*point)] = true;
        points.push_back(*point);
    }
    return points;
}

std::vector<std::uint8_t> roomCells(const Json& state, std::string_view key, std::size_t count)
{
    std::vector<std::uint8_t> cells(count, 0);
    if (const Json* list = roomList(state, key)) {
        const std::size_t filled = std::min(count, list->size());
        // Bounded by the shorter of board and list, so neither is read or written past its end.
        // Each entry goes through discOf, so an unknown value becomes an empty cell.
        for (std::size_t i = 0; i < filled; ++i) cells[i] = static_cast<std::uint8_t>(discOf((*list)[i]));
    }
    return cells;
}

std::optional<std::array<int, 2>> listedSeatStones(const Json& state)
{
    const Json* list = roomList(state, "seat_stones");
    if (list == nullptr || list->size() != 2) return std::nullopt;
    const std::array<int, 2> stones{discOf((*list)[0]), discOf((*list)[1])};
    // One unreadable stone discards the pair, so callers never get half a listing and fall back to
    // "white_seat".
    if (stones[0] == 0 || stones[1] == 0) return std::nullopt;
    return stones;
}

std::array<int, 2> seatStonesFor(std::optional<std::int64_t> whiteSeat, int first)
{
    // Swaps 1 and 2, so first must be one of them: with first 2 the other is 1, and a whiteSeat of
    // 1 gives {1, 2}.
    const int other = 3 - first;
    if (whiteSeat == 1) return {other, first};
    return {first, other};
}

int roomFirstSeatByStones(const Json& state)
{
    // Two equal stones say nothing about who starts, so that listing is passed over for
    // "white_seat". With {2, 1} seat 1 holds the first colour and is returned.
    if (const std::optional<std::array<int, 2>> listed = listedSeatStones(state); listed && (*listed)[0] != (*listed)[1])
        return (*listed)[1] == 1 ? 1 : 0;
    return roomFirstSeat(state);
}

std::array<int, 2> roomSeatStones(const Json& state)
{
    // A listed pair is returned even when both stones are equal, unlike in roomFirstSeatByStones.
    // Only without a pair is "white_seat" read, and then strictly.
    if (const std::optional<std::array<int, 2>> listed = listedSeatStones(state)) return *listed;
    return seatStonesFor(roomNumber(state, "white_seat"));
}

} // namespace kavo::games
