// Readers of the values in a board game's room state, shared by every game's room-state reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace kavo::games {

// A number truncated toward zero, or nothing for a value of another kind or a number that a 64-bit integer
// cannot hold. The lenient readers build on this; the strict ones below refuse what it cannot read.
[[nodiscard]] std::optional<std::int64_t> numberAsInt64(const Json& value) noexcept;

// For the lenient readers: the member of a map, or null when the value is no map or lacks it; element i
// of a list, or null; a text as it is and anything else in its JSON form ("null" when absent).
[[nodiscard]] const Json& memberOrNull(const Json& map, std::string_view key);
[[nodiscard]] const Json& elementOrNull(const Json& list, std::size_t i);
[[nodiscard]] std::string textOrDump(const Json& value);

// The number value truncated toward zero; nothing for null. A value of another kind, or a number that a
// 64-bit integer cannot hold, makes the room state malformed: FormatError.
[[nodiscard]] std::optional<std::int64_t> truncatedNumber(const Json& value);

// The number under key read by numberAsInt64: nothing when absent, null, malformed or beyond 64 bits.
[[nodiscard]] std::optional<std::int64_t> roomNumberOrNone(const Json& state, std::string_view key);

// The number under key, truncated; nothing when state is no map, the key is absent or holds null.
// FormatError as truncatedNumber.
[[nodiscard]] std::optional<std::int64_t> roomNumber(const Json& state, std::string_view key);
[[nodiscard]] std::int64_t roomNumberOr(const Json& state, std::string_view key, std::int64_t fallback);

// The text under key; nothing when absent or null, FormatError for a value of another kind.
[[nodiscard]] std::optional<std::string> roomText(const Json& state, std::string_view key);
// Whether key holds exactly this text; any other value, of any kind, is not it.
[[nodiscard]] bool roomTextIs(const Json& state, std::string_view key, std::string_view text);

// The list under key, or nullptr when it is absent or no list (an unexpected shape is ignored).
[[nodiscard]] const Json* roomList(const Json& state, std::string_view key);

// A truth value: only true is set; false, null and every other kind are not.
[[nodiscard]] bool flagOf(const Json& value);
// The flag under key; false when absent.
[[nodiscard]] bool roomFlag(const Json& state, std::string_view key);
// One flag per entry of the list under key (as "rematch", one per seat); empty when there is no list.
[[nodiscard]] std::vector<bool> roomFlags(const Json& state, std::string_view key);

// A stone or disc: "black", "b" or the number 1 is 1, the colour that moves first; "white", "w" or the
// number 2 is 2; every other value is 0, empty.
[[nodiscard]] int discOf(const Json& value);

// What a point map whose "row" or "col" holds no number means. Most boards (gomoku, reversi, connect four,
// hex) take it as a malformed state and refuse the whole reading; go drops it as no point, as it drops every
// unreadable point entry, so one bad entry in a list keeps the others.
enum class BadPoint { refuse, drop };

// A point on a board of rows x columns as a cell index (row * columns + col, row 0 at the top): a map of
// the numbers "row" and "col" inside the board, or a number that is itself a cell index (its integer
// part). Anything else is nothing; a "row" or "col" that is not a number is a FormatError unless `bad`
// drops it.
[[nodiscard]] std::optional<int> pointOf(const Json& value, int rows, int columns, BadPoint bad = BadPoint::refuse);
// The point under key; nothing when absent or unreadable.
[[nodiscard]] std::optional<int> roomPoint(const Json& state, std::string_view key, int rows, int columns);
// The readable points of the list under key, in order; empty without a list.
[[nodiscard]] std::vector<int> roomPoints(const Json& state, std::string_view key, int rows, int columns,
                                          BadPoint bad = BadPoint::refuse);

// The readable points of the list under key as a set kept in list order (first occurrence wins); nothing
// when the key holds no list, which is not the same as an empty set.
[[nodiscard]] std::optional<std::vector<int>> roomPointSet(const Json& state, std::string_view key, int rows,
                                                           int columns, BadPoint bad = BadPoint::refuse);

// A board of `count` cells from the stone list under key, in cell order: entries beyond count are ignored,
// cells beyond the list stay 0, and no list gives an empty board.
[[nodiscard]] std::vector<std::uint8_t> roomCells(const Json& state, std::string_view key, std::size_t count);
// The number of cells that hold something.
template <class Cells>
[[nodiscard]] int occupiedCells(const Cells& cells) noexcept
{
    int count = 0;
    for (const auto cell : cells) count += cell != 0 ? 1 : 0;
    return count;
}

// The stones of seat 0 and seat 1 from "seat_stones" when it lists exactly two stones that are both set.
[[nodiscard]] std::optional<std::array<int, 2>> listedSeatStones(const Json& state);
// The stones by "white_seat", which names the seat that moves first (with `first`, 1 unless the game says
// otherwise): 1 gives seat 1 the first colour, every other value gives it to seat 0.
[[nodiscard]] std::array<int, 2> seatStonesFor(std::optional<std::int64_t> whiteSeat, int first = 1);
// The listed stones, else those of "white_seat" (FormatError when that holds no number).
[[nodiscard]] std::array<int, 2> roomSeatStones(const Json& state);
// The seat that moves first in a two-seat room: "white_seat" when it holds 1, else 0 (absent, another
// number or another kind of value), so the other seat is always 1 - that seat.
[[nodiscard]] int roomFirstSeat(const Json& state);
// The same seat read as the stone games read it: the seat holding the first colour (1) in "seat_stones"
// when that lists two set stones (a swap shows there), else roomFirstSeat.
[[nodiscard]] int roomFirstSeatByStones(const Json& state);
// A seat number as an index of a two-seat list: below 0 reads seat 0, above 1 seat 1 (spectators read 0).
[[nodiscard]] constexpr int seatIndex(std::int64_t seat) noexcept { return seat <= 0 ? 0 : 1; }

} // namespace kavo::games
